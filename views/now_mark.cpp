#include "now_mark.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "angles.h"
#include "format.h"
#include "tide.h"
#include "views.h"

namespace varnokel {

namespace {
constexpr uint32_t NowColour = 0xFF6600;
constexpr uint32_t BoxColour = 0xFFFFFF;
constexpr uint32_t TextColour = 0x000000;
constexpr double NowPoints = 9;
constexpr double LineHeight = 180;  // twips a text line
constexpr double Pad = 30;

// The civil date of a day counted from 1970-01-01 (Julian day number
// 2440588).
CalendarDate CivilFromDays(int64_t z) {
    int y = 0, m = 0, d = 0;
    DateOfDayNumber(static_cast<long>(2440588 + z), y, m, d);
    return {static_cast<int16_t>(y), static_cast<int16_t>(m), static_cast<int16_t>(d)};
}

// The next high or low water after minute `from` (hours from the set-up's
// day start), searched minute by minute over a day: minutes from `from`,
// and whether it is a high water; -1 when none.
std::pair<int, bool> NextTurnBySearch(const TideState& st, int from) {
    double before = TideHeight(st, (from - 1) / 60.0), here = TideHeight(st, from / 60.0);
    for (int m = from + 1; m <= from + 1500; ++m) {
        const double next = TideHeight(st, m / 60.0);
        if (m - 1 > from && here >= before && here > next) return {m - 1 - from, true};
        if (m - 1 > from && here <= before && here < next) return {m - 1 - from, false};
        before = here;
        here = next;
    }
    return {-1, false};
}

std::string HoursMinutes(int minutes) {
    if (minutes < 60) return std::to_string(minutes) + "分";
    return std::to_string(minutes / 60) + "時間" + std::to_string(minutes % 60) + "分";
}
}  // namespace

int ShownMinute(double time) {
    const double hour = std::trunc(time);
    double minute = RoundHalfEven((time - hour) * 60);
    if (minute == 60) minute = 59;
    return static_cast<int>(hour) * 60 + static_cast<int>(minute);
}

NowInstant ZoneNow(int64_t utcSeconds, int zoneHours) {
    const int64_t local = utcSeconds + static_cast<int64_t>(zoneHours) * 3600;
    int64_t days = local / 86400, rest = local % 86400;
    if (rest < 0) rest += 86400, --days;
    return {CivilFromDays(days), static_cast<int>(rest / 60)};
}

std::optional<NowInstant> ParseNowInstant(std::string_view text) {
    if (text.size() != 16 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':') return std::nullopt;
    auto number = [&](size_t at, size_t n, int& v) {
        for (size_t i = at; i < at + n; ++i)
            if (text[i] < '0' || text[i] > '9') return false;
        return std::from_chars(text.data() + at, text.data() + at + n, v).ec == std::errc();
    };
    int y = 0, mo = 0, d = 0, h = 0, mi = 0;
    if (!number(0, 4, y) || !number(5, 2, mo) || !number(8, 2, d) || !number(11, 2, h) || !number(14, 2, mi))
        return std::nullopt;
    if (mo < 1 || mo > 12 || d < 1 || d > MonthLength(y, mo) || h > 23 || mi > 59) return std::nullopt;
    return NowInstant{{static_cast<int16_t>(y), static_cast<int16_t>(mo), static_cast<int16_t>(d)}, h * 60 + mi};
}

std::vector<std::string> NowTexts(int minute, double height, bool rising, int minutesToNext) {
    std::vector<std::string> lines;
    lines.push_back("現在 " + std::to_string(minute / 60) + ":" + FormatNumber(minute % 60, "00") + "  " +
                    FormatNumber(height, "##0") + "cm");
    std::string second = rising ? "上げ潮" : "下げ潮";
    if (minutesToNext >= 0) second += std::string("  ") + (rising ? "満潮" : "干潮") + "まで " + HoursMinutes(minutesToNext);
    lines.push_back(second);
    return lines;
}

std::optional<NowMark> NowMarkFor(const TideState& st, const NowInstant& now, const GraphSurface& measure) {
    if (!st.SetUpComplete || now.minute < 0 || now.minute >= 1440) return std::nullopt;
    const CalendarDate shown{st.Year, st.Month, st.Day};
    const long day = DaysBetween(shown, now.date);
    // Only the shown day (one-day view) or week (seven-day view) has a mark.
    if (day < 0 || day > 6) return std::nullopt;
    const double gx = st.GraphUnitX, gy = st.GraphUnitY;
    NowMark m;
    const int from = static_cast<int>(day) * 1440 + now.minute;  // minutes from the shown day's 0 h
    m.height = TideHeight(st, from / 60.0);
    auto level = [&](double h) { return std::clamp((330 - h * 1.6 / st.ScaleFactor) * gy, 26 * gy, 362 * gy); };
    m.y = level(m.height);
    m.top = 26 * gy;
    m.bottom = 362 * gy;

    // The next high or low water: the day's table where it has one later,
    // else searched.
    std::pair<int, bool> next{-1, false};
    if (st.PeriodKind == 1) {
        for (const TurningRow& row : ScanDay(st).rows) {
            const int at = ShownMinute(row.time);
            if (at > now.minute) {
                next = {at - now.minute, TideHeight(st, row.time) > m.height};
                break;
            }
        }
    }
    if (next.first < 0) next = NextTurnBySearch(st, from);
    m.minutesToNext = next.first;
    m.rising = next.first >= 0 ? next.second : TideHeight(st, (from + 1) / 60.0) > m.height;

    if (st.PeriodKind == 1) {
        if (day != 0) return std::nullopt;
        m.x = (30 + 0.2 * now.minute) * gx;
        m.lines = NowTexts(now.minute, m.height, m.rising, m.minutesToNext);
        const TextExtent a = measure.MeasureText(m.lines[0], GothicFace, NowPoints, false);
        const TextExtent b = measure.MeasureText(m.lines[1], GothicFace, NowPoints, false);
        const double width = std::max(a.width, b.width) + 2 * Pad;
        const double height = 2 * LineHeight + 2 * Pad;
        // Beside the line, on the side with room, under the zero line;
        // where neither side has room (a long text around the middle of the
        // day), as near the line as the plot allows: always inside it.
        const double left = 30 * gx, right = 318 * gx;
        if (m.x + 2 * Pad + width <= right)
            m.boxLeft = m.x + 2 * Pad;
        else if (m.x - 2 * Pad - width >= left)
            m.boxLeft = m.x - 2 * Pad - width;
        else if (right - m.x >= m.x - left)
            m.boxLeft = std::max(left, right - width);
        else
            m.boxLeft = left;
        m.boxRight = m.boxLeft + width;
        m.boxBottom = 361 * gy;
        m.boxTop = m.boxBottom - height;
    } else if (st.PeriodKind == 2) {
        m.x = (30 + from / 60.0 * 10.0 / 3.0) * gx;
        // The day's date, 潮名, age and 旧暦 stay readable: the line begins
        // under them (or at the present height, where the tide is higher).
        m.top = std::min(SevenDayLabelsBottom * gy, m.y);
    } else {
        return std::nullopt;
    }
    m.areaLeft = std::min(m.x - 90, m.lines.empty() ? m.x : m.boxLeft);
    m.areaRight = std::max(m.x + 90, m.lines.empty() ? m.x : m.boxRight);
    m.areaTop = m.top;
    m.areaBottom = m.bottom + 15;
    return m;
}

void DrawNowMark(const NowMark& m, GraphSurface& s) {
    s.SetDrawMode(DrawMode::Copy);
    s.SetLineStyle(LineStyle::Solid);
    // The line two pixels wide as one band: its two edges fall on whole
    // device pixels at any scale, so it is never two thin lines with a gap.
    s.FilledBox(m.x, m.top, m.x + 15, m.bottom, NowColour);
    s.FilledBox(m.x - 45, m.y - 45, m.x + 60, m.y + 60, NowColour);
    if (m.lines.empty()) return;
    s.FilledBox(m.boxLeft, m.boxTop, m.boxRight, m.boxBottom, BoxColour);
    s.Box(m.boxLeft, m.boxTop, m.boxRight, m.boxBottom, NowColour);
    s.SetFontName(GothicFace);
    s.SetFontSize(NowPoints);
    s.SetBold(false);
    s.SetTextColour(TextColour);
    for (size_t i = 0; i < m.lines.size(); ++i)
        PrintAt(static_cast<int32_t>(m.boxLeft + Pad), static_cast<int32_t>(m.boxTop + Pad + LineHeight * static_cast<double>(i)),
                m.lines[i], s);
}

}  // namespace varnokel
