// Where the shipped files are found and where the user's files are kept.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform.h"
#include "program_files.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

class DataHome : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("varnokel_data_home_" + std::to_string(CurrentProcessId()));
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
    EXPECT_EQ(ProgramDataHome(Utf8FromPath(program)), Utf8FromPath(program));
    // Installed: ../../share/varnokel, written without the dots.
    fs::create_directories(prefix / "share" / "varnokel" / "DT");
    EXPECT_EQ(ProgramDataHome(Utf8FromPath(program)), Utf8FromPath((prefix / "share" / "varnokel")));
    EXPECT_EQ(ProgramDataHome(Utf8FromPath(program) + "/"), Utf8FromPath((prefix / "share" / "varnokel")));
    // A DT beside the program wins (a build tree, a portable copy).
    fs::create_directories(program / "DT");
    EXPECT_EQ(ProgramDataHome(Utf8FromPath(program)), Utf8FromPath(program));
    // A file named DT is no data folder.
    fs::remove_all(program / "DT");
    fs::remove_all(prefix / "share" / "varnokel" / "DT");
    { std::ofstream f(program / "DT"); ASSERT_TRUE(f.good()); }
    EXPECT_EQ(ProgramDataHome(Utf8FromPath(program)), Utf8FromPath(program));
}

}  // namespace
}  // namespace varnokel
