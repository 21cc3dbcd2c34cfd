/*
 * Holds the pieces every command shares: reading the command line as UTF-8, finding the data
 * folder and a port in it, loading a port into a TideState, parsing dates, whole numbers and
 * option values, and writing checked output and JSON text. The option-taking functions remove
 * their options from the argument list and record them in the globals UseCompanionFiles and
 * TideNames. LoadStation copies these globals into each state it loads, so the options must be
 * taken before any port is loaded. LoadPortArgument chains the place lookup, FindPort and
 * LoadStation, and prints its own messages. WriteOut and CloseOutput report lost output through
 * errno.
 */
#include "cli_common.h"

#include "tide_tables.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "angles.h"
#include "arguments.h"
#include "astro.h"
#include "format.h"
#include "port_search.h"
#include "portfile.h"
#include "program_files.h"

namespace varnokel::cli {

namespace fs = std::filesystem;

// The streams are readied before anything is printed, so the message about a bad argument already
// goes through them. bad is the argument number that Utf8Arguments reports for the text it
// refused.
bool CommandLineArguments(int argc, char** argv, std::vector<std::string>& args) {
    PrepareStandardStreams();
    size_t bad = 0;
    if (Utf8Arguments(argc, argv, args, bad)) return true;
    std::fprintf(stderr, "varnokel-cli: argument %zu is not valid Unicode text\n", bad);
    return false;
}

std::string DataDirBesideProgram() {
    const std::string dir = RunningProgramDir();
    // When the program's folder cannot be found, "DT" is returned as a path relative to the
    // working directory.
    if (dir.empty()) return "DT";
    return ProgramDataHome(dir) + "/DT";
}

fs::path ProgramFolder() { return PathFromUtf8(RunningProgramDir()); }

// Lookups are tried in a fixed order: a path; the folder's own lookup of the text (PortPath); an
// entry of that name that is not a regular file; port files whose name part equals the text; and
// last the window's search, which must match exactly one port. error is set only when nothing is
// returned.
std::optional<fs::path> FindPort(const std::string& dataDir, const std::string& port, std::string& error) {
    std::error_code ec;
    // A path (with a folder, in the system's own way of writing one).
    if (port.find_first_of("/\\") != std::string::npos) {
        const std::string what = NotARegularFile(PathFromUtf8(port));
        if (what.empty()) return PathFromUtf8(port);
        // NotARegularFile gives an empty text for a regular file and otherwise a phrase; "does not
        // exist" gets its own wording.
        error = what == "does not exist" ? "no such port file: " + EscapedPath(port)
                                         : EscapedPath(port) + " " + what + ", not a port file";
        return std::nullopt;
    }
    // The folder is read once for both lookups below.
    FolderListing listing(dataDir);
    // A hit here ends the search before any of the matching by name below.
    if (auto p = PortPath(listing, port)) return p;
    // A name that is there but is no file says so.
    if (!port.empty() && port != "." && port != ".." && port.find('\0') == std::string::npos) {
        const fs::path there = JoinPath(PathFromUtf8(dataDir), port);
        const std::string what = NotARegularFile(there);
        // Only an entry that exists but is not a regular file, such as a folder, stops the search;
        // a missing one falls through to matching by name.
        if (!what.empty() && what != "does not exist") {
            error = EscapedPath(Utf8FromPath(there)) + " " + what + ", not a port file";
            return std::nullopt;
        }
    }
    // A port name: the port files (.td2) whose name part matches, in name
    // order.
    std::vector<fs::path> matches;
    for (size_t i = 0; i < listing.Size(); ++i) {
        const std::string_view f = listing.Name(i);
        // With 13東京.td2 and 40東京.td2 both present, "東京" matches both, and the sort below makes the
        // first in path order, 13東京.td2, the one returned.
        if (f.size() > 6 && IsPortFileName(f) && PortNameOf(f) == port) matches.push_back(listing.Path(i));
    }
    std::sort(matches.begin(), matches.end());
    if (!matches.empty()) return matches.front();
    // Otherwise the name as the window's search takes it: a reading in
    // kana or romaji, a part of a name, a prefecture; one port or none.
    std::vector<CatalogueEntry> catalogue;
    for (size_t i = 0; i < listing.Size(); ++i) {
        const std::string_view f = listing.Name(i);
        // Only port files whose first two bytes are digits enter the catalogue, read as a
        // two-digit number: "13東京.td2" gives 13. Port files without that prefix can still be found
        // by the exact matches above, but not by the search.
        if (f.size() <= 6 || !IsPortFileName(f) || f[0] < '0' || f[0] > '9' || f[1] < '0' || f[1] > '9') continue;
        catalogue.push_back({static_cast<int16_t>((f[0] - '0') * 10 + (f[1] - '0')), PortNameOf(f), std::string(f)});
    }
    // Sorting by file name gives the search's entries, and the indices it returns, a fixed order
    // whatever order the folder listed them in.
    std::sort(catalogue.begin(), catalogue.end(),
              [](const CatalogueEntry& a, const CatalogueEntry& b) { return a.fileName < b.fileName; });
    const std::vector<PortSearchEntry> entries = PortSearchEntries(catalogue);
    const std::vector<size_t> named = PortsNamed(entries, port);
    // named holds indices into entries. Exactly one match resolves to that file inside dataDir.
    if (named.size() == 1) return JoinPath(PathFromUtf8(dataDir), entries[named.front()].port.fileName);
    if (named.size() > 1) {
        // Only the first twenty file names are listed: 25 matches give twenty names, then "…and 5
        // more".
        constexpr size_t MaxNamed = 20;
        error = Shown(port) + " names " + std::to_string(named.size()) + " ports:";
        for (size_t k = 0; k < named.size() && k < MaxNamed; ++k)
            error += (k == 0 ? " " : ", ") + EscapedText(entries[named[k]].port.fileName);
        if (named.size() > MaxNamed) error += " …and " + std::to_string(named.size() - MaxNamed) + " more";
        error += "; give the port's file name or its whole name";
        return std::nullopt;
    }
    // Nothing matched. The message tells a data folder that is missing or not a folder apart from
    // a port that is not in it.
    error = KindOfFile(dataDir, true) == FileKind::Directory
                ? "no port " + Shown(port) + " in " + EscapedPath(dataDir)
                : "no port data folder " + EscapedPath(dataDir);
    return std::nullopt;
}

// The input is three runs of one to four digits, each separated by '-' or '/', chosen freely, so
// "2024/6-21" is also taken. Nothing may follow the day, and IsValidDate has the last word on the
// ranges.
bool ParseDate(std::string_view text, int16_t& y, int16_t& m, int16_t& d) {
    int parts[3] = {0, 0, 0};
    int n = 0;
    size_t i = 0;
    while (n < 3) {
        size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        // An empty run or one of more than four digits is refused, so "02024-01-01" fails. Four
        // digits also keep from_chars well inside int.
        if (i == start || i - start > 4) return false;
        auto r = std::from_chars(text.data() + start, text.data() + i, parts[n]);
        if (r.ec != std::errc()) return false;
        ++n;
        if (n < 3) {
            // A separator is needed only between parts; after the third part the loop ends with i
            // at the end of the day's digits.
            if (i >= text.size() || (text[i] != '-' && text[i] != '/')) return false;
            ++i;
        }
    }
    // Trailing text such as "2024-06-21x" fails here. y, m and d are written only after every
    // check passes, so a false return leaves them unchanged.
    if (i != text.size() || !IsValidDate(parts[0], parts[1], parts[2])) return false;
    y = static_cast<int16_t>(parts[0]);
    m = static_cast<int16_t>(parts[1]);
    d = static_cast<int16_t>(parts[2]);
    return true;
}

// On by default. TakeConstituentsOption clears it; LoadStation and main's RunDrawing read it.
bool UseCompanionFiles = true;

// The whole list is scanned, so the option may come anywhere and more than once. After each
// occurrence and its value are erased, i steps back so the scan resumes at the element that moved
// into place. At i == 0 the unsigned wrap of --i is undone by the loop's ++i.
bool TakeConstituentsOption(std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--constituents") continue;
        if (i + 1 >= args.size()) {
            error = "--constituents needs a value (40)";
            return false;
        }
        // Only the value "40" is accepted, and it turns companion files off.
        if (args[i + 1] != "40") {
            error = "--constituents: " + Shown(args[i + 1]) +
                    " is not 40 (the port file's constituents alone; without the option the companion file's are added)";
            return false;
        }
        UseCompanionFiles = false;
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        --i;
    }
    return true;
}

// Moon age unless changed. TakeTideNamesOption sets it, LoadStation copies it into each state, and
// TideNamesArguments hands it on.
TideNameRule TideNames = TideNameRule::MoonAge;

// The scan and erase work as in TakeConstituentsOption, and the last occurrence wins:
// "--tide-names lunar --tide-names moon-age" leaves MoonAge.
bool TakeTideNamesOption(std::vector<std::string>& args, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--tide-names") continue;
        if (i + 1 >= args.size()) {
            error = "--tide-names needs a value (moon-age or lunar)";
            return false;
        }
        if (args[i + 1] == "moon-age") {
            TideNames = TideNameRule::MoonAge;
        } else if (args[i + 1] == "lunar") {
            TideNames = TideNameRule::Lunar;
        } else {
            error = "--tide-names: " + Shown(args[i + 1]) + " is not moon-age or lunar";
            return false;
        }
        args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
        --i;
    }
    return true;
}

// Only the non-default value is passed on. With moon-age the drawing program's arguments stay
// unchanged, and its own default applies.
std::vector<std::string> TideNamesArguments() {
    if (TideNames == TideNameRule::Lunar) return {"--tide-names", "lunar"};
    return {};
}

// An empty problem prints nothing.
void TellCompanionProblem(const std::string& problem) {
    if (problem.empty()) return;
    std::fprintf(stderr, "varnokel-cli: %s; the port is predicted from its port file alone\n", problem.c_str());
}

// InitTideState resets st first, so what it held is gone even when loading fails. The path is
// split into folder and file name, and the option globals are copied in before LoadPortFileAt
// reads the file. A companion-file problem is not a failure: it is told on the standard error and
// true is returned.
bool LoadStation(TideState& st, const fs::path& path, std::string& error) {
    InitTideState(st);
    st.DataDir = Utf8FromPath(path.parent_path());
    st.PortFile = Utf8FromPath(path.filename());
    st.UseCompanionFiles = UseCompanionFiles;
    st.TideNames = TideNames;
    PortLoadResult r = LoadPortFileAt(st, path, UseCompanionFiles);
    if (r.status != PortLoadStatus::Loaded) {
        error = r.message;
        return false;
    }
    TellCompanionProblem(r.companionProblem);
    return true;
}

// The place lookup runs first, so a place of one's own is tried before ports. On Failed it has
// already printed its message. The path returned is the file the state was loaded from.
std::optional<fs::path> LoadPortArgument(const std::string& who, const std::string& port, TideState& st) {
    std::string error;
    const std::string dataDir = DataDirBesideProgram();
    fs::path placePath;
    std::optional<fs::path> path;
    switch (FindPlaceArgument(who, dataDir, port, st, placePath)) {
        case PlaceArgument::Failed: return std::nullopt;
        case PlaceArgument::Found: path = placePath; break;
        // Only this branch fills error. With Found, path is always set, so the empty error is
        // never printed.
        case PlaceArgument::NotAPlace: path = FindPort(dataDir, port, error);
    }
    if (!path) {
        std::fprintf(stderr, "%s: %s\n", who.c_str(), error.c_str());
        return std::nullopt;
    }
    if (!LoadStation(st, *path, error)) {
        std::fprintf(stderr, "%s: cannot load the port file: %s\n", who.c_str(), error.c_str());
        return std::nullopt;
    }
    return path;
}

// Only packs the date into the struct that SetUpOneDay takes.
void SetUpDay(TideState& st, int16_t y, int16_t m, int16_t d) { SetUpOneDay(st, {y, m, d}); }

// Requiring a leading digit refuses "-5", "+5" and " 5" before from_chars sees them. from_chars
// reports values beyond long as out of range, so a huge number fails like other bad text. The
// end-pointer check refuses trailing text such as "12abc". value is left unchanged on failure.
bool ParseWholeNumber(std::string_view text, long min, long max, long& value) {
    if (text.empty() || text.front() < '0' || text.front() > '9') return false;
    long v = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v, 10);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || v < min || v > max) return false;
    value = v;
    return true;
}

bool TakeOptionValue(const std::vector<std::string>& args, size_t& i, std::string_view meaning, std::string& value,
                     std::string& error) {
    // No value of these options starts with "--"; such an argument is the
    // next option (a file of that name can be given as ./--name).
    if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        error = args[i] + " needs a value (" + std::string(meaning) + ")";
        return false;
    }
    // An empty value is no value: refused like any other bad one.
    if (args[i + 1].empty()) {
        error = args[i] + ": an empty value is not one (" + std::string(meaning) + ")";
        return false;
    }
    // i is left on the value, so the caller's loop increment moves past it.
    value = args[++i];
    return true;
}

bool ParseOptionNumber(std::string_view option, std::string_view text, long min, long max, long& value,
                       std::string& error) {
    // error is touched only when the text is refused.
    if (ParseWholeNumber(text, min, max, value)) return true;
    error = std::string(option) + ": " + Shown(text) + " is not a whole number from " + std::to_string(min) + " to " +
            std::to_string(max);
    return false;
}

// The start date counts as day one, so AddDaysWithin is asked for days - 1 further days. From
// 9999-12-30, 2 days reach 9999-12-31 and fit; 3 do not. Fewer than one day fails, and the 3700000
// cap keeps the cast to int in range. Copies are advanced, so the date in the message is the start
// date.
bool DaysFitCalendar(int16_t y, int16_t m, int16_t d, long days, std::string& error) {
    // The last supported date is 9999-12-31 (the dates typed in stop there).
    int16_t ly = y, lm = m, ld = d;
    if (days >= 1 && days - 1 <= 3700000 && AddDaysWithin(ly, lm, ld, static_cast<int>(days - 1))) return true;
    char buf[96];
    std::snprintf(buf, sizeof buf, "%ld days from %04d-%02d-%02d run past 9999-12-31, the last date supported", days,
                  y, m, d);
    error = buf;
    return false;
}

// EscapedText is given 40 as its limit, and the result is wrapped in double quotes.
std::string Shown(std::string_view text) {
    std::string q(1, '"');
    q += EscapedText(text, 40);
    q += '"';
    return q;
}

// errno is cleared first, so a stale value is not reported; when the stream sets none, "write
// error" stands in. Flushing on every write makes a failure show at the call that lost output.
bool WriteOut(std::string_view text, std::string& error) {
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0) return true;
    error = std::string("cannot write the output: ") + (errno ? std::strerror(errno) : "write error");
    return false;
}

// Closes the standard output, so nothing can be written to it afterwards. The flush's errno is
// saved because fclose may change errno. If the flush failed, its cause is the one reported;
// otherwise the close's is.
bool CloseOutput(std::string& error) {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0 && !std::ferror(stdout);
    const int flushErrno = errno;
    const bool closed = std::fclose(stdout) == 0;
    if (flushed && closed) return true;
    const int e = flushed ? errno : flushErrno;
    error = std::string("cannot write the output: ") + (e ? std::strerror(e) : "write error");
    return false;
}

// Text that is not valid UTF-8 is repaired first. repaired outlives the loop because text then
// points into it.
void AppendJsonString(std::string& out, std::string_view text) {
    std::string repaired;
    if (!IsValidUtf8(text)) {
        repaired = ToValidUtf8(text);
        text = repaired;
    }
    out += '"';
    // Plain bytes are copied a run at a time, up to the next one to escape.
    size_t run = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Bytes from 0x20 up, other than the quote and backslash, stay in the current run; this
        // includes every byte of a multi-byte UTF-8 sequence. Each byte that needs escaping first
        // flushes the run before it.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text, run, i - run);
        run = i + 1;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default: {
                static const char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
    }
    // The run after the last escaped byte, or the whole text when nothing needed escaping.
    out.append(text, run, text.size() - run);
    out += '"';
}

// NaN and the infinities become null, since JSON has no spelling for them. to_chars without a
// format gives the shortest text that reads back as v, and that text fits in 32 bytes.
void AppendJsonNumber(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

}  // namespace varnokel::cli
