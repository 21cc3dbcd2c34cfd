// Where the shipped files are found and where the user's files are kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "program_files.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

TEST(ProgramFiles, SettingsBesideTheProgramOnlyInAPortableFolder) {
    struct Case {
        const char* programDir;
        const char* dataHome;
        bool writable;
        bool beside;
    } const cases[] = {
        // A build tree or an unpacked copy the user owns.
        {"/work/varnokel/build/bin", "/work/varnokel/build/bin", true, true},
        {"/home/u/Varnokel", "/home/u/Varnokel", true, true},
        {"/home/u/Varnokel/", "/home/u/Varnokel", true, true},
        {"/usr2/varnokel", "/usr2/varnokel", true, true},          // only /usr itself counts,
        {"/optional/varnokel", "/optional/varnokel", true, true},  // and /opt
        // The same folder read-only: never beside.
        {"/home/u/Varnokel", "/home/u/Varnokel", false, false},
        // Installed by the package (root can write there, users cannot).
        {"/usr/lib/varnokel", "/usr/share/varnokel", true, false},
        {"/usr/lib/varnokel", "/usr/share/varnokel", false, false},
        // Under /usr or /opt even with the data beside the program.
        {"/usr/lib/varnokel", "/usr/lib/varnokel", true, false},
        {"/usr/local/lib/varnokel", "/usr/local/share/varnokel", true, false},
        {"/opt/varnokel", "/opt/varnokel", true, false},
        {"/opt/varnokel/bin", "/opt/varnokel/bin", true, false},
        {"/usr", "/usr", true, false},
        {"/home/u/../../usr/lib/varnokel", "/usr/lib/varnokel", true, false},
        // Installed into a prefix of the user's own: the data are not beside.
        {"/home/u/.local/lib/varnokel", "/home/u/.local/share/varnokel", true, false},
        // A relative folder is no place to keep settings.
        {"build/bin", "build/bin", true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingsBesideProgram(c.programDir, c.dataHome, c.writable), c.beside)
            << c.programDir << " data " << c.dataHome << (c.writable ? " writable" : " read-only");
}

class DataHome : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("varnokel_data_home_" + std::to_string(::getpid()));
        fs::remove_all(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(DataHome, BesideTheProgramThenTheSharedFolderOfItsPrefix) {
    const fs::path prefix = root / "usr";
    const fs::path program = prefix / "lib" / "varnokel";
    fs::create_directories(program);
    // Nothing anywhere: the program's own folder, for the message.
    EXPECT_EQ(ProgramDataHome(program.string()), program.string());
    // Installed: ../../share/varnokel, written without the dots.
    fs::create_directories(prefix / "share" / "varnokel" / "DT");
    EXPECT_EQ(ProgramDataHome(program.string()), (prefix / "share" / "varnokel").string());
    EXPECT_EQ(ProgramDataHome(program.string() + "/"), (prefix / "share" / "varnokel").string());
    // A DT beside the program wins (a build tree, a portable copy).
    fs::create_directories(program / "DT");
    EXPECT_EQ(ProgramDataHome(program.string()), program.string());
    // A file named DT is no data folder.
    fs::remove_all(program / "DT");
    fs::remove_all(prefix / "share" / "varnokel" / "DT");
    { std::FILE* f = std::fopen((program / "DT").c_str(), "w"); ASSERT_TRUE(f); std::fclose(f); }
    EXPECT_EQ(ProgramDataHome(program.string()), program.string());
}

}  // namespace
}  // namespace varnokel
