#!/usr/bin/env python3
"""tools/content/rename-fields.py on damaged, doubled and linked content, with a made-up type list."""
import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "content", "rename-fields.py")
TYPES = [{"name": "SphereCollider", "fields": [
    {"name": "Radius", "kind": "Float", "aliases": ["radius"]},
    {"name": "IsTrigger", "kind": "Bool", "aliases": ["isTrigger"]}]}]


class RenameFieldsTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        self.program = os.path.join(self.dir, "game")
        with open(self.program, "w") as f:
            f.write(f"#!/bin/sh\necho '{json.dumps(TYPES)}'\n")
        os.chmod(self.program, 0o755)
        self.content = os.path.join(self.dir, "content")
        os.mkdir(self.content)

    def tearDown(self):
        subprocess.run(["rm", "-rf", self.dir], check=True)

    def put(self, name, data):
        path = os.path.join(self.content, name)
        with open(path, "wb") as f:
            f.write(data if isinstance(data, bytes) else data.encode())
        return path

    def run_script(self, *options):
        return subprocess.run([sys.executable, SCRIPT, *options, self.program, self.content],
                              capture_output=True, text=True)

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def test_former_names_are_renamed_in_place_and_check_reports_them(self):
        old = '{"type": "SphereCollider",\r\n "radius": 2, "isTrigger": true}'
        path = self.put("ball.json", old)
        checked = self.run_script("--check")
        self.assertEqual(checked.returncode, 1, checked.stderr)
        self.assertEqual(self.read(path), old.encode(), "--check changed the file")
        done = self.run_script()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(self.read(path), b'{"type": "SphereCollider",\r\n "Radius": 2, "IsTrigger": true}')
        self.assertEqual(self.run_script("--check").returncode, 0)

    def test_a_file_giving_both_names_is_left_alone_and_named(self):
        both = '{"type": "SphereCollider", "radius": 2, "Radius": 3, "isTrigger": true}'
        path = self.put("both.json", both)
        done = self.run_script()
        self.assertEqual(done.returncode, 1)
        self.assertIn("'radius' and 'Radius' both given", done.stderr)
        self.assertEqual(self.read(path), both.encode(), "a doubled field was made into a duplicate key")

    def test_unreadable_files_are_named_and_the_others_still_migrated(self):
        cases = {
            "latin1.json": b'{"type": "SphereCollider", "radius": 1, "Name": "caf\xe9"}',
            "not-json.json": b"this is not JSON",
            "cut.json": b'{"type": "SphereCollider", "radius": ',
            "deep.json": b"[" * 100000,
        }
        for name, data in cases.items():
            self.put(name, data)
        good = self.put("good.json", '{"type": "SphereCollider", "radius": 1}')
        done = self.run_script()
        self.assertEqual(done.returncode, 1)
        self.assertNotIn("Traceback", done.stderr)
        for name, data in cases.items():
            self.assertIn(f"{name}: not read", done.stderr)
            self.assertEqual(self.read(os.path.join(self.content, name)), data)
        self.assertEqual(self.read(good), b'{"type": "SphereCollider", "Radius": 1}')

    def test_a_linked_file_is_renamed_at_its_target_and_stays_a_link(self):
        outside = os.path.join(self.dir, "shared.json")
        with open(outside, "w") as f:
            f.write('{"type": "SphereCollider", "radius": 1}')
        os.chmod(outside, 0o640)
        link = os.path.join(self.content, "linked.json")
        os.symlink(outside, link)
        os.symlink(self.content, os.path.join(self.content, "loop"))  # a folder link is not followed
        done = self.run_script()
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertTrue(os.path.islink(link))
        self.assertEqual(self.read(outside), b'{"type": "SphereCollider", "Radius": 1}')
        self.assertEqual(os.stat(outside).st_mode & 0o777, 0o640)
        self.assertEqual(os.listdir(self.dir).count("shared.json.renaming"), 0)

    def test_a_program_without_a_type_list_is_an_error_not_a_traceback(self):
        with open(self.program, "w") as f:
            f.write("#!/bin/sh\necho broken; exit 3\n")
        done = self.run_script()
        self.assertEqual(done.returncode, 2)
        self.assertIn("gave no type list", done.stderr)


if __name__ == "__main__":
    unittest.main()
