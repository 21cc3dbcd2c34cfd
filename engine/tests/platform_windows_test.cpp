// The file rules on Windows: Japanese and long names, the device names
// Windows reserves, a file another program holds open, a read-only file,
// and where settings are kept.
#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform.h"
#include "program_files.h"
#include "test_folder.h"
#include "text_files.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

// Reads at most 1 MiB, fails the test with the reader's message, and returns whatever bytes were
// read.
std::string Read(const std::string& utf8Path) {
    std::string bytes, error;
    EXPECT_TRUE(ReadSmallFile(utf8Path, 1 << 20, bytes, error)) << error;
    return bytes;
}

TEST(WindowsFiles, JapaneseNamesAreWrittenListedAndReadAsUtf8) {
    test::TestFolder d("varnokel-names");
    const std::string path = d.Utf8() + "\\13東京.td2";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "港", error)) << error;
    // The same name written with UTF-16 escapes, so the check does not rest on how the narrow test
    // string is converted.
    EXPECT_TRUE(fs::exists(d.path / L"13\u6771\u4EAC.td2"));
    std::vector<FolderEntry> entries;
    ASSERT_TRUE(ListFolder(d.Utf8(), entries));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "13東京.td2");
    EXPECT_EQ(entries[0].kind, FileKind::Regular);
    EXPECT_EQ(Read(path), "港");
    // Forward slashes are taken as well.
    EXPECT_EQ(Read(d.Utf8() + "/13東京.td2"), "港");
    // The round trip through a native path gives back the same UTF-8 bytes, backslashes included.
    EXPECT_EQ(Utf8FromPath(PathFromUtf8(path)), path);
}

TEST(WindowsFiles, ReservedDeviceNames) {
    std::string error;
    // NUL takes what is written, as the user asked.
    EXPECT_TRUE(WriteFileAtomically("NUL", "x", error)) << error;
    // With an extension, NUL still names the device, so this write succeeds too.
    EXPECT_TRUE(WriteFileAtomically("nul.csv", "x", error)) << error;
    // The others are refused with a message, and never opened for reading.
    for (const char* name : {"CON", "con.txt", "COM1", "LPT1.csv", "PRN", "aux"}) {
        SCOPED_TRACE(name);
        // Cleared so that each name's message is checked on its own.
        error.clear();
        EXPECT_FALSE(WriteFileAtomically(name, "x", error));
        EXPECT_NE(error.find("device name that Windows reserves"), std::string::npos) << error;
        std::string bytes;
        EXPECT_FALSE(ReadSmallFile(name, 100, bytes, error));
        EXPECT_EQ(error, "is a character device");
    }
}

TEST(WindowsFiles, APathIsShownOnceAsWindowsWritesIt) {
    // Mixed separators all come out as backslashes.
    EXPECT_EQ(NativePathText("C:/users/太郎/AppData/Roaming\\Varnokel/DT"), "C:\\users\\太郎\\AppData\\Roaming\\Varnokel\\DT");
    // The long-path prefix is dropped; for a network share, "\\?\UNC\" becomes "\\".
    EXPECT_EQ(NativePathText("\\\\?\\C:\\長い\\名前"), "C:\\長い\\名前");
    EXPECT_EQ(NativePathText("\\\\?\\UNC\\server\\share"), "\\\\server\\share");
    // Only separators change; the blank and the kanji stay as they are.
    EXPECT_EQ(EscapedPath("C:\\users\\潮 汐/Varnokel/DT"), "C:\\users\\潮 汐\\Varnokel\\DT");
}

TEST(WindowsFiles, TodayIsWindowsOwnDateWhateverTzSays) {
    _putenv("TZ=XXX-14");  // a zone far from any the test machine is in
    _tzset();
    int y = 0, m = 0, d = 0;
    LocalDateToday(y, m, d);
    SYSTEMTIME local{};
    GetLocalTime(&local);
    // The date is compared with the one GetLocalTime gives, not with one derived from TZ.
    EXPECT_EQ(y * 10000 + m * 100 + d, local.wYear * 10000 + local.wMonth * 100 + local.wDay);
    // An empty value removes TZ, so later tests see the usual zone.
    _putenv("TZ=");
    _tzset();
}

TEST(WindowsFiles, PathsLongerThanTheOldLimit) {
    test::TestFolder d("varnokel-long");
    std::string dir = d.Utf8();
    // Six folders of 60 letters each add 366 characters beyond the test folder, so the path passes
    // the old 260-character limit.
    for (int i = 0; i < 6; ++i) dir += "\\" + std::string(60, static_cast<char>('a' + i));
    std::error_code ec;
    fs::create_directories(PathFromUtf8(dir), ec);
    ASSERT_FALSE(ec) << ec.message();
    const std::string path = dir + "\\潮汐表.csv";
    ASSERT_GT(path.size(), 300u);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
    // Writing a second time checks that an existing file at a long path is replaced.
    ASSERT_TRUE(WriteFileAtomically(path, "new", error)) << error;
    EXPECT_EQ(Read(path), "new");
    EXPECT_EQ(KindOfFile(path, true), FileKind::Regular);
}

TEST(WindowsFiles, AFileHeldOpenOrReadOnlyIsKeptAndNamed) {
    test::TestFolder d("varnokel-held");
    const std::string path = d.Utf8() + "\\VARNOK.INI";
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(path, "old", error)) << error;
    // A share mode of 0 lets no other handle open the file, so the write must fail with HeldOpen.
    const HANDLE h = CreateFileW(PathFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    WriteFailure failure = WriteFailure::None;
    EXPECT_FALSE(WriteFileAtomically(path, "new", error, &failure));
    EXPECT_EQ(failure, WriteFailure::HeldOpen);
    // The path once, as Windows writes it.
    EXPECT_NE(error.find(NativePathText(path)), std::string::npos) << error;
    // The message holds no doubled backslash, such as an escaped path or a long-path prefix would
    // give.
    EXPECT_EQ(error.find("\\\\"), std::string::npos) << error;
    EXPECT_NE(error.find("another program has the file open"), std::string::npos) << error;
    // The handle is closed before reading back, so Read can open the file.
    CloseHandle(h);
    EXPECT_EQ(Read(path), "old");
    // No temporary file is left behind.
    std::vector<FolderEntry> entries;
    ListFolder(d.Utf8(), entries);
    EXPECT_EQ(entries.size(), 1u);
    for (const FolderEntry& e : entries) EXPECT_EQ(e.name, "VARNOK.INI");

    // With the read-only attribute, the failure is classified as AccessDenied rather than
    // HeldOpen.
    ASSERT_TRUE(SetFileAttributesW(PathFromUtf8(path).c_str(), FILE_ATTRIBUTE_READONLY));
    error.clear();
    EXPECT_FALSE(WriteFileAtomically(path, "new", error, &failure));
    EXPECT_EQ(failure, WriteFailure::AccessDenied);
    // The system's reason in English, as the rest of the command line's message.
    EXPECT_NE(error.find("VARNOK.INI (open): Access"), std::string::npos) << error;
    EXPECT_EQ(Read(path), "old");
    // The attribute is cleared again so that the file can be removed afterwards.
    SetFileAttributesW(PathFromUtf8(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(WindowsFiles, SettingsBesideAPortableCopyButNotUnderProgramFiles) {
    const char* programFiles = std::getenv("ProgramFiles");
    ASSERT_NE(programFiles, nullptr);
    const std::string installed = std::string(programFiles) + "\\Varnokel";
    // Under ProgramFiles, IsSystemProgramFolder refuses even a writable folder whose data lie
    // beside the program.
    EXPECT_FALSE(SettingsBesideProgram(installed, installed, true));
    EXPECT_TRUE(SettingsBesideProgram("C:\\Users\\u\\Varnokel", "C:\\Users\\u\\Varnokel", true));
    // Forward slashes are accepted as well.
    EXPECT_TRUE(SettingsBesideProgram("D:/Varnokel", "D:/Varnokel", true));
    EXPECT_FALSE(SettingsBesideProgram("C:\\Users\\u\\Varnokel", "C:\\Users\\u\\Varnokel", false));
    // A relative folder fails the absolute-path check.
    EXPECT_FALSE(SettingsBesideProgram("Varnokel", "Varnokel", true));  // relative
    EXPECT_NE(SystemSettingsDir().find("Varnokel"), std::string::npos);
}

TEST(WindowsFiles, TheProgramFolderAndProcesses) {
    const std::string dir = RunningProgramDir();
    ASSERT_FALSE(dir.empty());
    // RunningProgramDir names a folder that exists as a directory.
    EXPECT_EQ(KindOfFile(dir, true), FileKind::Directory);
    EXPECT_TRUE(ProcessRuns(CurrentProcessId()));
    EXPECT_FALSE(ProcessRuns(0x7FFFFFF0));
}

}  // namespace
}  // namespace varnokel
