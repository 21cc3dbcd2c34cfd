// varnokel-cli map: the map of the ports as the map window draws it, as a
// PNG picture or a PDF page (a printable chart of the ports).
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <cctype>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "cli_common.h"
#include "coast.h"
#include "format.h"
#include "geo.h"
#include "port_map.h"
#include "position_args.h"
#include "qt_app.h"
#include "qt_surfaces.h"
#include "text_files.h"

namespace varnokel::cli {

namespace {

// The picture: 1200 × 1000 pixels of the screen.
constexpr double MapWidthTwips = 1200 * TwipsPerPixel;
// The sides are kept in twips. Their ratio of 1200 to 1000, that is 1.2, also sets how far the
// --around view spans further down.
constexpr double MapHeightTwips = 1000 * TwipsPerPixel;
// These are the inclusive bounds for --km. The --km error message spells out the same 10 and 4500
// as text, so the two must change together.
constexpr double MinRadiusKm = 10, MaxRadiusKm = 4500;

// Prints the usage to stderr and returns 2, the status for a bad command line, so callers can
// return its result directly.
int MapUsage() {
    std::fputs("usage: varnokel-cli map --out FILE.png|FILE.pdf [--around LAT LON --km R] [--scale 1|2|3|4]\n",
               stderr);
    return 2;
}

// Only the characters of s are lowered, so suffix must be given in lower case.
// EndsWithNoCase("MAP.PDF", ".pdf") is true, but a suffix of ".PDF" never matches. A string
// shorter than the suffix is refused before any indexing.
bool EndsWithNoCase(const std::string& s, const std::string& suffix) {
    if (s.size() < suffix.size()) return false;
    for (size_t i = 0; i < suffix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[s.size() - suffix.size() + i])) != suffix[i]) return false;
    return true;
}

}  // namespace

// Parses the options, then checks them in a fixed order: the output file, the --around/--km pair,
// their values, then --scale. It then reads the ports and the coast beside the program and draws
// one map into a PDF or a PNG. Returns 0 on success, 2 for a bad command line and 1 for missing
// data or a failed write.
int RunMap(const std::vector<std::string>& args) {
    std::string out, scaleText, kmText, latText, lonText, error;
    bool around = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // The three single-value options share one path. what names the expected value in the
        // error, and value is the string it is stored in.
        if (a == "--out" || a == "--scale" || a == "--km") {
            const char* what = a == "--out" ? "FILE.png or FILE.pdf" : a == "--scale" ? "1, 2, 3 or 4" : "R, km";
            std::string& value = a == "--out" ? out : a == "--scale" ? scaleText : kmText;
            if (!TakeOptionValue(args, i, what, value, error)) {
                std::fprintf(stderr, "varnokel-cli map: %s\n", error.c_str());
                return MapUsage();
            }
        } else if (a == "--around") {
            // Two values; a negative latitude starts with "-", never "--".
            if (!TakeOptionValue(args, i, "LAT LON", latText, error) ||
                !TakeOptionValue(args, i, "LAT LON", lonText, error)) {
                // Either value missing gives this one message in place of TakeOptionValue's own
                // error.
                std::fprintf(stderr, "varnokel-cli map: --around needs two values (LAT LON)\n");
                return MapUsage();
            }
            around = true;
        } else if (a.rfind("--", 0) == 0) {
            std::fprintf(stderr, "varnokel-cli map: unknown option %s\n", Shown(a).c_str());
            return MapUsage();
        } else {
            // map takes no positional arguments, so any bare word is refused.
            std::fprintf(stderr, "varnokel-cli map: %s is not an option of map\n", Shown(a).c_str());
            return MapUsage();
        }
    }
    // --out is the only required option. It is checked after the loop so that options may come in
    // any order.
    if (out.empty()) {
        std::fputs("varnokel-cli map: --out FILE.png or FILE.pdf is needed\n", stderr);
        return MapUsage();
    }
    // The suffix alone picks the format: a name ending in .pdf gives a PDF, and anything else must
    // end in .png.
    const bool pdf = EndsWithNoCase(out, ".pdf");
    if (!pdf && !EndsWithNoCase(out, ".png")) {
        std::fprintf(stderr, "varnokel-cli map: --out: %s is not a .png or a .pdf file\n", Shown(out).c_str());
        return 2;
    }
    // around is true exactly when --around was given, so this fails when only one of the pair is
    // present. The message names whichever one is missing.
    if (around != !kmText.empty()) {
        std::fputs(around ? "varnokel-cli map: --around needs --km R (how far around the point, km)\n"
                          : "varnokel-cli map: --km needs --around LAT LON (the point it is measured from)\n",
                   stderr);
        return 2;
    }
    // The zeros are used only when --around is absent, and then lat, lon and km are never read.
    double lat = 0, lon = 0, km = 0;
    if (around) {
        if (!ParseLatitude("--around LAT", latText, lat, error) || !ParseLongitude("--around LON", lonText, lon, error)) {
            std::fprintf(stderr, "varnokel-cli map: %s\n", error.c_str());
            return 2;
        }
        // ParseDegrees serves here as a plain bounded decimal parser. "50" and "120.5" pass, while
        // "5", "5000", "1e3" and "+50" fail.
        if (!ParseDegrees(kmText, MinRadiusKm, MaxRadiusKm, km)) {
            std::fprintf(stderr, "varnokel-cli map: --km: %s is not a distance from 10 to 4500 (km)\n",
                         Shown(kmText).c_str());
            return 2;
        }
    }
    int scale = 1;
    if (!scaleText.empty()) {
        long n = 0;
        // The range 1 to 4 is checked before the PDF refusal, so "--scale 9" with a .pdf reports
        // the range first.
        if (!ParseOptionNumber("--scale", scaleText, 1, 4, n, error)) {
            std::fprintf(stderr, "varnokel-cli map: %s\n", error.c_str());
            return 2;
        }
        if (pdf) {
            std::fputs("varnokel-cli map: --scale is for .png pictures; a .pdf page has no pixels to scale\n", stderr);
            return 2;
        }
        scale = static_cast<int>(n);
    }

    const std::string dataDir = DataDirBesideProgram();
    std::vector<std::string> problems;
    // Port files that cannot be read are listed in problems and left out. The map goes on with the
    // rest and fails with status 1 only when no port remains.
    std::vector<PortPosition> ports = ReadPortPositions(dataDir, &problems);
    for (const std::string& p : problems) std::fprintf(stderr, "varnokel-cli map: left out %s\n", p.c_str());
    if (ports.empty()) {
        std::fprintf(stderr, "varnokel-cli map: no port file in %s\n", EscapedPath(dataDir).c_str());
        return 1;
    }
    // The coast is shared with PortMap. A coast that cannot be read gives only a warning, and
    // reset then hands the map a null coast.
    auto coast = std::make_shared<Coast>();
    if (!ReadCoast(CoastPathFor(dataDir), *coast, error)) {
        std::fprintf(stderr, "varnokel-cli map: the map is drawn without its coast: %s\n", error.c_str());
        coast.reset();
    }

    // Qt is started only after the command line and the data have been checked. StartDrawing
    // prints its own message when the fonts cannot be set up.
    const auto app = StartDrawing("map");
    if (!app) return 1;

    // ports is moved into the map and must not be used afterwards. Later lookups go through
    // map.Ports().
    PortMap map(coast, std::move(ports));
    map.SetTitle("港の地図");
    // Without --around, the map opens on its home view for the 1200 × 1000 frame.
    MapView view = HomeView(MapWidthTwips, MapHeightTwips);
    if (around) {
        // R km around the point on every side: the shorter side spans 2R.
        view = SaneView({lat, lon, 2 * km * std::max(1.0, MapWidthTwips / MapHeightTwips)});
        std::vector<size_t> nearest;
        // Only the indexes of the five ports nearest the point are kept. They index map.Ports()
        // and are marked together with the spot.
        for (const NearPort& n : NearestPorts(map.Ports(), lat, lon, 5)) nearest.push_back(n.index);
        map.SetSpot(lat, lon, nearest);
    }

    // Both lambdas report on stderr and return the exit status, so each failure path is a single
    // return.
    auto cannotWrite = [&](const std::string& why) {
        std::fprintf(stderr, "varnokel-cli map: cannot write %s: %s\n", EscapedPath(out).c_str(), why.c_str());
        return 1;
    };
    // The finished bytes go to WriteFileAtomically in one call. Its own message already names the
    // problem and is printed as it is.
    auto writeWhole = [&](const QByteArray& bytes) {
        std::string why;
        if (WriteFileAtomically(out, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), why))
            return 0;
        std::fprintf(stderr, "varnokel-cli map: %s\n", why.c_str());
        return 1;
    };
    if (pdf) {
        // Made in a scratch file first: a document written whole ends in %%EOF.
        QTemporaryFile temp(QDir::tempPath() + "/varnokel-XXXXXX.pdf");
        // The temporary file is opened only to reserve a unique name, then closed so that
        // QPdfWriter can write to that path. QTemporaryFile removes the file when temp goes out of
        // scope.
        if (!temp.open()) return cannotWrite(temp.errorString().toStdString());
        temp.close();
        {
            // The inner block ends the lifetimes of the writer and the page before the file is
            // read back below.
            QPdfWriter writer(temp.fileName());
            // A4 landscape with 10 mm margins on every side, at 600 dots per inch.
            writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                                             QPageLayout::Millimeter));
            writer.setResolution(600);
            writer.setTitle("港の地図");
            writer.setCreator("Varnokel");
            PageSurface page(&writer);
            // The page is fitted to the same 1200 × 1000 frame that the PNG uses, so both formats
            // draw the map with the same view.
            page.FitTo(MapWidthTwips, MapHeightTwips);
            if (!page.Begin()) return cannotWrite("the PDF cannot be started");
            map.Draw(page, view, MapWidthTwips, MapHeightTwips);
            page.EndDocument();
        }
        QFile written(temp.fileName());
        if (!written.open(QIODevice::ReadOnly)) return cannotWrite(written.errorString().toStdString());
        const QByteArray bytes = written.readAll();
        // Only the last 64 bytes are searched, which allows trailing bytes after the marker. A
        // file without the marker is refused with status 1 before out is touched.
        if (!bytes.right(64).contains("%%EOF")) return cannotWrite("the PDF was cut short (disk full?)");
        return writeWhole(bytes);
    }
    // The picture has a white background, the gothic face at size 9 and the window text colour.
    // scale comes from --scale and is 1 when the option is absent.
    ImageSurface image(static_cast<int>(MapWidthTwips), static_cast<int>(MapHeightTwips), 0xFFFFFF, GothicFace, 9,
                       WindowTextColour, scale);
    map.Draw(image, view, MapWidthTwips, MapHeightTwips);
    QByteArray png;
    // The PNG is encoded into memory first, so out is written only once, whole, after encoding has
    // succeeded.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.Image().save(&buffer, "PNG")) return cannotWrite("the PNG could not be made");
    return writeWhole(png);
}

}  // namespace varnokel::cli
