// A fresh folder for one test under the system's temporary folder, removed
// with everything in it when the test ends.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

#include "platform.h"

namespace varnokel::test {

// A file's bytes.
inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TestFolder {
    std::filesystem::path path;
    explicit TestFolder(const std::string& stem = "varnokel-test") {
        std::random_device rd;
        for (;;) {
            path = std::filesystem::temp_directory_path() /
                   (stem + "-" + std::to_string(CurrentProcessId()) + "-" + std::to_string(rd() % 1000000));
            std::error_code ec;
            if (std::filesystem::create_directory(path, ec)) break;
        }
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;
    ~TestFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
    // The folder with a UTF-8 name in it.
    std::filesystem::path operator/(std::string_view utf8Name) const { return JoinPath(path, utf8Name); }
    // The folder's name in UTF-8.
    std::string Utf8() const { return Utf8FromPath(path); }
};

}  // namespace varnokel::test
