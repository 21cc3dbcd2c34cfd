// varnokel-cli: the tide tables and pictures of the program on the command line.
//
// The tables (table, heights, export) need no Qt; the drawing commands
// (render, month-table) live in the program varnokel-draw beside this one,
// which takes over this process for them. So a table run loads no Qt or ICU
// library at all.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "cli_common.h"
#include "format.h"
#include "platform.h"

namespace varnokel::cli {
int RunTable(const std::vector<std::string>& args);
int RunHeights(const std::vector<std::string>& args);
int RunExport(const std::vector<std::string>& args);
int RunLows(const std::vector<std::string>& args);
int RunCalibrate(const std::vector<std::string>& args);
int RunWindows(const std::vector<std::string>& args);
int RunNear(const std::vector<std::string>& args);
}  // namespace varnokel::cli

namespace {

#ifdef VARNOKEL_HAVE_RENDER
// Hands the command line to the drawing program beside this one; returns
// only when it cannot be started.
int RunDrawing(const std::string& cmd, const std::vector<std::string>& args) {
    // When ProgramFolder is empty, the path is just "varnokel-draw".
    const std::string program = varnokel::Utf8FromPath(varnokel::cli::ProgramFolder() / "varnokel-draw");
    // The first element is the program itself, followed by the command and the arguments left
    // after it.
    std::vector<std::string> all{program, cmd};
    all.insert(all.end(), args.begin(), args.end());
    // Options taken here go on to the drawing program as well.
    if (!varnokel::cli::UseCompanionFiles) {
        all.push_back("--constituents");
        all.push_back("40");
    }
    for (const std::string& a : varnokel::cli::TideNamesArguments()) all.push_back(a);
    if (!varnokel::cli::PlacesFileOption.empty()) {
        all.push_back("--places");
        all.push_back(varnokel::cli::PlacesFileOption);
    }
    std::string why;
    // A negative status means the program could not be started, and why says the reason; any other
    // status is returned as this command's.
    const int status = varnokel::RunProgramInstead(program, all, why);
    if (status >= 0) return status;
    std::fprintf(stderr, "varnokel-cli %s: cannot start the drawing program %s: %s\n", cmd.c_str(),
                 varnokel::EscapedPath(program).c_str(), why.c_str());
    return 1;
}
#endif
// The drawing commands are listed only when the build has VARNOKEL_HAVE_RENDER, which matches what
// Run hands on.
void Usage(FILE* out) {
    std::fputs(
        "usage:\n"
        "  varnokel-cli table PORT DATE [DAYS] [--json] [--marks] [--level CM]\n"
        "      high (満潮) and low (干潮) waters, sun and moon of DAYS days from DATE;\n"
        "      with --json each tide has \"kind\": \"high\" or \"low\"; --marks adds\n"
        "      上げ三分/七分, 下げ三分/七分, 潮止まり and the fastest hours, --level the\n"
        "      times the tide crosses CM and the hours below and above it\n"
        "  varnokel-cli heights PORT DATE [DAYS] [--step MINUTES]\n"
        "      tide heights as JSON, every MINUTES (default 20) from 0 h of DATE\n"
        "  varnokel-cli export PORT FROM TO --format csv|ics [--out FILE]\n"
        "      high and low waters, sun and moon from FROM to TO as CSV (last column\n"
        "      祝日, the national holiday) or iCalendar (UIDs from the date, H1/L1.. and\n"
        "      a hash of the port file name: an event keeps its UID when exported again)\n"
        "  varnokel-cli lows PORT FROM [--months N] [--below CM] [--daylight] [--days-off] [--json|--csv]\n"
        "      the low waters at or below CM (default 30) over N months (default 1);\n"
        "      --csv writes the list as the window's 干潮の良い日を探す saves it (the window\n"
        "      starts with 3 months and daylight only: --months 3 --daylight)\n"
        "  varnokel-cli calibrate PORT OBS.csv [--json]\n"
        "      a place's 満潮時差, 干潮時差, 潮高比 and 平均水面 from observed waters\n"
        "      (OBS.csv: 日付,時刻,種類,潮位 — YYYY-MM-DD, H:MM, 満潮 or 干潮, cm or blank),\n"
        "      each observation's residual, and the line for myplaces.csv\n"
        "  varnokel-cli windows PORT FROM --below CM|--above CM [--months N] [--hours H]\n"
        "                      [--daylight] [--days-off] [--json|--csv]\n"
        "      the spans in which the tide stays at or below (above) CM for at least H\n"
        "      hours (default 0: any) over N months (default 1)\n"
        "  varnokel-cli near LAT LON [--count N] [--json]\n"
        "      the N (default 5) ports nearest to a point in decimal degrees (north and\n"
        "      east positive): distance (km, on a sphere of radius 6371 km) and bearing\n"
        "      from the point (degrees from north, and its name: 北, 北北東, …)\n"
#ifdef VARNOKEL_HAVE_RENDER
        "  varnokel-cli render PORT DATE --period 1|7|42 [--line] [--scale 1|2|3|4]\n"
        "                     [--now YYYY-MM-DDTHH:MM] [--marks] [--level CM] --out FILE.png|FILE.pdf\n"
        "      the view as the screen shows it (PNG, at --scale device pixels a pixel)\n"
        "      or as it is printed (PDF); --now marks that moment (the port's zone\n"
        "      time) on the one-day or seven-day picture; --marks draws the anglers'\n"
        "      marks (潮止まり, the fastest hours, 上3/上7/下3/下7), --level CM a level\n"
        "  varnokel-cli month-table PORT YYYY-MM [--months N] --out FILE.pdf|FILE.png\n"
        "      the monthly tide table, one page a month\n"
        "  varnokel-cli map --out FILE.png|FILE.pdf [--around LAT LON --km R] [--scale 1|2|3|4]\n"
        "      the map of the ports (all of Japan, or R km around a point, which is\n"
        "      marked and joined to its five nearest ports)\n"
#endif
        "PORT is a port file name in the DT directory beside the program (13東京.td2),\n"
        "a port name (東京), a name the window's port search takes (tokyo, とうきょう,\n"
        "ﾄｳｷｮｳ, a part of a name, a prefecture; one whose name or reading is the text\n"
        "wins, and a text several ports match is refused, naming them) or a path to a\n"
        ".td2 file, or a place of one's own (its name, or place:NAME; a port's name\n"
        "means the port) from myplaces.csv beside the settings or --places FILE;\n"
        "DATE is YYYY-MM-DD.\n"
        "A port's companion file (13東京.tdx beside 13東京.td2) adds its constituents and\n"
        "nodal convention; --constituents 40 (with any command) ignores it.\n"
        "--tide-names moon-age|lunar (with any command) names the days' 潮名 by the\n"
        "moon age (the default) or by the day of the old-calendar (旧暦) month.\n",
        out);
}

// The three global options are taken out first, wherever they stand, so they may also come before
// the command, which is whatever is first afterwards. The || chain stops at the first failure, so
// only one message is printed.
int Run(std::vector<std::string> args) {
    std::string error;
    if (!varnokel::cli::TakeConstituentsOption(args, error) || !varnokel::cli::TakeTideNamesOption(args, error) ||
        !varnokel::cli::TakePlacesOption(args, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 2;
    }
    // With no arguments, the usage goes to the standard error with status 2. With -h or --help, it
    // goes to the standard output with status 0. Help is recognised only in the first place.
    if (args.empty() || args[0] == "-h" || args[0] == "--help") {
        Usage(args.empty() ? stderr : stdout);
        return args.empty() ? 2 : 0;
    }
    std::string cmd = args[0];
    args.erase(args.begin());
    // Each command gets the arguments without its own name.
    if (cmd == "table") return varnokel::cli::RunTable(args);
    if (cmd == "heights") return varnokel::cli::RunHeights(args);
    if (cmd == "export") return varnokel::cli::RunExport(args);
    if (cmd == "lows") return varnokel::cli::RunLows(args);
    if (cmd == "calibrate") return varnokel::cli::RunCalibrate(args);
    if (cmd == "windows") return varnokel::cli::RunWindows(args);
    if (cmd == "near") return varnokel::cli::RunNear(args);
#ifdef VARNOKEL_HAVE_RENDER
    if (cmd == "render" || cmd == "month-table" || cmd == "map") return RunDrawing(cmd, args);
#endif
    // Without the render build, render, month-table and map also end here.
    std::fprintf(stderr, "varnokel-cli: unknown command %s\n", varnokel::cli::Shown(cmd).c_str());
    Usage(stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args;
    // A command line that is not valid text ends with status 2 before any command runs.
    if (!varnokel::cli::CommandLineArguments(argc, argv, args)) return 2;
    const int rc = Run(std::move(args));
    // Output that did not reach its file is a failure, whatever the command
    // thought. (A command that failed has said why already.)
    std::string error;
    // CloseOutput runs after every command, even one that failed, but its error only changes a
    // successful status to 1; a failing command's status stays as it is.
    if (!varnokel::cli::CloseOutput(error) && rc == 0) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 1;
    }
    return rc;
}
