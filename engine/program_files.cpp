/*
 * Finds the folder holding the shipped data for a program folder, and decides whether settings sit
 * beside the program. Both go through Normal, which cleans a UTF-8 path lexically so that the "DT"
 * checks and the final comparison do not depend on dots or a trailing separator.
 */
#include "program_files.h"
#include "platform.h"

#include <filesystem>
#include <system_error>

namespace varnokel {

namespace fs = std::filesystem;

namespace {

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// The path without "." and "..", and without a trailing separator.
fs::path Normal(const std::string& dir) {
    fs::path p = PathFromUtf8(dir).lexically_normal();
    // A path ending in a separator, such as "/opt/v/", has an empty filename and becomes "/opt/v";
    // a bare root such as "/" is kept.
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

}  // namespace

std::string ProgramDataHome(const std::string& programDir) {
    const fs::path dir = Normal(programDir);
    if (IsDirectory(dir / "DT")) return Utf8FromPath(dir);
    const fs::path shared = (dir / ".." / ".." / "share" / "varnokel").lexically_normal();
    if (IsDirectory(shared / "DT")) return Utf8FromPath(Normal(Utf8FromPath(shared)));
    return Utf8FromPath(dir);
}

bool SettingsBesideProgram(const std::string& programDir, const std::string& dataHome, bool programDirWritable) {
    if (!programDirWritable) return false;
    const fs::path dir = Normal(programDir);
    if (!dir.is_absolute()) return false;
    if (IsSystemProgramFolder(dir)) return false;
    // Both sides are normalised, so "D:/Varnokel/" and "D:/Varnokel" compare equal.
    return Normal(dataHome) == dir;
}

}  // namespace varnokel
