// Places of one's own given where a command takes a PORT.
#include <cstdio>

#include "cli_common.h"
#include "place.h"
#include "place_file.h"
#include "platform.h"
#include "text_files.h"

namespace varnokel::cli {

namespace fs = std::filesystem;

// Set by TakePlacesOption. Empty means the user's own places file is used.
std::string PlacesFileOption;

// Removes every --places and its value from args, so commands never see the option. A later
// --places replaces an earlier one. A value that is missing, empty or starts with "--" is refused.
bool TakePlacesOption(std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--places") continue;
        if (i + 1 >= args.size() || args[i + 1].empty() || args[i + 1].rfind("--", 0) == 0) {
            error = "--places needs a value (a places file such as myplaces.csv)";
            return false;
        }
        PlacesFileOption = args[i + 1];
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        // Stepping back makes the loop look again at the element that moved into position i.
        --i;
    }
    return true;
}

// Tells whether PORT names a place. It returns NotAPlace for a port name, a port file or a path,
// and for an unmarked name that is found nowhere. It returns Found after filling st and path, and
// Failed after printing why. Callers fall back to the port lookup only on NotAPlace.
PlaceArgument FindPlaceArgument(const std::string& who, const std::string& dataDir, const std::string& port,
                                TideState& st, fs::path& path) {
    // A "place:" prefix forces the place lookup. name is the text after those six characters.
    const bool marked = port.rfind("place:", 0) == 0;
    const std::string name = marked ? port.substr(6) : port;
    const PortResolver resolve = PortResolverIn(dataDir);
    // A port's file or name, or a path, is the port.
    if (!marked && (port.find_first_of("/\\") != std::string::npos || !resolve(port).empty()))
        return PlaceArgument::NotAPlace;
    // A file named by --places takes precedence over the user's own places file.
    const std::string file = PlacesFileOption.empty() ? UserPlacesPath(RunningProgramDir()) : PlacesFileOption;
    std::string bytes, why;
    bool missing = false;
    if (file.empty() || !ReadSmallFile(file, MaxPlacesFileBytes, bytes, why, &missing)) {
        // The user's own file need not be there; a file named is.
        if (!marked && PlacesFileOption.empty() && (file.empty() || missing)) return PlaceArgument::NotAPlace;
        // Reached for a marked name or a --places file that cannot be read, or for any read
        // failure other than a missing file. An unknown settings folder is reported under the
        // default file name.
        std::fprintf(stderr, "%s: cannot read the places file %s: %s\n", who.c_str(),
                     EscapedPath(file.empty() ? std::string(PlacesFileName) : file).c_str(),
                     file.empty() ? "no settings folder is known" : why.c_str());
        return PlaceArgument::Failed;
    }
    const PlacesFile places = ParsePlacesFile(bytes, resolve);
    const std::string shownFile = EscapedPath(file);
    // The first accepted line with that name wins.
    for (const PlaceLine& l : places.lines) {
        if (l.ok && l.place.name == name) {
            // The other refused lines are told, and left out.
            for (const std::string& p : PlaceProblems(places, shownFile))
                std::fprintf(stderr, "%s: %s (the line is left out)\n", who.c_str(), p.c_str());
            ShowPlace(st, l.place, l.referenceFile);
            // The place's tide comes from its reference port file in the data folder.
            path = JoinPath(PathFromUtf8(dataDir), l.referenceFile);
            return PlaceArgument::Found;
        }
    }
    for (const PlaceLine& l : places.lines) {
        // A refused line with that very name is reported with its line number, not passed over.
        if (!l.ok && l.firstField == name) {
            std::fprintf(stderr, "%s: %s:%d: %s\n", who.c_str(), shownFile.c_str(), l.lineNumber, l.reason.c_str());
            return PlaceArgument::Failed;
        }
    }
    // An unmarked name that matches no line is treated as a port name.
    if (!marked) return PlaceArgument::NotAPlace;
    std::fprintf(stderr, "%s: no place %s in %s\n", who.c_str(), Shown(name).c_str(), shownFile.c_str());
    return PlaceArgument::Failed;
}

// Adds nothing unless a place is active. Otherwise it appends a "place" member, so out must
// already hold an open JSON object.
void AppendPlaceJson(std::string& out, const TideState& st) {
    if (!st.Place.active) return;
    out += ", \"place\": {\"reference\": ";
    AppendJsonString(out, st.Place.referenceFile);
    out += ", \"hw_minutes\": " + std::to_string(st.Place.hwMinutes);
    out += ", \"lw_minutes\": " + std::to_string(st.Place.lwMinutes);
    out += ", \"ratio\": ";
    AppendJsonNumber(out, st.Place.ratio);
    out += ", \"mean_level_cm\": ";
    AppendJsonNumber(out, st.Z0);
    out += "}";
}

}  // namespace varnokel::cli
