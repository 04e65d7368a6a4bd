// app/web/node.js, the node runner's start, run in a sandbox: which content folders the game is given.
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const source = fs.readFileSync(path.join(__dirname, '..', '..', 'app', 'web', 'node.js'), 'utf8');

function argumentsFor(argv, env) {
  const Module = {};
  vm.runInNewContext(source, {
    Module,
    process: { argv: ['node', '/game/volley-node.js'].concat(argv), env: env || {} },
    __dirname: '/game',
    require: (name) => name === 'fs' ? { readFileSync: () => Buffer.alloc(0) } : require(name),
  });
  return Array.from(Module.arguments); // an array of the sandbox, made one of this realm
}

const beside = ['--content-dir', '/game/content', '--content-dir', '/game/framework-content'];
const cases = [
  { argv: ['--replay', 'a.replay'], expected: beside.concat(['--replay', 'a.replay']) },
  { argv: ['--content-dir', '/mine'], expected: ['--content-dir', '/mine'] },
  { argv: ['--content-dir=/mine', '--headless'], expected: ['--content-dir=/mine', '--headless'] },
  { argv: ['--headless'], env: { VOLLEY_CONTENT_DIR: '/mine' }, expected: ['--headless'] },
];
for (const c of cases)
  assert.deepStrictEqual(argumentsFor(c.argv, c.env), c.expected, JSON.stringify(c));
console.log(cases.length + ' cases passed');
