// Shift-JIS conversion and the safe replacement of a file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform.h"
#include "test_folder.h"
#include "text_files.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using TempDir = test::TestFolder;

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

// Where Windows' own code page 932 and the C library's CP932 disagree, our
// converter (the same on both systems) reads and writes one way: the bytes
// that Windows maps to private or control characters are not text, and the
// characters that Windows writes as a look-alike have no form that keeps
// them.
TEST(Cp932Test, TheSameAnswersOnEverySystemWhereTheSystemsDiffer) {
    std::string out;
    for (const char* bytes : {"\x80", "\xA0", "\xFD", "\xFE", "\xFF", "\x81\x7F", "\x85\x40", "\xEF\x40"}) {
        EXPECT_FALSE(Cp932ToUtf8(bytes, out)) << bytes;
        EXPECT_EQ(out.substr(0, 3), "\xEF\xBF\xBD");
    }
    for (const char* text : {"¢", "£", "¥", "¬", "—", "‖", "−", "〜", "\u00A6"}) {
        EXPECT_FALSE(Utf8ToCp932(text, out)) << text;
        EXPECT_EQ(out, "?") << text;
    }
    // Their look-alikes, and the NEC and IBM rows, both ways.
    struct {
        const char* text;
        const char* bytes;
    } const pairs[] = {{"￠￡￥￢―∥－～", "\x81\x91\x81\x92\x81\x8F\x81\xCA\x81\x5C\x81\x61\x81\x7C\x81\x60"},
                       {"①Ⅰ㈱髙", "\x87\x40\x87\x54\x87\x8A\xFB\xFC"},
                       {"\\~ｱ", "\x5C\x7E\xB1"}};
    for (const auto& p : pairs) {
        ASSERT_TRUE(Utf8ToCp932(p.text, out)) << p.text;
        EXPECT_EQ(out, p.bytes) << p.text;
        ASSERT_TRUE(Cp932ToUtf8(p.bytes, out));
        EXPECT_EQ(out, p.text);
    }
    // Where two rows hold the same character, the one written is fixed:
    // ≒ of the NEC row reads as the same ≒ but is written in JIS's place.
    ASSERT_TRUE(Cp932ToUtf8("\x87\x90", out));
    EXPECT_EQ(out, "≒");
    ASSERT_TRUE(Utf8ToCp932("≒", out));
    EXPECT_EQ(out, "\x81\xE0");
}

TEST(Utf8Test, StrictValidation) {
    for (const char* good : {"", "abc", "東京", "\xF4\x8F\xBF\xBF"}) EXPECT_TRUE(IsValidUtf8(good)) << good;
    for (const char* bad : {"\xED\xA0\x80", "\xE0\x80\xAF", "\xF4\x90\x80\x80", "\xC2", "\x93\x8C"})
        EXPECT_FALSE(IsValidUtf8(bad));
}

TEST(AtomicWriteTest, WritesAndReplacesWhole) {
    TempDir d;
    const std::string path = Utf8FromPath((d.path / "a.dat"));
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
    EXPECT_FALSE(WriteFileAtomically(Utf8FromPath(target), "new", error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(ReadAll(target / "keep"), "old");
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(d.path), fs::directory_iterator()), 1);
}

TEST(ReadSmallFileTest, RefusesLargeAndNonRegularFiles) {
    TempDir d;
    std::string bytes, error;
    bool missing = false;
    EXPECT_FALSE(ReadSmallFile(Utf8FromPath((d.path / "none")), 10, bytes, error, &missing));
    EXPECT_TRUE(missing);
    EXPECT_FALSE(ReadSmallFile(Utf8FromPath(d.path), 10, bytes, error, &missing));
    EXPECT_FALSE(missing);
    std::ofstream(d.path / "big") << std::string(11, 'x');
    EXPECT_FALSE(ReadSmallFile(Utf8FromPath((d.path / "big")), 10, bytes, error));
    EXPECT_TRUE(ReadSmallFile(Utf8FromPath((d.path / "big")), 11, bytes, error));
    EXPECT_EQ(bytes.size(), 11u);
}

}  // namespace
}  // namespace varnokel

TEST(CsvLineFieldsTest, QuotesCommasAndBlanks) {
    const struct {
        const char* line;
        std::vector<std::string> fields;
    } kCases[] = {
        {"", {""}},
        {"a,b,,c", {"a", "b", "", "c"}},
        {" 城ヶ島 ,\t35.1\t", {"城ヶ島", "35.1"}},
        {"\xE3\x80\x80磯\xE3\x80\x80,1", {"磯", "1"}},           // full-width blanks
        {"\"磯,北\",\"言う\"\"x\"\"\"", {"磯,北", "言う\"x\""}},  // a comma and a doubled quote in quotes
        {"2026-05-03,6:12,満潮,", {"2026-05-03", "6:12", "満潮", ""}},
    };
    for (const auto& c : kCases) EXPECT_EQ(varnokel::CsvLineFields(c.line), c.fields) << c.line;
}
