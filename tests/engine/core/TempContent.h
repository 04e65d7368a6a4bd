#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

namespace volleytest {

// A content directory of a test's own: files are written by content path ("prefabs/enemy" ->
// prefabs/enemy.json), and the directory goes with the object.
class TempContent {
public:
    TempContent() {
        static std::atomic<int> counter{0};
        const auto base = std::filesystem::temp_directory_path();
        for (;;) {
            root_ = base / ("volley-content-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
            if (std::filesystem::create_directory(root_))
                break;
        }
        dir_ = root_ / "content";
        std::filesystem::create_directory(dir_);
    }
    ~TempContent() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempContent(const TempContent&) = delete;
    TempContent& operator=(const TempContent&) = delete;

    const std::filesystem::path& Dir() const { return dir_; }
    // A directory beside content/, outside it.
    std::filesystem::path Outside() const { return root_; }

    void Write(const std::string& contentPath, const std::string& text) const {
        WriteFile(dir_ / (contentPath + ".json"), text);
    }

    static void WriteFile(const std::filesystem::path& file, const std::string& text) {
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }

private:
    std::filesystem::path root_;
    std::filesystem::path dir_;
};

} // namespace volleytest
