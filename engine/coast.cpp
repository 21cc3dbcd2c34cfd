/*
 * Parses the program's coast text format into rings of land, and finds the coast file beside the
 * data folder. Lines gives ParseCoast the lines that are neither blank nor comments, while
 * counting every physical line, so each error names the file's own line. Keyword and Numbers check
 * each header line and each point. ParseCoast reads the magic line, UNIT, BOX and RINGS in that
 * fixed order, then each ring's R line and its points, the points after the first being
 * differences. ReadCoast wraps this with a size-limited read and puts the path into its messages.
 */
#include "coast.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "format.h"
#include "platform.h"
#include "text_files.h"

namespace varnokel {

namespace {

// The text's lines, one after the other, with their numbers; CR LF and LF
// alike, comment lines ("#") and blank ones skipped.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text) {}
    // Every physical line advances number_, skipped ones included, so Number() is the file's own
    // number of the line last returned, or of the file's last line once Next has returned false. A
    // final newline adds no extra empty line: pos_ then equals the size and the loop ends.
    bool Next(std::string_view& line) {
        while (pos_ < text_.size()) {
            size_t end = text_.find('\n', pos_);
            if (end == std::string_view::npos) end = text_.size();
            line = text_.substr(pos_, end - pos_);
            pos_ = end + 1;
            ++number_;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line.front() == '#') continue;
            return true;
        }
        return false;
    }
    long Number() const { return number_; }

private:
    std::string_view text_;
    size_t pos_ = 0;
    long number_ = 0;
};

// Whole numbers separated by single blanks, exactly count of them.
bool Numbers(std::string_view s, int64_t* out, int count) {
    // from_chars takes an optional minus but no plus and no leading blank, so "10 -3" with count 2
    // gives 10 and -3. A doubled blank, a trailing blank or a plus sign fails, and each value must
    // lie within a billion either way.
    const char* p = s.data();
    const char* end = s.data() + s.size();
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (p == end || *p != ' ') return false;
            ++p;
        }
        auto r = std::from_chars(p, end, out[i]);
        if (r.ec != std::errc() || out[i] < -1000000000 || out[i] > 1000000000) return false;
        p = r.ptr;
    }
    return p == end;
}

// The word must be followed by exactly one blank and then the numbers, so "UNIT" alone or "UNITS
// 5" fails.
bool Keyword(std::string_view line, std::string_view word, int64_t* out, int count) {
    if (line.substr(0, word.size()) != word || line.size() <= word.size() || line[word.size()] != ' ') return false;
    return Numbers(line.substr(word.size() + 1), out, count);
}

}  // namespace

bool ParseCoast(std::string_view text, Coast& coast, std::string& error) {
    Lines lines(text);
    std::string_view line;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lines.Number()) + ": " + why;
        return false;
    };
    // The four header lines must come in this order, the first exactly the magic line; comment and
    // blank lines may come between them.
    if (!lines.Next(line)) return fail("no data (a coast file starts with VARNOKEL-COAST 1)");
    if (line != "VARNOKEL-COAST 1") return fail("not a coast file of this program (VARNOKEL-COAST 1 expected)");
    int64_t unit = 0, box[4], ringCount = 0;
    if (!lines.Next(line) || !Keyword(line, "UNIT", &unit, 1) || unit < 1 || unit > 10000000)
        return fail("UNIT and the units in a degree (1 to 10000000) expected");
    // The limits are in units, so with UNIT 1000 east may be at most 360000. West may go down to
    // -180 degrees and east up to 360, so a box may use longitudes running on past 180.
    if (!lines.Next(line) || !Keyword(line, "BOX", box, 4) || box[0] >= box[2] || box[1] >= box[3] ||
        box[0] < -180 * unit || box[2] > 360 * unit || box[1] < -90 * unit || box[3] > 90 * unit)
        return fail("BOX west south east north expected (in units, west < east, south < north, on the globe)");
    if (!lines.Next(line) || !Keyword(line, "RINGS", &ringCount, 1) || ringCount < 0 || ringCount > 1000000)
        return fail("RINGS and the number of rings expected");
    // Built in a local Coast and moved into coast only at the end, so on any failure the caller's
    // coast is left as it was.
    Coast c;
    const double u = static_cast<double>(unit);
    c.west = static_cast<double>(box[0]) / u;
    c.south = static_cast<double>(box[1]) / u;
    c.east = static_cast<double>(box[2]) / u;
    c.north = static_cast<double>(box[3]) / u;
    c.rings.reserve(static_cast<size_t>(ringCount));
    for (int64_t r = 0; r < ringCount; ++r) {
        int64_t k = 0;
        if (!lines.Next(line)) return fail("the file ends after " + std::to_string(r) + " of " +
                                           std::to_string(ringCount) + " rings");
        if (!Keyword(line, "R", &k, 1) || k < 3 || k > 10000000)
            return fail("R and the number of the ring's points (at least 3) expected");
        CoastRing ring;
        ring.lon.reserve(static_cast<size_t>(k));
        ring.lat.reserve(static_cast<size_t>(k));
        int64_t x = 0, y = 0;
        for (int64_t i = 0; i < k; ++i) {
            int64_t xy[2];
            if (!lines.Next(line)) return fail("the file ends inside a ring");
            if (!Numbers(line, xy, 2)) return fail("two whole numbers expected (a point of the ring)");
            // The first point is absolute and each later one a difference from the one before.
            // With UNIT 1000, "135000 35000" then "5 -2" give 135.005 east and 34.998 north.
            x = i == 0 ? xy[0] : x + xy[0];
            y = i == 0 ? xy[1] : y + xy[1];
            // Checked on the running sum, so every point, not only the first, must lie in the
            // file's box.
            if (x < box[0] || x > box[2] || y < box[1] || y > box[3]) return fail("a point outside the box");
            const float lon = static_cast<float>(static_cast<double>(x) / u);
            const float lat = static_cast<float>(static_cast<double>(y) / u);
            if (i == 0) {
                ring.west = ring.east = lon;
                ring.south = ring.north = lat;
            } else {
                ring.west = std::min(ring.west, lon);
                ring.east = std::max(ring.east, lon);
                ring.south = std::min(ring.south, lat);
                ring.north = std::max(ring.north, lat);
            }
            ring.lon.push_back(lon);
            ring.lat.push_back(lat);
        }
        c.points += ring.lon.size();
        c.rings.push_back(std::move(ring));
    }
    // Anything but comments or blanks after the last announced ring is refused.
    if (lines.Next(line)) return fail("more than the " + std::to_string(ringCount) + " rings the file announces");
    coast = std::move(c);
    return true;
}

bool ReadCoast(const std::string& path, Coast& coast, std::string& error) {
    std::string bytes, why;
    if (!ReadSmallFile(path, MaxCoastFileBytes, bytes, why)) {
        error = EscapedPath(path) + ": " + why;
        return false;
    }
    if (!ParseCoast(bytes, coast, why)) {
        error = EscapedPath(path) + ", " + why;
        return false;
    }
    return true;
}

std::string CoastPathFor(const std::string& dataDir) {
    std::string dir = dataDir;
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
    // Trailing separators are stripped first, then the last component is dropped. "C:/x/DT/" gives
    // "C:/x/coast/japan-coast.txt", and a bare "DT" or an empty text gives
    // "./coast/japan-coast.txt".
    const size_t slash = dir.find_last_of("/\\");
    const std::string parent = slash == std::string::npos ? std::string(".") : dir.substr(0, slash);
    return parent + "/coast/japan-coast.txt";
}

}  // namespace varnokel
