// Where the view fonts come from on Windows: the design's own faces,
// ＭＳ ゴシック and ＭＳ Ｐゴシック, where Windows has them (every Japanese
// Windows does); otherwise IPAGothic and IPAPGothic, which ship beside the
// program in the folder "fonts" and are loaded for this run only.
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "platform.h"
#include "qt_surfaces.h"

namespace varnokel {

namespace {

struct ViewFace {
    const char* face;      // the name the views draw with
    const char* english;   // Windows' English name of that face
    const char* family;    // the stand-in shipped beside the program
    const char* file;
    const char* japanese;  // the stand-in's Japanese names, as Windows may report them
    const char* japanese2;
};

constexpr ViewFace Faces[] = {{GothicFace, "MS Gothic", "IPAGothic", "ipag.ttf", "IPAゴシック", "IPA ゴシック"},
                              {PGothicFace, "MS PGothic", "IPAPGothic", "ipagp.ttf", "IPAPゴシック", "IPA Pゴシック"}};

// The families of the font file of a stand-in, loaded once.
QStringList ShippedFamilies(const ViewFace& f) {
    const QString path = QString::fromStdString(RunningProgramDir()) + "/fonts/" + QString::fromLatin1(f.file);
    const int id = QFontDatabase::addApplicationFont(path);
    return id < 0 ? QStringList{} : QFontDatabase::applicationFontFamilies(id);
}

}  // namespace

QStringList FontFamilyNames(const char* family) {
    QStringList names;
    for (const ViewFace& f : Faces) {
        if (QString::fromLatin1(family) != QString::fromLatin1(f.family)) continue;
        const QStringList installed = QFontDatabase::families();
        if (installed.contains(QString::fromLatin1(f.family))) names << QString::fromLatin1(f.family);
        for (const QString& n : ShippedFamilies(f))
            if (!names.contains(n)) names << n;
        // The same face by its Japanese names (a Japanese system, or Wine,
        // reports it by one of them).
        if (!names.isEmpty()) names << QString::fromUtf8(f.japanese) << QString::fromUtf8(f.japanese2);
    }
    return names;
}

bool SetUpViewFonts(std::string* error) {
    const QStringList installed = QFontDatabase::families();
    for (const ViewFace& f : Faces) {
        const QString face = QString::fromUtf8(f.face);
        QStringList names;
        if (installed.contains(face) || installed.contains(QString::fromLatin1(f.english))) {
            // The design's own face.
            names << face << QString::fromLatin1(f.english);
            if (!installed.contains(face)) QFont::insertSubstitution(face, QString::fromLatin1(f.english));
        } else {
            names = FontFamilyNames(f.family);
            if (names.isEmpty()) {
                if (error)
                    *error = std::string("the font ") + f.family + " is not beside the program (fonts\\" + f.file +
                             ") and Windows has no " + f.english;
                return false;
            }
            QFont::insertSubstitution(face, names.first());
        }
        if (!FaceResolvesTo(f.face, names, f.family, error)) return false;
    }
    return true;
}

}  // namespace varnokel
