// What the window says about the user's own files when they cannot be read
// or kept: plain texts, so that they can be checked without a window.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace varnokel {

// A file of the user's that was there but could not be read at start.
struct UnreadFile {
    std::string name;    // "VARNOK.INI", "shortcut.dat"
    std::string reason;  // as the file layer gives it ("is a directory" …)
};

// The name a file that could not be read is moved aside to before a new one
// is written in its place: ".unread-" and the date, "VARNOK.INI.unread-20261213".
std::string UnreadSuffix(int year, int month, int day);

// A reason of the file layer in Japanese, for the window ("is a directory"
// → "フォルダです"); a system message is kept as it is.
std::string FileReasonInJapanese(const std::string& reason);

// The one message at start about files that were not read: which, why, and
// what becomes of them at the close.
std::string UnreadFilesNotice(const std::vector<UnreadFile>& files, const std::string& suffix);

// A piece of a file name the program suggests, made from a name the user
// gave (a place's): each character no file name may hold on Windows
// (\ / : * ? " < > |) and each control character becomes "_", so that the
// name names a file in the folder chosen.
std::string FileNamePiece(std::string_view name);

// The one message at start when the settings folder cannot be written.
std::string SettingsNotKeptNotice(const std::string& folder, const std::string& reason);

}  // namespace varnokel
