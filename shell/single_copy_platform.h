// Where the single-copy socket may lie and whom it may talk to: the part of
// "one running copy" that differs between systems, in one place
// (single_copy_posix.cpp, single_copy_windows.cpp).
#pragma once

#include <QString>
#include <QtGlobal>

namespace varnokel {

// The folder for the socket, which only this user can create things in:
// $XDG_RUNTIME_DIR when it is this user's own and no one else may enter it,
// else a folder of our own in the temporary folder (made with mode 0700,
// then checked to be a real folder of this user's that no one else may
// enter). Empty when there is none to trust: then there is no socket (the
// lock file alone keeps a second copy out). Where the system names its
// sockets in a space of its own (Windows' named pipes), "." is returned and
// the name is used alone.
QString SingleCopySocketFolder();

// Whether the other end of a connected local socket runs as this user.
// Where the system cannot tell (Windows' named pipes, which are this
// user's by Qt's access option), true.
bool PeerIsThisUser(qintptr socketDescriptor);

}  // namespace varnokel
