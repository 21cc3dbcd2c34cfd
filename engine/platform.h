// What differs between the systems the program runs on (Linux and the other
// POSIX systems; Windows), behind one set of functions: file names, reading,
// listing and replacing files, processes, the program's own folder, the
// command line and the console. Everything else in the program is written
// once, over these. platform_posix.cpp and platform_windows.cpp implement
// them; the build takes the one for its system.
//
// File names are UTF-8 throughout the program. On Windows they become wide
// (UTF-16) names only here, with the long-path prefix where a name is longer
// than the system's old limit of 260 characters.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace varnokel {

// A UTF-8 file name as the system's path, and back. Every place that turns a
// name into a std::filesystem::path (or a path into text) goes through
// these: on Windows a narrow std::string would be read in the system's code
// page, not as UTF-8.
std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string Utf8FromPath(const std::filesystem::path& path);
// path / name, with name in UTF-8.
std::filesystem::path JoinPath(const std::filesystem::path& dir, std::string_view utf8Name);

// What a path names.
enum class FileKind { Missing, Regular, Directory, Fifo, CharDevice, BlockDevice, Socket, Symlink, Other, Unknown };
// The kind of the file a path names, following symbolic links or not. For
// Missing and Unknown, error (when given) gets the system's reason; a
// symbolic link loop is Unknown with "is a symbolic link loop".
FileKind KindOfFile(const std::string& path, bool followLinks, std::string* error = nullptr);
// "is a directory", "is a FIFO (named pipe)" …; empty for a regular file.
std::string FileKindText(FileKind kind);

// The system's text for an error number of the C library (errno).
std::string SystemErrorText(int error);

// A file opened for reading. The open never blocks (a FIFO or a device is
// opened without waiting for a writer), and what was opened is looked at
// again on the open file, so a name replaced in between is caught.
class InputFile {
public:
    InputFile() = default;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();
    // False with Error() when it cannot be opened.
    bool Open(const std::string& path);
    // Whether the open file is a regular file, and its size then.
    bool IsRegular() const { return regular_; }
    uint64_t Size() const { return size_; }
    // Reads up to size bytes: how many were read, 0 at the end, -1 on an
    // error (Error() then says which).
    long long Read(char* buffer, size_t size);
    const std::string& Error() const { return error_; }

private:
    intptr_t handle_ = -1;
    bool regular_ = false;
    uint64_t size_ = 0;
    std::string error_;
};

// The entries of a folder ("." and ".." left out), each with the kind the
// listing itself gives: Symlink or Unknown where the entry must be looked at
// to know. False when the folder cannot be read (the entries read so far
// are kept).
struct FolderEntry {
    std::string name;
    FileKind kind;
};
bool ListFolder(const std::string& dir, std::vector<FolderEntry>& entries);

// A path as the system writes it, for messages and for settings: on
// Windows with backslashes only (C:\Users\…, without the long-path
// prefix); unchanged on the other systems.
std::string NativePathText(std::string_view utf8);

// Why a file could not be written, for a message in the user's language.
enum class WriteFailure { None, AccessDenied, HeldOpen, IsFolder, ReservedName, FolderMissing, DiskFull, UntrustedLink, Other };

// Writes a file whole or not at all (see WriteFileAtomically in
// text_files.h, which is this). failure, when given, gets why it failed.
bool ReplaceFileContents(const std::string& path, std::string_view data, std::string& error,
                         WriteFailure* failure = nullptr);

// Renames a file to a name that must not exist yet. False with the reason.
bool RenameToNewName(const std::string& from, const std::string& to, std::string& error);

// Today's date in the computer's own time zone (on Windows the one Windows
// is set to, whatever a TZ variable says).
void LocalDateToday(int& year, int& month, int& day);

// This process's id, and whether a process with an id runs (true when that
// cannot be told).
long CurrentProcessId();
bool ProcessRuns(long pid);

// A short text that tells the current user from the others on this
// computer (the user id on POSIX systems, the user's name on Windows),
// for names that must differ between users.
std::string CurrentUserKey();

// The folder of the running program, or "" when the system cannot say.
std::string RunningProgramDir();

// Whether the current user can create files in a folder.
bool FolderWritable(const std::string& dir);

// Whether dir is a folder where the system's programs are installed, which
// a portable copy never is (/usr and /opt; Windows' Program Files folders).
bool IsSystemProgramFolder(const std::filesystem::path& dir);

// The command line's arguments in UTF-8 (on Windows from the wide command
// line, whatever the code page), the program name left out. False with the
// position of the first argument that cannot be told in UTF-8 (on Windows,
// one that is not valid UTF-16).
bool Utf8Arguments(int argc, char** argv, std::vector<std::string>& args, size_t& bad);

// Readies the standard streams for the command-line tool: bytes written are
// written as they are (no line-end translation) and Japanese text reaches a
// console as UTF-8.
void PrepareStandardStreams();

// Whether the program's file choosers are the system's own (Windows'
// Explorer dialog, in the system's language) rather than Qt's.
bool SystemFileDialogPreferred();

// Readies the environment of a program that draws without showing a window
// (the drawing commands): where there is no display (a POSIX system without
// DISPLAY or WAYLAND_DISPLAY), Qt's off-screen platform and the private
// runtime folder it wants. Nothing on Windows, which always has a desktop.
void PrepareDrawingWithoutWindow();

// Runs another program in this one's place with the given arguments
// (argument 0 included) and the same standard streams. Where the system can
// replace the running program it does, and this returns only on failure;
// elsewhere it waits for the other program and returns its exit status.
// -1 with error when the program cannot be started.
int RunProgramInstead(const std::string& program, const std::vector<std::string>& args, std::string& error);

// Where an installed program keeps the user's settings when the system has
// its own rule for it: on Windows %APPDATA%\\Varnokel (the roaming profile,
// where Windows programs keep settings). Empty on the other systems, which
// take the desktop's configuration folder.
std::string SystemSettingsDir();

}  // namespace varnokel
