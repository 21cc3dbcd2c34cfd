// varnokel-draw: the drawing commands of varnokel-cli (render, month-table),
// the only ones that need Qt. varnokel-cli starts it in its own place with
// the same arguments, so messages and exit statuses are those of
// varnokel-cli.
#include <cstdio>
#include <string>
#include <vector>

#include "cli_common.h"
#include "platform.h"

namespace varnokel::cli {
int RunRender(const std::vector<std::string>& args);
int RunMonthTable(const std::vector<std::string>& args);
int RunMap(const std::vector<std::string>& args);
}  // namespace varnokel::cli

int main(int argc, char** argv) {
    std::vector<std::string> args;
    if (!varnokel::cli::CommandLineArguments(argc, argv, args)) return 2;
    const std::string cmd = args.empty() ? std::string() : args.front();
    if (!args.empty()) args.erase(args.begin());
    std::string error;
    if (!varnokel::cli::TakeConstituentsOption(args, error)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 2;
    }
    std::string optionError;
    if (!varnokel::cli::TakeTideNamesOption(args, optionError) || !varnokel::cli::TakePlacesOption(args, optionError)) {
        std::fprintf(stderr, "varnokel-cli: %s\n", optionError.c_str());
        return 2;
    }
    int rc;
    if (cmd == "render") {
        rc = varnokel::cli::RunRender(args);
    } else if (cmd == "month-table") {
        rc = varnokel::cli::RunMonthTable(args);
    } else if (cmd == "map") {
        rc = varnokel::cli::RunMap(args);
    } else {
        std::fputs("varnokel-draw: run through varnokel-cli (render, month-table, map)\n", stderr);
        return 2;
    }
    // As in varnokel-cli: output that did not reach its file is a failure.
    if (!varnokel::cli::CloseOutput(error) && rc == 0) {
        std::fprintf(stderr, "varnokel-cli: %s\n", error.c_str());
        return 1;
    }
    return rc;
}
