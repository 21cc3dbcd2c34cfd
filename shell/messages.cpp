/*
 * Builds the window's Japanese texts for the graph area and message boxes. Every path goes through
 * EscapedPath before being inserted, and a host name goes through EscapedText. PortProblemLines
 * turns a port load result into a sentence line and a detail line, and WriteFailureMessage adds
 * the reason from WriteFailureReason in parentheses only when there is one.
 */
#include "messages.h"

#include "format.h"
#include "platform.h"

namespace varnokel {

std::string NoPortFilesMessage(const std::string& dataDir) {
    return std::string("港のデ－タファイルが、見つかりません ") + "\n\n探したフォルダ：" + EscapedPath(dataDir);
}

std::vector<std::string> PortProblemLines(const PortLoadResult& load, const std::string& portFile,
                                          const std::string& dataDir) {
    // Trailing spaces are dropped from the file name before quoting, so "NAME  " shows as 「NAME」.
    std::string name = portFile;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const std::string quoted = "「" + EscapedPath(name) + "」";
    switch (load.status) {
        case PortLoadStatus::Loaded: return {};
        case PortLoadStatus::NoPort: return {ChoosePortText};
        // When the data folder itself is not a directory, the folder is reported instead of the
        // file.
        case PortLoadStatus::Missing:
            if (KindOfFile(dataDir, true) != FileKind::Directory)
                return {"港のデータフォルダが見つかりません。", "探したフォルダ：" + EscapedPath(dataDir)};
            return {"港のデータファイル" + quoted + "が見つかりません。", "探したフォルダ：" + EscapedPath(dataDir)};
        case PortLoadStatus::Unreadable:
            return {"港のデータファイル" + quoted + "を開けません。", "理由：" + load.message};
        case PortLoadStatus::Bad:
            return {"港のデータファイル" + quoted + "の内容が正しくありません。", "理由：" + load.message};
    }
    // A status value outside the cases gives no lines, the same as Loaded.
    return {};
}

std::string WriteFailureReason(WriteFailure failure) {
    switch (failure) {
        case WriteFailure::None:
        // None and Other give an empty reason, so WriteFailureMessage then leaves out the
        // parentheses.
        case WriteFailure::Other: return {};
        case WriteFailure::AccessDenied: return "アクセスが拒否されました";
        case WriteFailure::HeldOpen: return "ほかのプログラムがこのファイルを開いています";
        case WriteFailure::IsFolder: return "同じ名前のフォルダがあります";
        case WriteFailure::ReservedName: return "Windows が予約している名前です";
        case WriteFailure::FolderMissing: return "保存先のフォルダがありません";
        case WriteFailure::DiskFull: return "ディスクの空きが足りません";
        case WriteFailure::UntrustedLink: return "ほかのユーザーのリンク、またはほかのユーザーが書き込めるフォルダのリンクです";
    }
    return {};
}

std::string WriteFailureMessage(const std::string& path, WriteFailure failure) {
    const std::string reason = WriteFailureReason(failure);
    // With AccessDenied the reason is appended in full-width parentheses after 書き込めません; with Other
    // the sentence ends at 書き込めません.
    return "「" + EscapedPath(path) + "」を書き込めません" + (reason.empty() ? "" : "（" + reason + "）");
}

std::string MoveAsideFailureMessage(const std::string& path) {
    return "読めなかった「" + EscapedPath(path) + "」を別の名前に移せません";
}

std::string OtherComputerLockMessage(const std::string& host, long long pid, const std::string& lockPath) {
    // The host is escaped the same way here and in TakeOverLockQuestion, so both texts name the
    // computer identically.
    return "Varnokel はすでに起動しています。\n\n別のコンピュータ「" + EscapedText(host, 64) + "」の Varnokel（プロセス番号 " +
           std::to_string(pid) + "）がこの設定フォルダを使っています。\nロックファイル：" + EscapedPath(lockPath) +
           "\n\nそのコンピュータで Varnokel が動いていなければ（コンピュータの名前が変わった、そこで異常終了したなど）、"
           "「" + TakeOverLockButton + "」で起動できます。このロックファイルを削除してから起動しても構いません。";
}

std::string TakeOverLockQuestion(const std::string& host) {
    return "コンピュータ「" + EscapedText(host, 64) +
           "」で Varnokel が動いていないことを確かめましたか？\n動いているのに引き継ぐと、設定と登録地点が互いに上書きされます。"
           "\n\nロックを引き継いで起動しますか？";
}

std::string MonthPrintTitle(const std::string& portName, int year, int month, int months) {
    const std::string command = "月間潮汐表の印刷";
    // An empty port name, a year below 1, a month outside 1 to 12 or a count below 1 gives the
    // bare command, e.g. month 13 or months 0.
    if (portName.empty() || year < 1 || month < 1 || month > 12 || months < 1) return command;
    return command + " ― " + portName + "　" + std::to_string(year) + "年" + std::to_string(month) + "月から" +
           std::to_string(months) + "か月";
}

}  // namespace varnokel
