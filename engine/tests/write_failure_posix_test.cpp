// Why a write failed, in a word the window can put into Japanese, and the
// English reason the command line gives with it.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>

#include "child_process_posix.h"
#include "test_folder.h"
#include "text_files.h"

namespace varnokel {
namespace {

TEST(WriteFailureTest, EachRefusalIsNamedAndTheReasonStaysEnglish) {
    test::TestFolder dir;
    std::filesystem::create_directory(dir / "表");
    std::filesystem::create_directory(dir / "鍵");
    std::filesystem::permissions(dir / "鍵", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    const std::string base = Utf8FromPath(dir.path);
    struct Case {
        std::string path;
        WriteFailure failure;
        const char* reason;
    } cases[] = {
        {base + "/ない/潮汐表.csv", WriteFailure::FolderMissing, "No such file or directory"},
        {base + "/表", WriteFailure::IsFolder, "is a directory"},
        {"", WriteFailure::Other, "no file name"},
    };
    for (const Case& c : cases) {
        std::string error;
        WriteFailure failure = WriteFailure::None;
        EXPECT_FALSE(WriteFileAtomically(c.path, "x", error, &failure)) << c.path;
        EXPECT_EQ(failure, c.failure) << c.path;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    // A folder the user may not write into, as a user who is not root; the
    // system's reason in English whatever the locale says.
    const std::string locked = base + "/鍵/VARNOK.INI";
    EXPECT_EQ(test::InChild(
                  [&] {
                      setlocale(LC_ALL, "ja_JP.UTF-8");
                      std::string error;
                      WriteFailure failure = WriteFailure::None;
                      if (WriteFileAtomically(locked, "x", error, &failure)) return 1;
                      if (failure != WriteFailure::AccessDenied) return 2;
                      return error == "cannot write " + locked + " (create): Permission denied" ? 0 : 3;
                  },
                  true),
              0);
    std::string error;
    WriteFailure failure = WriteFailure::Other;
    EXPECT_TRUE(WriteFileAtomically(base + "/表/潮汐表.csv", "x", error, &failure)) << error;
    EXPECT_EQ(failure, WriteFailure::None);
}

TEST(ShownPathTest, APathIsShownOnceAsTheSystemWritesIt) {
    // On this system a path is written as it is: a backslash is a character
    // of a name and stays single; control characters are still escaped.
    EXPECT_EQ(NativePathText("/home/潮 汐/Varnokel/DT"), "/home/潮 汐/Varnokel/DT");
    EXPECT_EQ(EscapedPath("/tmp/a\\b/潮汐表.csv"), "/tmp/a\\b/潮汐表.csv");
    EXPECT_EQ(EscapedPath("/tmp/a\nb"), "/tmp/a\\nb");
    EXPECT_EQ(EscapedText("a\\b"), "a\\\\b");  // a text (not a path) keeps the doubled form
}

}  // namespace
}  // namespace varnokel
