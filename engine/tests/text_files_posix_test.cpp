// The whole-or-nothing write against a writer killed while it writes (a
// process killed from outside, as POSIX systems do it).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "test_folder.h"
#include "text_files.h"

namespace varnokel {
namespace {

namespace fs = std::filesystem;

using test::ReadAll;
using TempDir = test::TestFolder;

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

}  // namespace
}  // namespace varnokel
