#include "program_files.h"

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
    fs::path p = fs::path(dir).lexically_normal();
    if (!p.has_filename() && p.has_parent_path() && p != p.root_path()) p = p.parent_path();
    return p;
}

bool IsUnder(const fs::path& p, const fs::path& top) {
    auto pi = p.begin();
    for (auto ti = top.begin(); ti != top.end(); ++ti, ++pi)
        if (pi == p.end() || *pi != *ti) return false;
    return true;
}

}  // namespace

std::string RunningProgramDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe.parent_path().string();
}

std::string ProgramDataHome(const std::string& programDir) {
    const fs::path dir = Normal(programDir);
    if (IsDirectory(dir / "DT")) return dir.string();
    const fs::path shared = (dir / ".." / ".." / "share" / "varnokel").lexically_normal();
    if (IsDirectory(shared / "DT")) return Normal(shared.string()).string();
    return dir.string();
}

bool SettingsBesideProgram(const std::string& programDir, const std::string& dataHome, bool programDirWritable) {
    if (!programDirWritable) return false;
    const fs::path dir = Normal(programDir);
    if (!dir.is_absolute()) return false;
    if (IsUnder(dir, "/usr") || IsUnder(dir, "/opt")) return false;
    return Normal(dataHome) == dir;
}

}  // namespace varnokel
