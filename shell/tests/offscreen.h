// Qt off screen for the widget tests and the benchmark: the offscreen
// platform unless another is asked for, and a private runtime folder.
#pragma once

#include <QDir>
#include <QFile>
#include <QtGlobal>

namespace varnokel::test {

inline void PrepareOffscreen() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        const QString dir = QDir::tempPath() + "/runtime-" + qEnvironmentVariable("USER", "user");
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", dir.toLocal8Bit());
    }
}

}  // namespace varnokel::test
