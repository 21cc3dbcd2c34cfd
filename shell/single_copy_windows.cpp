// The single-copy socket on Windows: a named pipe in the system's own name
// space, which Qt's user access option keeps to this user; no peer check
// is available for it.
#include "single_copy_platform.h"

namespace varnokel {

QString SingleCopySocketFolder() { return QStringLiteral("."); }

bool PeerIsThisUser(qintptr) { return true; }

}  // namespace varnokel
