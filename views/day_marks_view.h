// The anglers' marks and a level of one's own on the graphs: on the
// one-day view, 潮止まり and the fastest hours as light bands under the
// curve (the fastest with its rate), a labelled tick at each 上げ三分 …
// 下げ七分 mark, the level as a dashed line and the day's spans below it
// listed in the graph's lower left; on the seven-day view the ticks and the
// level line only. Each draws nothing while its setting is off
// (st.AnglersMarks, st.OwnLevel), so that the views stay as they were.
#pragma once

#include "graph_surface.h"
#include "tide_state.h"

namespace varnokel {

// The one-day bands: drawn over the background before the grid and the curve.
void DrawOneDayMarkBands(const TideState& st, GraphSurface& s, double scale);
// The one-day ticks, rates, level line and the level's spans: drawn last.
void DrawOneDayMarks(const TideState& st, GraphSurface& s, double scale);
// The seven-day ticks and level line over the week from st's day (the
// curve's own heights: the first day's set-up).
void DrawSevenDayMarks(const TideState& st, GraphSurface& s, double scale);

}  // namespace varnokel
