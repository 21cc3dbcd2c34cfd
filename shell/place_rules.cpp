/*
 * Holds the rules behind the place editor, with no widgets involved. A PlaceForm is the text of
 * each column; CheckPlaceForm turns it into a Place and a reference file, or into a problem for
 * each column. PlacesEditing holds the file as read (its bytes, its lines and editable entries
 * that remember their line). EditedPlacesFile merges the entries back into those lines, and
 * SavePlaces writes the result only if the file on disk still matches the bytes that were read,
 * then reads it again. The preview and observation functions load the reference port on a copy of
 * the TideState and compute one day's tides, or fit corrections, for the dialogs to show.
 */
#include "place_rules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include "arguments.h"
#include "date_input.h"
#include "format.h"
#include "messages.h"
#include "place.h"
#include "portfile.h"
#include "text_files.h"
#include "user_files.h"

namespace varnokel {

namespace {

// to_chars gives the shortest text that reads back as the same double, without regard to locale:
// 35.1357 gives "35.1357" and 2.0 gives "2".
std::string NumberText(double v) {
    char b[64];
    const auto r = std::to_chars(b, b + sizeof b, v);
    return std::string(b, r.ptr);
}

// To a number of decimals: the double nearest to the decimal (an exact
// integer divided by a power of ten), which NumberText writes short.
double Rounded(double v, int decimals) {
    // For example, Rounded(1.23456, 3) scales to 1234.56, rounds to 1235 and divides back to
    // 1.235.
    const double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// Fixed decimals, whatever the C locale's decimal point.
std::string Fixed(double v, int decimals, bool sign = false) {
    // For example, Fixed(12.4, 0, true) gives "+12", while Fixed(-3, 0, true) gives "-3"; a '+' is
    // added only for values that are not negative.
    char b[64];
    const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, decimals);
    std::string text(b, r.ptr);
    if (sign && v >= 0) text.insert(0, 1, '+');
    return text;
}

// Only these columns go through PlainNumberText; the name and the reference are checked as typed.
bool IsNumberColumn(PlaceColumn c) { return c != PlaceColumn::Name && c != PlaceColumn::Reference; }


}  // namespace

const char* PlaceColumnCaption(PlaceColumn column) {
    // The captions must stay in PlaceColumn order: they label the dialog's rows and begin the
    // messages of FirstProblem.
    static const char* const Captions[] = {"名前", "緯度", "経度", "基準港", "満潮時差", "干潮時差", "潮高比", "平均水面"};
    return Captions[static_cast<size_t>(column)];
}

PlaceForm FormOf(const Place& p) {
    PlaceForm f;
    f[PlaceColumn::Name] = p.name;
    f[PlaceColumn::Lat] = NumberText(p.lat);
    f[PlaceColumn::Lon] = NumberText(p.lon);
    f[PlaceColumn::Reference] = p.reference;
    f[PlaceColumn::HwMinutes] = std::to_string(p.hwMinutes);
    f[PlaceColumn::LwMinutes] = std::to_string(p.lwMinutes);
    f[PlaceColumn::Ratio] = NumberText(p.ratio);
    // An empty mean level means none was given; the dialog's hint says that the ratio times the
    // port's mean level is used then.
    f[PlaceColumn::MeanLevel] = p.meanLevelGiven ? NumberText(p.meanLevel) : std::string();
    return f;
}

PlaceForm NewPlaceForm(double lat, double lon) {
    // A position to about a metre, as a person would type it.
    PlaceForm f = FormOf(Place{});
    // As the file will write it: no trailing zeros.
    for (PlaceColumn c : {PlaceColumn::Lat, PlaceColumn::Lon}) {
        std::string& t = f[c];
        // Examples: 35.135700 becomes "35.13570" and then "35.1357"; 0 becomes "0.00000", then
        // "0.", then "0"; a tiny negative value ends as "-0", which is then set to "0".
        t = Fixed(c == PlaceColumn::Lat ? lat : lon, 5);
        while (t.back() == '0') t.pop_back();
        if (t.back() == '.') t.pop_back();
        if (t == "-0") t = "0";
    }
    return f;
}

std::string PlainNumberText(std::string_view utf8) {
    // Full-width digits are made half-width first, and then the full-width point and signs and the
    // minus sign are each replaced by one ASCII byte.
    std::string s = HalfWidthDigits(utf8);
    static const std::pair<std::string_view, char> Signs[] = {
        {"\xEF\xBC\x8E", '.'},  // ．
        {"\xEF\xBC\x8B", '+'},  // ＋
        {"\xEF\xBC\x8D", '-'},  // －
        {"\xE2\x88\x92", '-'},  // −
    };
    // The search resumes at the replaced byte; because the replacement is a single ASCII
    // character, it can never be matched again.
    for (const auto& [wide, plain] : Signs)
        for (size_t at = s.find(wide); at != std::string::npos; at = s.find(wide, at))
            s.replace(at, wide.size(), 1, plain);
    return s;
}

bool PlaceFormCheck::Ok() const {
    return std::all_of(problems.begin(), problems.end(), [](const std::string& p) { return p.empty(); });
}

// The first problem in column order, prefixed by its caption, which EditedPlacesFile puts into its
// save message.
std::string PlaceFormCheck::FirstProblem() const {
    for (size_t i = 0; i < problems.size(); ++i)
        if (!problems[i].empty()) return std::string(PlaceColumnCaption(static_cast<PlaceColumn>(i))) + "：" + problems[i];
    return {};
}

PlaceFormCheck CheckPlaceForm(const PlaceForm& form, const PortResolver& resolve,
                              const std::vector<std::string>& otherNames) {
    PlaceFormCheck out;
    for (size_t i = 0; i < form.text.size(); ++i) {
        const auto c = static_cast<PlaceColumn>(i);
        const std::string text = IsNumberColumn(c) ? PlainNumberText(form[c]) : form[c];
        // TakePlaceColumn fills out.place and out.referenceFile column by column and returns an
        // empty string when that column is valid.
        out.problems[i] = TakePlaceColumn(c, text, resolve, out.place, &out.referenceFile);
    }
    std::string& name = out.problems[static_cast<size_t>(PlaceColumn::Name)];
    // The duplicate check runs only on a name that is otherwise valid, and compares the parsed
    // name against the other names parsed in the same way.
    if (name.empty() && std::find(otherNames.begin(), otherNames.end(), out.place.name) != otherNames.end())
        name = "名前「" + out.place.name + "」はほかの場所で使われています";
    return out;
}

std::string NearestReference(const std::vector<PortPosition>& ports, const PlaceForm& form) {
    Place p;
    if (!TakePlaceColumn(PlaceColumn::Lat, PlainNumberText(form[PlaceColumn::Lat]), {}, p).empty() ||
        !TakePlaceColumn(PlaceColumn::Lon, PlainNumberText(form[PlaceColumn::Lon]), {}, p).empty())
        return {};
    // The rules are given an empty resolver because only the coordinates are read; an empty list
    // of ports gives an empty result.
    const std::vector<NearPort> near = NearestPorts(ports, p.lat, p.lon, 1);
    return near.empty() ? std::string() : ports[near[0].index].fileName;
}

PortSearchEntry PlaceSearchEntry(const Place& place) {
    PortSearchEntry e;
    // The file name field holds PlacePortPrefix plus the name, the same key PlaceKeyChangesOf uses
    // and PlaceMenu checks for to tell a place from a port.
    e.port = {0, place.name, std::string(PlacePortPrefix) + place.name};
    e.prefecture = PlaceSearchCaption;
    return e;
}

// ---------------------------------------------------------------- the list

PlacesEditing ReadPlacesForEditing(const std::string& path, const PortResolver& resolve) {
    PlacesEditing e;
    e.path = path;
    std::string why;
    // There are three outcomes: read and parsed; missing, which counts as read and empty so a
    // first save can create it; or unreadable, with read left false and the reason kept.
    if (ReadSmallFile(path, MaxPlacesFileBytes, e.bytes, why, &e.missing)) {
        e.read = true;
        e.file = ParsePlacesFile(e.bytes, resolve);
    } else if (e.missing) {
        e.read = true;
        e.bytes.clear();
    } else {
        e.unreadReason = FileReasonInJapanese(why);
    }
    for (size_t i = 0; i < e.file.lines.size(); ++i)
        if (e.file.lines[i].ok) e.entries.push_back({FormOf(e.file.lines[i].place), true, static_cast<int>(i)});
    return e;
}

// Names are parsed as TakePlaceColumn reads them, so that trimmed or normalised forms compare
// equal in CheckPlaceForm.
std::vector<std::string> OtherNames(const PlacesEditing& editing, size_t index) {
    std::vector<std::string> names;
    for (size_t i = 0; i < editing.entries.size(); ++i) {
        if (i == index) continue;
        Place p;
        TakePlaceColumn(PlaceColumn::Name, editing.entries[i].form[PlaceColumn::Name], {}, p);
        names.push_back(p.name);
    }
    return names;
}

bool EditedPlacesFile(const PlacesEditing& editing, const PortResolver& resolve, PlacesFile& out,
                      std::string& problem) {
    std::vector<PlaceLine> taken(editing.entries.size());
    for (size_t i = 0; i < editing.entries.size(); ++i) {
        const PlaceFormCheck check = CheckPlaceForm(editing.entries[i].form, resolve, OtherNames(editing, i));
        // The first invalid entry stops the merge, and problem names that place (or 名前のない場所)
        // followed by its first problem.
        if (!check.Ok()) {
            const std::string& name = editing.entries[i].form[PlaceColumn::Name];
            problem = (name.empty() ? std::string("名前のない場所") : "「" + name + "」") + "の" + check.FirstProblem();
            return false;
        }
        taken[i].ok = true;
        taken[i].place = check.place;
        taken[i].referenceFile = check.referenceFile;
        taken[i].firstField = check.place.name;
    }
    out = PlacesFile{};
    // Lines that did not parse are kept as they were; each parsed line is replaced by the entry
    // made from it, and is dropped when that entry was deleted. For example, lines [A, junk, B]
    // with entries [B', new C] give [junk, B', C].
    for (size_t line = 0; line < editing.file.lines.size(); ++line) {
        const PlaceLine& l = editing.file.lines[line];
        if (!l.ok) {
            out.lines.push_back(l);
            continue;
        }
        for (size_t i = 0; i < editing.entries.size(); ++i)
            if (editing.entries[i].line == static_cast<int>(line)) out.lines.push_back(taken[i]);
    }
    for (size_t i = 0; i < editing.entries.size(); ++i)
        if (editing.entries[i].line < 0) out.lines.push_back(taken[i]);
    return true;
}

PlaceKeyChanges PlaceKeyChangesOf(const PlacesEditing& editing) {
    PlaceKeyChanges out;
    const auto key = [](const std::string& name) { return std::string(PlacePortPrefix) + name; };
    std::set<std::string> namesNow;
    std::vector<bool> kept(editing.file.lines.size(), false);
    for (const PlaceEntry& e : editing.entries) {
        Place now;
        TakePlaceColumn(PlaceColumn::Name, e.form[PlaceColumn::Name], {}, now);
        namesNow.insert(now.name);
        // New entries, and line indexes outside the file, only add their names; only entries taken
        // from a line can be renamed.
        if (e.line < 0 || static_cast<size_t>(e.line) >= editing.file.lines.size()) continue;
        kept[static_cast<size_t>(e.line)] = true;
        const std::string& before = editing.file.lines[static_cast<size_t>(e.line)].place.name;
        if (now.name != before) out.renamed[key(before)] = key(now.name);
    }
    for (size_t i = 0; i < editing.file.lines.size(); ++i) {
        const PlaceLine& line = editing.file.lines[i];
        // A dropped line counts as deleted only if no current entry uses its name, so deleting A
        // and adding a new A reports nothing.
        if (line.ok && !kept[i] && !namesNow.count(line.place.name)) out.deleted.push_back(key(line.place.name));
    }
    return out;
}

// The steps run in order, and any failure stops with error set: the file must have been read, the
// entries must be valid, the file on disk must still be the bytes that were read, and the atomic
// write must succeed.
bool SavePlaces(PlacesEditing& editing, const PortResolver& resolve, std::string& error, WriteFailure* failure) {
    const std::string shown = "「" + EscapedPath(editing.path) + "」";
    const std::string notSaved = "自分の場所を保存できませんでした。\n";
    if (!editing.read) {
        error = notSaved + shown + "を読み込めなかったので、上書きしません（" + editing.unreadReason + "）。";
        return false;
    }
    PlacesFile file;
    if (!EditedPlacesFile(editing, resolve, file, error)) {
        error = notSaved + error;
        return false;
    }
    // The file as it is now: one that cannot be read, or that another
    // program changed since it was read, is not overwritten.
    std::string now, why;
    bool missing = false;
    if (!ReadSmallFile(editing.path, MaxPlacesFileBytes, now, why, &missing) && !missing) {
        error = notSaved + shown + "を読み込めないので、上書きしません（" + FileReasonInJapanese(why) + "）。";
        return false;
    }
    // Both the missing flag and the bytes must match what was read, so a file created, deleted or
    // edited elsewhere since the dialog opened is not overwritten.
    if (missing != editing.missing || now != editing.bytes) {
        error = notSaved + shown + "がほかのプログラムで変更されました。上書きしません。"
                                  "ダイアログを開き直してから登録してください。";
        return false;
    }
    const std::string text = PlacesFileText(file);
    WriteFailure why2 = WriteFailure::None;
    if (!WriteFileAtomically(editing.path, text, why, &why2)) {
        if (failure) *failure = why2;
        // For None or Other, the raw reason is shown; every other failure kind has its own message
        // from WriteFailureMessage.
        error = notSaved + (why2 == WriteFailure::Other || why2 == WriteFailure::None
                                ? shown + "を書き込めません。\n理由：" + why
                                : WriteFailureMessage(editing.path, why2));
        return false;
    }
    // The editing goes on from what was written, as the file's reader reads it.
    editing = ReadPlacesForEditing(editing.path, resolve);
    return true;
}

// ---------------------------------------------------------------- preview

std::string WatersText(const TableDay& day) {
    // The turns are joined by a full-width space; a day with none shows a placeholder in place of
    // an empty text.
    std::string out;
    for (const TideTurn& t : day.tides) {
        if (!out.empty()) out += "　";
        out += std::string(t.high ? "満潮 " : "干潮 ") + t.timeText + " " + t.heightText + "cm";
    }
    return out.empty() ? std::string("（満潮・干潮なし）") : out;
}

namespace {

// st is taken by value, so setting up the day and loading the port do not change the caller's
// state; only the first day computed is shown.
bool DayOf(TideState st, CalendarDate day, std::string& text, std::string& why) {
    DaySetUp(st, day.year, day.month, day.day);
    const PortLoadResult load = LoadPortFile(st);
    if (load.status != PortLoadStatus::Loaded) {
        why = "基準港のファイルを読み込めません。\n" + load.message;
        return false;
    }
    TablePort port;
    std::vector<TableDay> days;
    if (!ComputeTableDays(st, day, 1, port, days) || days.empty()) {
        why = "潮を計算できません。";
        return false;
    }
    text = WatersText(days[0]);
    return true;
}

}  // namespace

bool PreviewPlace(const TideState& base, const Place& place, const std::string& referenceFile, CalendarDate day,
                  PlacePreview& out, std::string& why) {
    // The port copy has its place cleared and the reference file set, and the place copy is set up
    // by ShowPlace; the two previews share the base settings.
    TideState port = base;
    ClearPlace(port);
    port.PortFile = referenceFile;
    TideState at = base;
    ShowPlace(at, place, referenceFile);
    // Because && stops early, the place is computed only when the port succeeded, and why holds
    // the reason from whichever of the two failed.
    return DayOf(port, day, out.port, why) && DayOf(at, day, out.place, why);
}

// ---------------------------------------------------------------- observations

bool FitObservations(const TideState& base, const std::string& referenceFile, std::string_view text,
                     ObservationFit& out, std::string& why) {
    // out is reset first, so a failure at any step leaves an empty fit and no rows.
    out = ObservationFit{};
    TideState st = base;
    ClearPlace(st);
    st.PortFile = referenceFile;
    const PortLoadResult load = LoadPortFile(st);
    if (load.status != PortLoadStatus::Loaded) {
        why = "基準港のファイルを読み込めません。\n" + load.message;
        return false;
    }
    std::vector<Observation> observations;
    std::string error;
    if (!ParseObservations(text, observations, error)) {
        why = "実測値を読めません（1 行に 日付,時刻,種類,潮位 の形で入れてください）。\n" + error;
        return false;
    }
    if (!Calibrate(st, observations, out.fit, error)) {
        why = "実測値から求められません（満潮と干潮が 1 つ以上ずつ要ります）。\n" + error;
        return false;
    }
    // The ratio is rounded to 3 decimals and the mean level to 1, so that ApplyFit writes short
    // text such as "1.235".
    out.ratio = Rounded(out.fit.ratio, 3);
    out.meanLevel = Rounded(out.fit.meanLevel, 1);
    for (const CalibrationPair& q : out.fit.pairs) {
        const Observation& o = q.observed;
        // o.minute / 60.0 turns minutes into hours for ObservationTimeText; for example 372 gives
        // 6.2, which is 6:12.
        std::string row = std::to_string(o.lineNumber) + " 行目　" + ObservationDateText(o.year, o.month, o.day) + " " +
                          ObservationTimeText(o.minute / 60.0) + " " + (o.high ? "満潮" : "干潮");
        if (o.heightGiven) row += " " + Fixed(o.height, 0) + "cm";
        row += " → 基準港 " + ObservationDateText(q.year, q.month, q.day) + " " + ObservationTimeText(q.time) + "　差 " + Fixed(q.minutes, 0, true) +
               "分　残差 " + Fixed(q.residualMinutes, 0, true) + "分";
        if (q.heightResidual) row += " " + Fixed(q.residualCm, 1, true) + "cm";
        out.rows.push_back(row);
    }
    return true;
}

std::string FitSummary(const ObservationFit& fit) {
    std::string text = "満潮時差 " + Fixed(fit.fit.hwMinutes, 0, true) + "分　干潮時差 " + Fixed(fit.fit.lwMinutes, 0, true) +
                       "分　潮高比 " + Fixed(fit.ratio, 3) + "　平均水面 " + Fixed(fit.meanLevel, 1) + "cm";
    // A ratio outside the allowed range is still shown, with a warning, because the place's Ratio
    // check would reject it after ApplyFit.
    if (fit.ratio < MinPlaceRatio || fit.ratio > MaxPlaceRatio)
        text += "\n潮高比が 0.1～5.0 の外です。実測値を確かめてください。";
    return text;
}

void ApplyFit(const ObservationFit& fit, PlaceForm& form) {
    // The time differences go in as whole numbers, and the ratio and mean level as the already
    // rounded values; the place's other columns are left as they were.
    form[PlaceColumn::HwMinutes] = std::to_string(fit.fit.hwMinutes);
    form[PlaceColumn::LwMinutes] = std::to_string(fit.fit.lwMinutes);
    form[PlaceColumn::Ratio] = NumberText(fit.ratio);
    form[PlaceColumn::MeanLevel] = NumberText(fit.meanLevel);
}

}  // namespace varnokel
