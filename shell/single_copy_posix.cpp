// The single-copy socket on Linux and the other POSIX systems: a private
// folder for it, and the peer's user checked on every connection.
#include "single_copy_platform.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <sys/socket.h>
#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace varnokel {

namespace {

// A real folder (not a link to one) of this user's, closed to everyone else.
bool PrivateFolder(const QByteArray& path) {
    struct stat sb{};
    return !path.isEmpty() && path.startsWith('/') && ::lstat(path.constData(), &sb) == 0 && S_ISDIR(sb.st_mode) &&
           sb.st_uid == ::getuid() && (sb.st_mode & 077) == 0;
}

}  // namespace

QString SingleCopySocketFolder() {
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (PrivateFolder(runtime)) return QString::fromLocal8Bit(runtime);
    const QByteArray own = QFile::encodeName(QDir::tempPath() + QStringLiteral("/varnokel-%1").arg(::getuid()));
    // Made here unless it is there; whoever made it, it must be ours now.
    if (::mkdir(own.constData(), 0700) != 0 && errno != EEXIST) return {};
    return PrivateFolder(own) ? QFile::decodeName(own) : QString();
}

bool PeerIsThisUser(qintptr socketDescriptor) {
    if (socketDescriptor < 0) return false;
    const int fd = static_cast<int>(socketDescriptor);
#if defined(SO_PEERCRED)
    struct ucred cred{};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred) return false;
    return cred.uid == ::getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0) return false;
    return uid == ::getuid();
#endif
}

}  // namespace varnokel
