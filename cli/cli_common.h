// Shared pieces of the command-line tool: finding the data directory and a
// port, reading a date, and writing JSON.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "tide_state.h"

namespace varnokel::cli {

// The DT directory beside the program.
std::string DataDirBesideProgram();

// A port given as a file name in the data directory (13東京.td2), a port
// name (東京), or a path to a .td2 file. Returns the file's path, or
// nothing with a message.
std::optional<std::filesystem::path> FindPort(const std::string& dataDir, const std::string& port, std::string& error);

// "2024-06-21" or "2024/6/21".
bool ParseDate(std::string_view text, int16_t& y, int16_t& m, int16_t& d);

// A state with the constituent tables filled and the port read; false with a
// message when the file is missing or bad.
bool LoadStation(TideState& st, const std::filesystem::path& path, std::string& error);

// Sets the state up for a date (day, weekday, station with scale, the
// moon at the zone's noon) after
// LoadStation; the station fields stay as loaded.
void SetUpDay(TideState& st, int16_t y, int16_t m, int16_t d);

std::string JsonString(std::string_view s);
std::string JsonNumber(double v);

}  // namespace varnokel::cli
