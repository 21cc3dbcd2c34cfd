// Shared pieces of the view tests: the fixture port set up for a date, and
// recording targets.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "recording_surface.h"
#include "views.h"

namespace varnokel::test {

inline constexpr const char* FixturePort = "13東京.td2";

// Twips of a graph unit (15 on screen and on paper).
inline constexpr double U = 15;

struct Recorded {
    RecordingSurface graph{GothicFace, 9.75};
    RecordingSurface moon;
    RecordingSurface table{GothicFace, 9.75};
    RecordingSurface printer;
    OneDayPanels panels;
    std::vector<std::string> messages;
    ViewTargets targets;
    Recorded() {
        targets.graph = &graph;
        targets.moon = &moon;
        targets.table = &table;
        targets.printer = &printer;
        targets.panels = &panels;
        targets.showMessage = [this](const std::string& m) { messages.push_back(m); };
    }
    void Reset() {
        graph.Reset();
        moon.Reset();
        table.Reset();
        printer.Reset();
    }
};

inline TideState FixtureState(int16_t period, bool bars = true) {
    TideState st;
    InitTideState(st);
    st.DataDir = VARNOKEL_VIEWS_TEST_DATA;
    st.PortFile = FixturePort;
    st.PeriodKind = period;
    st.BarGraph = bars;
    return st;
}

inline DateFields Date(int y, int m, int d) { return {std::to_string(y), std::to_string(m), std::to_string(d)}; }

// The text operations drawn at a position (twips), or none.
inline std::vector<DrawOp> TextsAt(const RecordingSurface& s, double x, double y) {
    std::vector<DrawOp> out;
    for (const auto& op : s.Ops())
        if (op.kind == DrawOp::Text && std::abs(op.x1 - x) < 1e-6 && std::abs(op.y1 - y) < 1e-6) out.push_back(op);
    return out;
}

}  // namespace varnokel::test
