// Text and file helpers: Shift-JIS (CP932) conversion both ways, reading the
// user's own files (settings, shortcuts) in either encoding, and writing a
// file whole or not at all.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "format.h"  // IsValidUtf8
#include "platform.h"  // WriteFailure

namespace varnokel {

// UTF-8 to CP932. False (out holds what could be converted) when a
// character has no CP932 form.
bool Utf8ToCp932(std::string_view utf8, std::string& out);
// CP932 to UTF-8. False when the bytes are not valid CP932; out then holds
// the text with U+FFFD in place of each bad byte.
bool Cp932ToUtf8(std::string_view cp932, std::string& out);
// Decodes a line of a user file by itself: UTF-8 when it is valid UTF-8 and
// either not valid CP932 or, read as CP932, full of half-width katakana
// (UTF-8 Japanese read as CP932 turns into them; port names never hold
// them); else CP932, with replacement characters for bytes that are not.
std::string DecodeUserText(std::string_view bytes);

// How the lines of a user file are to be read. Our own files are CP932; an
// editor may have saved one in UTF-8. A byte order mark means UTF-8. A file
// valid in only one of the two is read in that one. Japanese text in UTF-8
// is often valid CP932 as well, but read as CP932 it turns into half-width
// katakana, which port names never hold: such a file is read as UTF-8.
// A file that mixes the two (a line or comma-separated field added in UTF-8
// to a CP932 file), or is neither, is read line by line (field by field)
// with DecodeUserText.
enum class UserTextEncoding { Cp932, Utf8, ByLine };
UserTextEncoding UserFileEncoding(std::string_view bytes);
// The rule for a user file whose entries name things that can be looked up
// (the ports of the shortcut file and of the settings file's port keys): a
// file without a byte order mark is the format's CP932 unless it cannot be
// read as CP932. Where the whole file reads as UTF-8 as well, the reading
// under which more of its fields name things that exist (known says which)
// wins, CP932 when neither names more; a file that is not valid CP932
// throughout is read field by field (DecodeUserField). known gets each
// field as UTF-8. Nothing the user had is renamed this way: a field read
// as CP932 is written back in the very bytes it had.
using KnownName = std::function<bool(const std::string& utf8)>;
UserTextEncoding UserFileEncoding(std::string_view bytes, const std::vector<std::string_view>& fields,
                                  const KnownName& known);
// A field of a file read field by field by that rule: the reading it has
// when it has only one; where it has both, UTF-8 only when that reading
// names something that exists and the CP932 one does not.
std::string DecodeUserField(std::string_view bytes, UserTextEncoding encoding, const KnownName& known);
// A field of a user's CSV line without the blanks around it: spaces, tabs
// and full-width blanks (as typed in a Japanese spreadsheet).
std::string TrimFieldBlanks(std::string_view field);
// The fields of a user's CSV line (UTF-8, no line end): commas outside
// double quotes separate them, a doubled quote inside quotes stands for
// one, and each field is trimmed (TrimFieldBlanks).
std::vector<std::string> CsvLineFields(std::string_view line);

// Strips a UTF-8 byte order mark.
std::string_view WithoutBom(std::string_view bytes);
// A line or field of a file in the given encoding, as UTF-8.
std::string DecodeUserLine(std::string_view bytes, UserTextEncoding encoding);

// Reads a whole file of at most maxBytes. False with the reason when it
// does not exist (missing = true), is not a regular file ("is a
// directory", "is a FIFO (named pipe)" …), is larger, or cannot be read.
// A FIFO or device is never opened for reading, so it cannot block.
bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error,
                   bool* missing = nullptr);

// Writes a file by the one rule for the user's files and for every output
// the program writes:
// - a regular file (or none yet) is replaced whole or not at all: the data
//   goes to a temporary file in the same folder, which is flushed, given
//   the old file's permissions (and owner, where that is allowed) and
//   renamed over the target only when every step succeeded, so the old file
//   stays whole until the new one is complete. A new file gets the usual
//   permissions (0666 less the umask).
// - a symbolic link is followed, and its final target written as above:
//   the link stays a link. A link another user owns, or one in a folder
//   others can write without the sticky bit, is not followed: the write is
//   refused ("is a symbolic link that another user owns", "is a symbolic
//   link in a folder that other users can write") and nothing changes.
// - a device, FIFO or other file that is not a regular file is written into
//   directly, as every tool does (--out /dev/stdout works; a FIFO's reader
//   gets the data; a device stays a device).
// - a folder or a socket is refused.
// The temporary file is written unnamed where the file system allows it
// (O_TMPFILE), so that a writer killed meanwhile leaves nothing, and named
// "." + name + ".tmp-" + PID + "-" + six letters only for the instant
// before the rename; where unnamed files are not possible it carries that
// name throughout, and RemoveStaleTempFiles takes away those whose writer
// is gone. False with "cannot write PATH (step): the system's reason"
// otherwise (the target is then untouched and the temporary file removed).
// failure, when given, gets why in a word the window can say in Japanese
// (WriteFailure in platform.h).
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error,
                         WriteFailure* failure = nullptr);

// The temporary-file name for a file name in this process.
std::string TempFileNameFor(const std::string& fileName, long pid, const std::string& letters);
// Removes the temporary files of WriteFileAtomically in a folder whose
// writing process no longer runs (only those of fileName when it is not
// empty); returns how many were removed. A file whose process still runs
// is left alone.
int RemoveStaleTempFiles(const std::string& dir, const std::string& fileName = {});

// Moves a file the program could not read out of the way of the file that
// will replace it: renamed to path + suffix (with "-2", "-3" … added when
// that name is taken). False with the reason when it cannot be moved; the
// file is then where it was.
bool MoveAside(const std::string& path, const std::string& suffix, std::string& newPath, std::string& error);

}  // namespace varnokel
