// Where the view fonts come from on Linux: the IPA Gothic faces installed
// on the system, found through fontconfig by every name it knows them by.
#include <fontconfig/fontconfig.h>

#include <QFont>
#include <QFontInfo>

#include "qt_surfaces.h"

namespace varnokel {

QStringList FontFamilyNames(const char* family) {
    QStringList names;
    if (!FcInit()) return names;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fonts = FcFontList(nullptr, pattern, objects)) {
        for (int f = 0; f < fonts->nfont; ++f) {
            FcChar8* name = nullptr;
            for (int i = 0; FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &name) == FcResultMatch; ++i) {
                const QString n = QString::fromUtf8(reinterpret_cast<const char*>(name));
                if (!names.contains(n)) names << n;
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return names;
}

bool SetUpViewFonts(std::string* error) {
    // The faces are found by what they are, not by one spelling of their
    // name: the check holds under every locale.
    const struct {
        const char* face;
        const char* family;
    } faces[] = {{GothicFace, "IPAGothic"}, {PGothicFace, "IPAPGothic"}};
    for (const auto& f : faces) {
        const QStringList names = FontFamilyNames(f.family);
        if (names.isEmpty()) {
            if (error) *error = std::string("the font ") + f.family + " is not installed (package fonts-ipafont-gothic)";
            return false;
        }
        QFont::insertSubstitution(QString::fromUtf8(f.face), QString::fromUtf8(f.family));
        if (!FaceResolvesTo(f.face, names, f.family, error)) return false;
    }
    return true;
}

}  // namespace varnokel
