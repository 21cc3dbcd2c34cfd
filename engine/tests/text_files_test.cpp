// Shift-JIS conversion and the safe replacement of a file.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "text_files.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct TempDir {
    fs::path path;
    TempDir() {
        char tmpl[] = "/tmp/varnokel-files-XXXXXX";
        path = mkdtemp(tmpl);
    }
    ~TempDir() { fs::remove_all(path); }
};

TEST(Cp932Test, ConvertsBothWaysIncludingMicrosoftForms) {
    std::string out;
    ASSERT_TRUE(Utf8ToCp932("東京－～\\", out));  // full-width hyphen and tilde, backslash kept
    EXPECT_EQ(out, "\x93\x8C\x8B\x9E\x81\x7C\x81\x60\\");
    std::string back;
    ASSERT_TRUE(Cp932ToUtf8(out, back));
    EXPECT_EQ(back, "東京－～\\");
}

TEST(Cp932Test, BadInputIsReportedAndReplaced) {
    std::string out;
    EXPECT_FALSE(Cp932ToUtf8("a\x81", out));  // a lead byte at the end
    EXPECT_EQ(out.substr(0, 1), "a");
    EXPECT_FALSE(Utf8ToCp932("\xF0\x9F\x8C\x8A", out));  // no CP932 form
    EXPECT_FALSE(Utf8ToCp932("\xC0\xAF", out));          // overlong
    // A form that reads back as another character keeps nothing.
    EXPECT_FALSE(Utf8ToCp932("港¬", out));  // ¬ would come back as ￢
    EXPECT_FALSE(Utf8ToCp932("〜", out));   // 〜 would come back as ～
}

TEST(Utf8Test, StrictValidation) {
    for (const char* good : {"", "abc", "東京", "\xF4\x8F\xBF\xBF"}) EXPECT_TRUE(IsValidUtf8(good)) << good;
    for (const char* bad : {"\xED\xA0\x80", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xC2", "\x93\x8C"})
        EXPECT_FALSE(IsValidUtf8(bad));
}

TEST(AtomicWriteTest, WritesAndReplacesWhole) {
    TempDir d;
    const std::string path = (d.path / "a.dat").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "first", error)) << error;
    ASSERT_TRUE(WriteFileAtomically(path, "second", error)) << error;
    EXPECT_EQ(ReadAll(path), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
}

TEST(AtomicWriteTest, FailedRenameLeavesTheOldFileWhole) {
    TempDir d;
    // The target is a non-empty folder: the rename must fail.
    const fs::path target = d.path / "shortcut.dat";
    fs::create_directory(target);
    std::ofstream(target / "keep") << "old";
    std::string error;
    EXPECT_FALSE(WriteFileAtomically(target.string(), "new", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(target / "keep"), "old");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
}

TEST(AtomicWriteTest, InterruptedWriterLeavesTheOldFileWholeAndNoTemporaryFile) {
    TempDir d;
    const std::string path = (d.path / "VARNOK.INI").string();
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old contents", error));
    // Writers killed at different moments of writing a large file: the file
    // stays whole, and once the stale temporary files are removed (as the
    // program does at start) nothing else is left.
    for (const int delayUs : {0, 2000, 20000, 100000}) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::string err;
            for (;;) WriteFileAtomically(path, std::string(64 * 1024 * 1024, 'x'), err);
        }
        usleep(static_cast<useconds_t>(delayUs));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        const std::string now = ReadAll(path);
        EXPECT_TRUE(now == "old contents" || now == std::string(64 * 1024 * 1024, 'x')) << delayUs;
        RemoveStaleTempFiles(d.path.string());
        EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1) << delayUs;
        ASSERT_TRUE(WriteFileAtomically(path, "old contents", error));
    }
}

TEST(ReadSmallFileTest, RefusesLargeAndNonRegularFiles) {
    TempDir d;
    std::string bytes, error;
    bool missing = false;
    EXPECT_FALSE(ReadSmallFile((d.path / "none").string(), 10, bytes, error, &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(ReadSmallFile(d.path.string(), 10, bytes, error, &missing));
    EXPECT_FALSE(missing);
    std::ofstream(d.path / "big") << std::string(11, 'x');
    EXPECT_FALSE(ReadSmallFile((d.path / "big").string(), 10, bytes, error));
    EXPECT_TRUE(ReadSmallFile((d.path / "big").string(), 11, bytes, error));
    EXPECT_EQ(bytes.size(), 11u);
}

}  // namespace
}  // namespace varnokel
