// The font set-up as a program starts it, under whatever locale the test
// gives it (LANG, LC_ALL): SetUpViewFonts must succeed, and the design's
// faces must come out as the IPA faces with their metrics (half-width 6 px,
// full-width 12 px at 9 pt), whatever language fontconfig and Qt name them in.
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "qt_surfaces.h"

int main(int argc, char** argv) {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (!platform || !*platform) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::string dir = "/tmp/runtime-" + std::to_string(getuid());
        mkdir(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 0);
    }
    QGuiApplication app(argc, argv);
    int failures = 0;
    auto fail = [&](const std::string& what) {
        std::fprintf(stderr, "FAIL: %s\n", what.c_str());
        ++failures;
    };
    std::string error;
    if (!varnokel::SetUpViewFonts(&error)) fail("SetUpViewFonts: " + error);
    const struct {
        const char* face;
        const char* family;
        bool fixed;
    } faces[] = {{varnokel::GothicFace, "IPAGothic", true}, {varnokel::PGothicFace, "IPAPGothic", false}};
    for (const auto& f : faces) {
        const QFont font = varnokel::ScreenFont(f.face, 9, false);
        const QString got = QFontInfo(font).family();
        const QStringList names = varnokel::FontFamilyNames(f.family);
        std::printf("%s -> %s (known as %s)\n", f.face, got.toUtf8().constData(),
                    names.join(", ").toUtf8().constData());
        if (!names.contains(got)) fail(std::string(f.face) + " resolves to " + got.toStdString());
        const QFontMetrics m(font);
        if (m.horizontalAdvance(QString::fromUtf8("潮")) != 12) fail(std::string(f.face) + ": 潮 is not 12 px wide");
        if (f.fixed && m.horizontalAdvance("0") != 6) fail(std::string(f.face) + ": 0 is not 6 px wide");
    }
    std::printf("%s\n", failures ? "font set-up FAILED" : "font set-up ok");
    return failures ? 1 : 0;
}
