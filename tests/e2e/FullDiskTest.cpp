#include "tests/e2e/GameProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <sys/mount.h>
#include <vector>

namespace volleytest {
namespace {

// A small tmpfs of the test's own, unmounted again whatever happens. Mounting needs root (CI runs as
// root); elsewhere the test skips.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const fs::path& dir) : dir_(dir) {
        fs::create_directories(dir_);
        mounted_ = ::mount("tmpfs", dir_.c_str(), "tmpfs", 0, "size=2m") == 0;
        error_ = mounted_ ? 0 : errno;
    }
    ~SmallFileSystem() { Unmount(); }
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    std::string Why() const { return std::strerror(error_); }

    // Writes zeros until the file system has no byte left.
    void Fill() const {
        std::FILE* filler = std::fopen((dir_ / "filler").c_str(), "wb");
        ASSERT_NE(filler, nullptr);
        std::setvbuf(filler, nullptr, _IONBF, 0);
        const std::vector<char> zeros(4096, 0);
        while (std::fwrite(zeros.data(), 1, zeros.size(), filler) == zeros.size()) {
        }
        // The last partial block, byte by byte.
        while (std::fputc(0, filler) != EOF) {
        }
        std::fclose(filler);
    }
    void Free() const { fs::remove(dir_ / "filler"); }
    void Unmount() {
        if (mounted_)
            ::umount2(dir_.c_str(), MNT_DETACH);
        mounted_ = false;
    }

private:
    fs::path dir_;
    bool mounted_ = false;
    int error_ = 0;
};

size_t Count(const std::string& text, const std::string& fragment) {
    size_t count = 0;
    for (size_t at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1))
        ++count;
    return count;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The real game on a real file system that fills up: with no byte left it plays on, says once that
// progress cannot be saved and leaves the file as it was; once space is freed the next run goes on
// from the stored level and saves again.
TEST(FullDiskTest, OnAFullFileSystemTheGamePlaysOnAndTheStoreKeepsWhatItHad) {
    const fs::path root = FreshDataDir("volley-full-disk");
    SmallFileSystem disk(root / "disk");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Why();
    const fs::path dataDir = root / "disk" / "data";
    const fs::path file = dataDir / "volley.db";

    const Exit first = RunGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", dataDir.string()},
                               root / "first.log");
    ASSERT_TRUE(first.Succeeded()) << first.out;
    const Stored before = ReadStore(file);
    ASSERT_EQ(before.level, 2);

    disk.Fill();
    const fs::path fullLog = root / "full.log";
    const Exit full =
        RunGame({"--headless", "--autoplay", "--levels", "2", "--data-dir", dataDir.string()}, fullLog);
    EXPECT_TRUE(full.Succeeded()) << full.out << ReadText(fullLog);
    EXPECT_EQ(PlayedLevels(full.out), (std::vector<int>{2, 3})) << full.out;
    EXPECT_EQ(Count(ReadText(fullLog), "Progress cannot be saved"), 1u) << ReadText(fullLog);
    disk.Free();

    const Stored after = ReadStore(file);
    EXPECT_EQ(after.integrity, "ok");
    EXPECT_EQ(after.level, before.level);
    EXPECT_EQ(after.coins, before.coins);
    EXPECT_TRUE(after.outbox == before.outbox) << "nothing reached the full disk, nothing was lost";

    const Exit freed = RunGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", dataDir.string()},
                               root / "freed.log");
    ASSERT_TRUE(freed.Succeeded()) << freed.out;
    EXPECT_EQ(PlayedLevels(freed.out), (std::vector<int>{2}));
    EXPECT_EQ(ReadStore(file).level, 3);
    disk.Unmount();
    if (!HasFailure())
        fs::remove_all(root);
}

// A disk that is full before the game starts: the start stops (a store it cannot write would lose the
// run's progress) with one line that says the disk is full, not that it failed, and leaves the file as it
// was.
TEST(FullDiskTest, AtAStartOnAFullDiskTheGameSaysTheDiskIsFull) {
    const fs::path root = FreshDataDir("volley-full-at-start");
    SmallFileSystem disk(root / "disk");
    if (!disk.Mounted())
        GTEST_SKIP() << "cannot mount a tmpfs here: " << disk.Why();
    const fs::path dataDir = root / "disk" / "data";
    const fs::path file = dataDir / "volley.db";
    const Exit first = RunGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", dataDir.string()},
                               root / "first.log");
    ASSERT_TRUE(first.Succeeded()) << first.out;
    const std::string stored = ReadText(file);

    disk.Fill();
    const fs::path log = root / "full.log";
    const Exit full =
        RunGame({"--headless", "--autoplay", "--levels", "1", "--data-dir", dataDir.string()}, log);
    const std::string said = ReadText(log);
    EXPECT_TRUE(full.ExitedWith(1)) << full.status << "\n" << full.out;
    EXPECT_EQ(Count(said, "\n"), 1u) << said;
    EXPECT_NE(said.find("the disk is full"), std::string::npos) << said;
    EXPECT_EQ(said.find("disk I/O error"), std::string::npos) << said;
    disk.Free();
    EXPECT_TRUE(ReadText(file) == stored);
    disk.Unmount();
    if (!HasFailure())
        fs::remove_all(root);
}

} // namespace
} // namespace volleytest
