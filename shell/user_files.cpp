/*
 * Builds the plain Japanese texts shown about the user's own files: a dated suffix for files moved
 * aside, file-layer reasons translated where they match known wording, the start-up notices that
 * use them, and a filter that turns a user's name into a usable file-name piece.
 */
#include "user_files.h"

#include <cstdio>

namespace varnokel {

std::string UnreadSuffix(int year, int month, int day) {
    char buf[32];
    std::snprintf(buf, sizeof buf, ".unread-%04d%02d%02d", year, month, day);
    return buf;
}

std::string FileReasonInJapanese(const std::string& reason) {
    struct Known {
        const char* english;
        const char* japanese;
    };
    static const Known known[] = {
        {"is a directory", "ファイルではなくフォルダです"},
        {"is a FIFO (named pipe)", "ファイルではなく FIFO（名前付きパイプ）です"},
        {"is a character device", "ファイルではなくデバイスです"},
        {"is a block device", "ファイルではなくデバイスです"},
        {"is a socket", "ファイルではなくソケットです"},
        {"is a symbolic link loop", "シンボリックリンクが循環しています"},
        {"is a broken symbolic link", "シンボリックリンクの先がありません"},
        {"is not a regular file", "通常のファイルではありません"},
    };
    // Exact matches only; any other wording falls through to the size pattern.
    for (const Known& k : known)
        if (reason == k.english) return k.japanese;
    // "is N bytes, larger than M bytes"
    unsigned long long size = 0, limit = 0;
    // Both numbers must parse: "is 5000 bytes, larger than 4096 bytes" gives size 5000 and limit
    // 4096; text after the pattern is not checked.
    if (std::sscanf(reason.c_str(), "is %llu bytes, larger than %llu bytes", &size, &limit) == 2)
        return "大きすぎます（" + std::to_string(size) + " バイト、上限 " + std::to_string(limit) + " バイト）";
    return reason;
}

std::string UnreadFilesNotice(const std::vector<UnreadFile>& files, const std::string& suffix) {
    std::string text = "次のファイルを読み込めませんでした。その内容を使わずに起動します。\n";
    for (const UnreadFile& f : files) text += "\n" + f.name + ": " + FileReasonInJapanese(f.reason);
    text += "\n\n読み込めなかったファイルは消さずに、終了時に「";
    // Names are joined with closing and opening brackets between them, each with the suffix
    // appended.
    for (size_t i = 0; i < files.size(); ++i) text += (i ? "」「" : "") + files[i].name + suffix;
    text += "」という名前で残し、新しい内容を保存します。";
    return text;
}

std::string FileNamePiece(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // Bytes from 0x80 up are kept, so multibyte UTF-8 passes through; "a/b:c" becomes "a_b_c"
        // with the same length.
        out += u < 0x20 || u == 0x7F || std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos ? '_' : c;
    }
    return out;
}

std::string SettingsNotKeptNotice(const std::string& folder, const std::string& reason) {
    return "設定を保存するフォルダに書き込めません。この実行で変えた設定、場所の一覧とショートカットは保存されません。\n\n" +
           folder + "\n" + FileReasonInJapanese(reason);
}

}  // namespace varnokel
