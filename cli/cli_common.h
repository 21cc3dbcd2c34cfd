// Shared pieces of the command-line tool: finding the data directory and a
// port, reading a date, and writing JSON.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tide_state.h"

namespace varnokel::cli {

// The command line's arguments in UTF-8 and the standard streams readied
// (PrepareStandardStreams); false, after a message, when an argument is not
// text (the program then ends with status 2).
bool CommandLineArguments(int argc, char** argv, std::vector<std::string>& args);

// The folder of the running program (links resolved); empty when the
// system cannot say.
std::filesystem::path ProgramFolder();
// The program's DT directory: beside the program, or in
// <prefix>/share/varnokel for an installed one (ProgramDataHome).
std::string DataDirBesideProgram();

// A port given as a file name in the data directory (13東京.td2), a port
// name (東京), or a path to a .td2 file. Returns the file's path, or
// nothing with a message.
std::optional<std::filesystem::path> FindPort(const std::string& dataDir, const std::string& port, std::string& error);

// "2024-06-21" or "2024/6/21".
bool ParseDate(std::string_view text, int16_t& y, int16_t& m, int16_t& d);

// Whether ports are loaded with their companion files (.tdx): on unless
// --constituents 40 was given.
extern bool UseCompanionFiles;
// Takes "--constituents 40" out of the arguments (anywhere after the
// command); false with a message for another value or a missing one.
bool TakeConstituentsOption(std::vector<std::string>& args, std::string& error);
// How the days' 潮名 are named: by the moon age unless --tide-names lunar
// was given.
extern TideNameRule TideNames;
// Takes "--tide-names moon-age|lunar" out of the arguments (anywhere after
// the command); false with a message naming the option for another value
// or a missing one.
bool TakeTideNamesOption(std::vector<std::string>& args, std::string& error);
// The option as it is handed on to the drawing program: nothing for the
// default.
std::vector<std::string> TideNamesArguments();

// Says on the standard error why a port's companion file was not used
// (nothing when there was no problem).
void TellCompanionProblem(const std::string& problem);

// A state with the constituent tables filled and the port read (with its
// companion file unless --constituents 40); false with a message when the
// file is missing or bad. A companion file that cannot be read is told on
// the standard error and the port loads from its port file alone.
bool LoadStation(TideState& st, const std::filesystem::path& path, std::string& error);
// The places of one's own: read from the file of "--places FILE" (taken out
// of the arguments anywhere after the command), else from the user's own
// myplaces.csv; the command line never writes either.
extern std::string PlacesFileOption;
bool TakePlacesOption(std::vector<std::string>& args, std::string& error);
// A PORT argument as a place of one's own: "place:NAME", or the name of a
// place that is no port's file or name (a port's name means the port). For
// a place, path is its standard port's file and the state shows the place
// (ShowPlace). NotAPlace when the argument is to be taken as a port; Failed
// after saying why on the standard error as "<who>: ..." (a refused line of
// the places file is named with its line number and reason).
enum class PlaceArgument { NotAPlace, Found, Failed };
PlaceArgument FindPlaceArgument(const std::string& who, const std::string& dataDir, const std::string& port,
                                TideState& st, std::filesystem::path& path);
// ', "place": {"reference", "hw_minutes", "lw_minutes", "ratio",
// "mean_level_cm"}' for a place (its mean level as used), nothing for a port.
void AppendPlaceJson(std::string& out, const TideState& st);

// FindPlaceArgument, else FindPort in the data directory beside the
// program, then LoadStation: the port file's path, or nothing after saying
// why on the standard error as "<who>: ..." (the command then ends with
// status 1).
std::optional<std::filesystem::path> LoadPortArgument(const std::string& who, const std::string& port, TideState& st);

// Sets the state up for a date (day, weekday, station with scale, the
// moon at the zone's noon) after
// LoadStation; the station fields stay as loaded.
void SetUpDay(TideState& st, int16_t y, int16_t m, int16_t d);

// Argument parsing shared by the commands.
//
// A whole number in plain decimal digits (no sign, blanks, fraction,
// exponent or trailing text) from min to max; false for anything else,
// however large.
bool ParseWholeNumber(std::string_view text, long min, long max, long& value);
// For the option args[i]: moves i to its value and stores it; false with a
// message ("--step needs a value (MINUTES)") when nothing follows or the
// next argument is an option itself (starts with "--"), or when the value
// is empty ("--scale: an empty value is not one (1, 2, 3 or 4)").
bool TakeOptionValue(const std::vector<std::string>& args, size_t& i, std::string_view meaning, std::string& value,
                     std::string& error);
// A value of an option: a whole number from min to max, else a message
// naming the option ("--step: "1.5" is not a whole number from 1 to 1440").
bool ParseOptionNumber(std::string_view option, std::string_view text, long min, long max, long& value,
                       std::string& error);
// Whether days days from a date (the date itself the first) stay within
// the supported dates (up to 9999-12-31); false with a message if not.
bool DaysFitCalendar(int16_t y, int16_t m, int16_t d, long days, std::string& error);
// An argument or a text of a file as a message quotes it: escaped, and cut
// when long.
std::string Shown(std::string_view text);

// Output: every write, and the final flush and close of the standard
// output, is checked; a message says why output was lost.
bool WriteOut(std::string_view text, std::string& error);
bool CloseOutput(std::string& error);

// Appends text as a JSON string; text that is not well-formed UTF-8 has
// U+FFFD in place of the bad bytes, so the document stays valid.
void AppendJsonString(std::string& out, std::string_view text);
// Appends the shortest text that reads back as v, or null when v is not
// finite.
void AppendJsonNumber(std::string& out, double v);

}  // namespace varnokel::cli
