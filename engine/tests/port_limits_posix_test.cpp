// Port paths that name no file (a folder, a FIFO, links that lead nowhere or
// in a circle, a device) are named for what they are, and a FIFO never
// blocks the reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "port_fixture.h"
#include "portfile.h"
#include "test_folder.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

TEST(PortKinds, ThingsThatAreNotFilesAreNamedForWhatTheyAre) {
    test::TestFolder folder("varnokel-kinds");
    const fs::path dir = folder.path;
    // The good file is a complete port text with a .td2 name, so it and the symbolic link to it
    // are the only two cases that must load.
    const fs::path good = folder / "13港.td2";
    std::ofstream(good, std::ios::binary) << test::PortText("港", 35.39, 139.46, 100);
    fs::create_directory(dir / "d.td2");
    // A plain open for reading of a FIFO with no writer blocks under POSIX, so the load must name
    // it from its type and never open it.
    ASSERT_EQ(mkfifo((dir / "f.td2").c_str(), 0600), 0);
    // With each link pointing at the other, resolving either one fails with a link loop, not a
    // missing file.
    fs::create_symlink(dir / "loop2.td2", dir / "loop1.td2");
    fs::create_symlink(dir / "loop1.td2", dir / "loop2.td2");
    // The target "gone" is never created, so the link itself exists but leads nowhere.
    fs::create_symlink(dir / "gone", dir / "broken.td2");
    fs::create_symlink(good, dir / "link.td2");
    struct {
        fs::path path;
        std::string what;
    } cases[] = {{dir / "d.td2", "is a directory"},
                 {dir / "f.td2", "is a FIFO (named pipe)"},  // must not block on it
                 {dir / "loop1.td2", "is a symbolic link loop"},
                 {dir / "broken.td2", "is a broken symbolic link"},
                 {dir / "none.td2", "does not exist"},
                 {"/dev/null", "is a character device"},
                 {good, ""},
                 {dir / "link.td2", ""}};
    for (const auto& c : cases) {
        // NotARegularFile gives an empty string for anything that resolves to a regular file,
        // symbolic links included, and otherwise the phrase that the load message must contain.
        EXPECT_EQ(NotARegularFile(c.path), c.what) << c.path;
        // Each case starts from a fresh state, so StationLoaded reflects only this one load.
        TideState st;
        InitTideState(st);
        const PortLoadResult r = LoadPortFileAt(st, c.path);
        if (c.what.empty()) {
            EXPECT_EQ(r.status, PortLoadStatus::Loaded) << r.message;
        } else {
            EXPECT_NE(r.status, PortLoadStatus::Loaded);
            EXPECT_NE(r.message.find(c.what + ", not a port file"), std::string::npos) << r.message;
            EXPECT_FALSE(st.StationLoaded);
        }
    }
    // The extension is matched without regard to case, and a bare ".td2" counts; only a final .td2
    // counts, so "x.td2.bak" and "td2" are refused.
    for (const char* name : {"13東京.td2", "x.TD2", "x.Td2", ".td2"}) EXPECT_TRUE(IsPortFileName(name)) << name;
    for (const char* name : {"SOURCE.txt", "td2", "x.td2.bak", "x.td", ""}) EXPECT_FALSE(IsPortFileName(name)) << name;
}

}  // namespace
}  // namespace varnokel
