// What the window says in the graph area and in its message boxes, in
// Japanese. (The command-line tool keeps its English messages.)
#pragma once

#include <string>
#include <vector>

#include "platform.h"
#include "portfile.h"

namespace varnokel {

// The help of the 潮名 menu's two rules (shown as each item's tip).
inline constexpr const char* TideNameRuleHelp =
    "月齢からと旧暦からの潮名は、月齢や旧暦の日が区切りに当たる日だけ違い、ほかの日は同じです";

// The graph area before any port is chosen.
inline constexpr const char* ChoosePortText = "場所メニューから港を選んでください";

// The message when the data folder holds no port file, naming the folder
// that was searched.
std::string NoPortFilesMessage(const std::string& dataDir);

// The lines the graph area shows when the chosen port cannot be loaded: a
// Japanese sentence saying what is wrong with which file, then the exact
// fault in the file (the same words the command-line tool uses). When the
// data folder itself is missing, the lines say so and name it.
std::vector<std::string> PortProblemLines(const PortLoadResult& load, const std::string& portFile,
                                          const std::string& dataDir);

// The window's sentence for a file it could not write, wholly in Japanese:
// 「PATH」を書き込めません（アクセスが拒否されました）. The command-line
// tools keep their English message with the system's reason.
std::string WriteFailureMessage(const std::string& path, WriteFailure failure);
// The reason alone (アクセスが拒否されました …); empty for Other and None.
std::string WriteFailureReason(WriteFailure failure);
// The same for a file the program could not move out of the way before
// writing its replacement.
std::string MoveAsideFailureMessage(const std::string& path);

// The settings folder's lock names a copy on another computer (one that
// shares the folder, or this one under an earlier name): the message names
// that computer, its process and the lock file, and says how to go on; the
// question before the lock is taken over.
inline constexpr const char* TakeOverLockButton = "ロックを引き継ぐ...";
inline constexpr const char* QuitButton = "終了";
std::string OtherComputerLockMessage(const std::string& host, long long pid, const std::string& lockPath);
std::string TakeOverLockQuestion(const std::string& host);

// The title of the dialog of 月間潮汐表の印刷, naming what it prints:
// "月間潮汐表の印刷 ― 東京　2024年6月から1か月". Without a port or a
// valid month, the command's name alone.
std::string MonthPrintTitle(const std::string& portName, int year, int month, int months);

}  // namespace varnokel
