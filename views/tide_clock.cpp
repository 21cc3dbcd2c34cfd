/*
 * Works out a snapshot of the tide at one UTC moment for a port: the present height, a curve six
 * hours either side, rising or falling, and the next high or low water. It then either joins that
 * snapshot into tooltip text or draws it on a graph surface. ComputeTideClock copies the state and
 * sets up the present's day on the copy. It samples TideHeight and scans up to three days of
 * turning rows to find the next water. The TideClock it returns is the only input TideClockTip and
 * DrawTideClock read, and no other state is shared between them.
 */
#include "tide_clock.h"

#include <algorithm>
#include <cmath>

#include "format.h"
#include "tide.h"
#include "tide_tables.h"

namespace varnokel {

namespace {
constexpr uint32_t NowColour = 0xFF6600;   // as the present's line on the graph
constexpr uint32_t CurveColour = 0x0000AA;
constexpr uint32_t SeaColour = 0xD4E6F1;
constexpr uint32_t GridColour = 0xDDDDFF;
constexpr uint32_t FrameColour = 0xA0A0FF;
constexpr uint32_t WaterColour = 0xFF0000;
// At 20 twips a point, 9-point text needs the 180-twip line height below.
constexpr double Points = 9;
constexpr double LineHeight = 180;  // twips a text line
constexpr double Pad = 60;

std::string Height(double cm) { return FormatNumber(cm, "##0") + "cm"; }
}  // namespace

// Without a loaded port this returns nothing, and the caller's state is never changed because all
// set-up happens on copies.
std::optional<TideClock> ComputeTideClock(const TideState& station, int64_t utcSeconds) {
    if (!station.StationLoaded) return std::nullopt;
    TideState st = station;
    // The station set-up gives the zone; the present's day is then set up
    // as the one-day view sets it up.
    SetUpOneDay(st, ZoneNow(utcSeconds, 0).date);
    TideClock c;
    // ZoneHours is read only after the first set-up, and the zone date can differ from the UTC
    // date. For example, 1718982600 is 15:10 on 21 June UTC but 00:10 on 22 June in JST, hence the
    // second set-up.
    c.now = ZoneNow(utcSeconds, st.ZoneHours);
    SetUpOneDay(st, c.now.date);
    c.place = st.Place.active ? st.Place.name : st.StationName;
    c.height = TideHeight(st, c.now.minute / 60.0);
    // With a span of 360 and a step of 5 this gives 145 samples. The middle one reuses height so
    // it matches exactly, and minutes before 0 or past 1440 still go to this same day's set-up.
    for (int m = -ClockSpanMinutes; m <= ClockSpanMinutes; m += ClockStepMinutes)
        c.curve.push_back(m == 0 ? c.height : TideHeight(st, (c.now.minute + m) / 60.0));

    // The next water after the present's minute: the day's table, else the
    // next day's.
    for (int offset = 0; offset <= 2 && c.minutesToNext < 0; ++offset) {
        TideState day = st;
        // Offset 0 reuses st as it is; later days set up a copy, so st stays on the present's day
        // for the TideHeight call below.
        if (offset > 0) SetUpOneDay(day, AddDaysTo(c.now.date, offset));
        const DayScan scan = ScanDay(day);
        for (const TurningRow& row : scan.rows) {
            const int at = offset * 1440 + ShownMinute(row.time);
            if (at <= c.now.minute) continue;
            c.nextHigh = IsHighWater(scan, row);
            c.nextTime = row.time + 24.0 * offset;
            c.nextHeight = row.height;
            c.minutesToNext = at - c.now.minute;
            break;
        }
    }
    // A water that has been found decides rising. Without one, the height one minute ahead is
    // compared with the present height.
    c.rising = c.minutesToNext >= 0 ? c.nextHigh : TideHeight(st, (c.now.minute + 1) / 60.0) > c.height;
    c.lines = NowTexts(c.now.minute, c.height, c.rising, c.minutesToNext);
    if (c.minutesToNext >= 0) {
        const int at = c.now.minute + c.minutesToNext;
        // For example, now 23:50 (1430) with 60 minutes to go gives 1490, which is day 1 at minute
        // 50: "翌日0:50".
        const int day = at / 1440, minute = at % 1440;
        const char* prefix = day == 0 ? "" : day == 1 ? "翌日" : "翌々日";
        c.lines.push_back(std::string("次の") + (c.nextHigh ? "満潮 " : "干潮 ") + prefix + std::to_string(minute / 60) +
                          ":" + FormatNumber(minute % 60, "00") + "  " + Height(c.nextHeight));
    }
    return c;
}

std::string TideClockTip(const TideClock& clock) {
    std::string tip = clock.place;
    // An empty place name starts the tip straight with the first line, with no leading newline.
    for (const std::string& line : clock.lines) tip += (tip.empty() ? "" : "\n") + line;
    return tip;
}

// The texts are drawn first with the place in bold. If there are fewer than two samples or too
// little room, the picture stops after the texts.
void DrawTideClock(const TideClock& c, double width, double height, GraphSurface& s) {
    s.Clear();
    s.SetDrawMode(DrawMode::Copy);
    s.SetLineStyle(LineStyle::Solid);
    s.SetFontName(GothicFace);
    s.SetFontSize(Points);
    s.SetTextColour(WindowTextColour);
    std::vector<std::string> texts{c.place};
    texts.insert(texts.end(), c.lines.begin(), c.lines.end());
    for (size_t i = 0; i < texts.size(); ++i) {
        s.SetBold(i == 0);
        PrintAt(static_cast<int32_t>(Pad), static_cast<int32_t>(Pad + LineHeight * static_cast<double>(i)), texts[i], s);
    }
    s.SetBold(false);
    if (c.curve.size() < 2) return;

    // The heights' range, with a margin, and grid lines at a round step.
    const auto [lowIt, highIt] = std::minmax_element(c.curve.begin(), c.curve.end());
    // The margin is at least 5 cm or a tenth of the range. The step is the first candidate giving
    // at most five intervals; for example, heights 100 to 200 give lo 90 and hi 210, where 120/20
    // = 6 is too many but 120/50 fits, so levels fall at 100, 150 and 200.
    const double margin = std::max(5.0, (*highIt - *lowIt) * 0.1);
    const double lo = *lowIt - margin, hi = *highIt + margin;
    double step = 500;
    for (double candidate : {5.0, 10.0, 20.0, 50.0, 100.0, 200.0})
        if ((hi - lo) / candidate <= 5) {
            step = candidate;
            break;
        }
    // The widest level label sets the left margin, so every label fits left of the plot.
    double labelWidth = 0;
    std::vector<double> levels;
    for (double v = std::ceil(lo / step) * step; v <= hi; v += step) {
        levels.push_back(v);
        labelWidth = std::max(labelWidth, s.TextWidth(FormatNumber(v, "##0")));
    }
    // Top sits under every text line, and bottom leaves one line for the hour labels.
    const double top = Pad + LineHeight * static_cast<double>(texts.size()) + Pad;
    const double bottom = height - Pad - LineHeight;
    // Room at the right for half an hour's label at the edge.
    const double left = Pad + labelWidth + Pad, right = width - Pad - s.TextWidth("00") / 2;
    if (bottom - top < 300 || right - left < 600) return;  // room for the texts only
    // yOf puts lo at the bottom and hi at the top. xOf maps minutes 0 to 720 from the start of the
    // span onto left to right.
    auto yOf = [&](double h) { return bottom - (h - lo) / (hi - lo) * (bottom - top); };
    const double span = 2.0 * ClockSpanMinutes;
    auto xOf = [&](double minutesFromStart) { return left + minutesFromStart / span * (right - left); };

    for (double v : levels) {
        const double y = yOf(v);
        s.Line(left, y, right, y, GridColour);
        const std::string label = FormatNumber(v, "##0");
        PrintAt(static_cast<int32_t>(left - Pad - s.TextWidth(label)), static_cast<int32_t>(y - LineHeight / 2), label, s);
    }
    // Whole hours of the zone: a line each, labelled as far apart as
    // their labels allow.
    const double hourWidth = (right - left) * 60 / span;
    // Hour labels go on every hour when an hour is at least 360 twips wide, on every second hour
    // from 180 twips, and otherwise on every third hour.
    const int every = hourWidth >= 360 ? 1 : hourWidth >= 180 ? 2 : 3;
    // clock can be negative or at least 1440. C++ % keeps the dividend's sign, so −30 becomes 30
    // (not a whole hour) and −60 gives hour 23.
    for (int m = 0; m <= static_cast<int>(span); ++m) {
        const int clock = c.now.minute - ClockSpanMinutes + m;
        if (((clock % 60) + 60) % 60 != 0) continue;
        const double x = xOf(m);
        s.Line(x, top, x, bottom, GridColour);
        const int hour = ((clock / 60) % 24 + 24) % 24;
        if (hour % every != 0) continue;
        const std::string label = std::to_string(hour);
        PrintAt(static_cast<int32_t>(x - s.TextWidth(label) / 2), static_cast<int32_t>(bottom + 15), label, s);
    }

    // The sea under the curve, then the curve.
    std::vector<double> xy;
    // Sample i sits at span × i / n, so the middle sample lands exactly on the present's x. The
    // last two corners close the sea polygon along the bottom.
    const double n = static_cast<double>(c.curve.size() - 1);
    for (size_t i = 0; i < c.curve.size(); ++i) {
        xy.push_back(xOf(span * static_cast<double>(i) / n));
        xy.push_back(yOf(c.curve[i]));
    }
    xy.insert(xy.end(), {right, bottom, left, bottom});
    s.Polygon(xy.data(), xy.size() / 2, SeaColour, NoColour);
    for (size_t i = 1; i < c.curve.size(); ++i) s.Line(xy[2 * i - 2], xy[2 * i - 1], xy[2 * i], xy[2 * i + 1], CurveColour);
    s.Box(left, top, right, bottom, FrameColour);

    // The next water when it is on the curve, and the present.
    if (c.minutesToNext >= 0 && c.minutesToNext <= ClockSpanMinutes) {
        const double x = xOf(ClockSpanMinutes + c.minutesToNext), y = yOf(c.nextHeight);
        s.FilledBox(x - 30, y - 30, x + 45, y + 45, WaterColour);
    }
    // The present's line is 15 twips wide down the whole plot, and a larger square marks the
    // present height on the curve.
    const double x = xOf(ClockSpanMinutes), y = yOf(c.height);
    s.FilledBox(x, top, x + 15, bottom, NowColour);
    s.FilledBox(x - 45, y - 45, x + 60, y + 60, NowColour);
}

}  // namespace varnokel
