// Where the user's files are kept, by the folders of a POSIX system.
#include <gtest/gtest.h>

#include "program_files.h"

namespace varnokel {
namespace {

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

}  // namespace
}  // namespace varnokel
