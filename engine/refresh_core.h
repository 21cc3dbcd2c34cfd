// The engine's half of a refresh: date check, day set-up, port file and
// station set-up. The moon data and the drawing follow in the callers.
#pragma once

#include <string>
#include <string_view>

#include "portfile.h"
#include "tide_state.h"

namespace varnokel {

// Reads three date field texts (digits only, optional blanks around) into
// a valid calendar date; false for anything else.
bool ParseDateFields(std::string_view year, std::string_view month, std::string_view day, int16_t& y,
                     int16_t& m, int16_t& d);

enum class SetUpResult { Done, BadDate, NoPort };

// Validates the date, sets Year/Month/Day, clears the highlight, sets the
// day up and the weekday, reads the port file and sets the station up with
// its scale. A bad date changes nothing. A missing or unreadable port file
// leaves the day set up for the new date and the station as it was;
// SetUpComplete is then false until a later set-up succeeds, so no drawing
// mixes the new date with the old station's local arguments.
SetUpResult SetUpShownDate(TideState& st, std::string_view year, std::string_view month, std::string_view day,
                           PortLoadResult* load = nullptr);

}  // namespace varnokel
