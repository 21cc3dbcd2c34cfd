// Test helpers: work done in a child process, as another user where the
// tests run as root (POSIX only).
#pragma once

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace varnokel::test {

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// Becomes the user nobody (no supplementary groups); false when that fails.
inline bool BecomeNobody() {
    return setgroups(0, nullptr) == 0 && setresgid(NoGroup, NoGroup, NoGroup) == 0 &&
           setresuid(Nobody, Nobody, Nobody) == 0;
}

// Runs f in a child process, as nobody when asked (and run as root) and
// with a file size limit when one is given; its exit status (100 + the
// signal when a signal ended it, 99 when it could not become nobody).
inline int InChild(const std::function<int()>& f, bool asNobody = false, long fileSizeLimit = -1) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (fileSizeLimit >= 0) {
            signal(SIGXFSZ, SIG_IGN);
            rlimit lim{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &lim);
        }
        if (asNobody && getuid() == 0 && !BecomeNobody()) _exit(99);
        _exit(f());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

}  // namespace varnokel::test
