// Text and file helpers: Shift-JIS (CP932) conversion both ways, reading the
// user's own files (settings, shortcuts) in either encoding, and writing a
// file whole or not at all.
#pragma once

#include <string>
#include <string_view>

#include "format.h"  // IsValidUtf8

namespace varnokel {

// UTF-8 to CP932. False (out holds what could be converted) when a
// character has no CP932 form.
bool Utf8ToCp932(std::string_view utf8, std::string& out);
// CP932 to UTF-8. False when the bytes are not valid CP932; out then holds
// the text with U+FFFD in place of each bad byte.
bool Cp932ToUtf8(std::string_view cp932, std::string& out);
// Decodes a line of a user file: CP932 when it is valid CP932, else UTF-8
// when it is valid UTF-8, else CP932 with replacement characters.
std::string DecodeUserText(std::string_view bytes);

// How the lines of a user file are to be read. Our own files are CP932; an
// editor may have saved one in UTF-8. A byte order mark means UTF-8. A file
// valid in only one of the two is read in that one. Japanese text in UTF-8
// is often valid CP932 as well, but read as CP932 it turns into half-width
// katakana, which port names never hold: such a file is read as UTF-8.
// Anything else is read line by line with DecodeUserText.
enum class UserTextEncoding { Cp932, Utf8, ByLine };
UserTextEncoding UserFileEncoding(std::string_view bytes);
// Strips a UTF-8 byte order mark.
std::string_view WithoutBom(std::string_view bytes);
// A line or field of a file in the given encoding, as UTF-8.
std::string DecodeUserLine(std::string_view bytes, UserTextEncoding encoding);

// Reads a whole file of at most maxBytes. False with the reason when it
// does not exist (missing = true), is not a regular file, is larger, or
// cannot be read.
bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string& bytes, std::string& error,
                   bool* missing = nullptr);

// Writes a file whole or not at all: the data goes to a temporary file in
// the same folder ("." + name + random letters), which is flushed, closed
// and renamed over the target only when every step succeeded, so the old
// file stays whole until the new one is complete. A new file gets the usual
// permissions. False with "cannot write PATH (step): reason" otherwise (the
// target is then untouched and the temporary file removed).
bool WriteFileAtomically(const std::string& path, std::string_view data, std::string& error);

}  // namespace varnokel
