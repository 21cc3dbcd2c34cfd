// The rules of 自分の場所の登録と編集 that need no widgets: the fields of a
// place read by the places file's own rules and words, the standard port a
// position suggests, the list of places as it is edited and saved (the
// lines the file's reader refused kept exactly as they were), the preview of
// today's waters at the standard port and at the place, and the corrections
// found from observations.
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "calibration.h"
#include "geo.h"
#include "place_file.h"
#include "port_search.h"
#include "platform.h"
#include "tide_tables.h"
#include "tide_state.h"

namespace varnokel {

// The texts of the dialog's fields for one place, by column.
struct PlaceForm {
    std::array<std::string, 8> text;  // indexed by PlaceColumn
    std::string& operator[](PlaceColumn c) { return text[static_cast<size_t>(c)]; }
    const std::string& operator[](PlaceColumn c) const { return text[static_cast<size_t>(c)]; }
};
// The fields' captions, by column: 名前, 緯度 … 平均水面.
const char* PlaceColumnCaption(PlaceColumn column);

// The fields of a place as the dialog shows them (the numbers as the file
// writes them).
PlaceForm FormOf(const Place& place);
// A new place at a position (the name empty, no time differences, ratio 1,
// the mean level blank).
PlaceForm NewPlaceForm(double lat, double lon);

// A number as a Japanese input method may give it, made plain: full-width
// digits, point and signs (０–９, ．, ＋, －, −) as their ASCII forms.
std::string PlainNumberText(std::string_view utf8);

struct PlaceFormCheck {
    Place place;
    std::string referenceFile;
    std::array<std::string, 8> problems;  // by column, in Japanese; empty when good
    bool Ok() const;
    // The first problem with its field's caption (「潮高比：潮高比が…」), or empty.
    std::string FirstProblem() const;
};
// Reads the fields by the file's rules (PlainNumberText first for the
// numbers); a name that one of otherNames has is refused as well.
PlaceFormCheck CheckPlaceForm(const PlaceForm& form, const PortResolver& resolve,
                              const std::vector<std::string>& otherNames);

// The standard port a position suggests: the file name of the port
// nearest to the position the fields hold, or empty when they hold none.
std::string NearestReference(const std::vector<PortPosition>& ports, const PlaceForm& form);

// A place as 港を検索 lists it: its name, under 自分の場所, chosen by its
// key "place:NAME".
inline constexpr const char* PlaceSearchCaption = "自分の場所";
PortSearchEntry PlaceSearchEntry(const Place& place);

// ---------------------------------------------------------------- the list

// A place of the list being edited.
struct PlaceEntry {
    PlaceForm form;
    // The standard port was given (by the file or by the user): it no
    // longer follows the position.
    bool referencePicked = false;
    int line = -1;  // its line in the file as read (index into lines), -1 for a new place
};

// The places file as the dialog edits it.
struct PlacesEditing {
    std::string path;
    bool read = false;     // read (or not there yet): it may be written
    bool missing = false;  // not there yet
    std::string bytes;     // as read
    std::string unreadReason;  // why it could not be read (Japanese)
    PlacesFile file;
    std::vector<PlaceEntry> entries;  // the places taken, in file order, then the new ones
};
// Reads the file at path for editing (a missing file is an empty list).
PlacesEditing ReadPlacesForEditing(const std::string& path, const PortResolver& resolve);
// The names of the entries other than the one at index.
std::vector<std::string> OtherNames(const PlacesEditing& editing, size_t index);
// The file after the editing: each refused line as it was, in its place;
// each place taken as its entry now gives it (a deleted one left out); the
// new places at the end. False with the first problem ("「名前」の潮高比：…")
// when an entry cannot be kept.
bool EditedPlacesFile(const PlacesEditing& editing, const PortResolver& resolve, PlacesFile& out,
                      std::string& problem);
// What the editing does to the keys of the places it read ("place:NAME"):
// the renamed ones, old key to new, and the deleted ones (a name some place
// still has after the editing is not deleted). What shows, lists or keeps
// a place by its key follows.
struct PlaceKeyChanges {
    std::map<std::string, std::string> renamed;
    std::vector<std::string> deleted;
};
PlaceKeyChanges PlaceKeyChangesOf(const PlacesEditing& editing);
// Writes the edited file whole (WriteFileAtomically). Refused, with why in
// Japanese, when the file could not be read when the editing began, cannot
// be read now, or was changed by another program meanwhile: it is then not
// overwritten. On success the editing holds the new file.
bool SavePlaces(PlacesEditing& editing, const PortResolver& resolve, std::string& error,
                WriteFailure* failure = nullptr);

// ---------------------------------------------------------------- preview

// Today's high and low waters at the standard port and at the place, as
// the one-day table lists them: "満潮 5:07 123cm　干潮 11:20 12cm　…".
struct PlacePreview {
    std::string port, place;
};
// base gives the data folder and the settings. False with why in Japanese
// when the standard port cannot be read.
bool PreviewPlace(const TideState& base, const Place& place, const std::string& referenceFile, CalendarDate day,
                  PlacePreview& out, std::string& why);
// The waters of one day of a table in the preview's words.
std::string WatersText(const TableDay& day);

// ---------------------------------------------------------------- observations

struct ObservationFit {
    Calibration fit;
    double ratio = 1;      // rounded as a places file keeps it (0.001)
    double meanLevel = 0;  // cm, rounded to 0.1
    // One line for each pair: the observation, the standard port's water
    // it was paired with, and its residuals in minutes and cm.
    std::vector<std::string> rows;
};
// The corrections of a place on referenceFile from observations typed or
// pasted as the calibrate command reads them (日付,時刻,種類,潮位). False
// with why in Japanese (and the reader's own words for the line at fault).
bool FitObservations(const TideState& base, const std::string& referenceFile, std::string_view text,
                     ObservationFit& out, std::string& why);
// What the fit found, in one line: 「満潮時差 +12分　干潮時差 -7分　潮高比
// 1.504　平均水面 30.2cm」, and a warning when the ratio is one a place
// cannot have.
std::string FitSummary(const ObservationFit& fit);
// The fields the fit fills: 満潮時差, 干潮時差, 潮高比 and 平均水面.
void ApplyFit(const ObservationFit& fit, PlaceForm& form);

}  // namespace varnokel
