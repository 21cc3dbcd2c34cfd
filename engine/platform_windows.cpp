// The platform layer on Windows: wide (UTF-16) file names with the long-path
// prefix where needed, ReplaceFileW for the whole-or-nothing write, the
// program's folder from GetModuleFileNameW, the wide command line.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwctype>
#include <random>

#include "platform.h"
#include "format.h"
#include "text_files.h"

namespace varnokel {

namespace fs = std::filesystem;

namespace {

// UTF-8 to UTF-16; bytes that are not UTF-8 become U+FFFD.
std::wstring Wide(std::string_view utf8) {
    // A zero length is never handed to the conversion API; empty input returns an empty string
    // directly.
    if (utf8.empty()) return {};
    // Two passes: with no buffer the call returns how many UTF-16 units are needed, then the
    // second call fills a string of exactly that size, so no terminator is stored in it.
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring w(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), w.data(), n);
    return w;
}

// UTF-16 to UTF-8; false (with U+FFFD in place) where it is not valid UTF-16
// (a lone surrogate).
bool Narrow(std::wstring_view wide, std::string& out) {
    out.clear();
    if (wide.empty()) return true;
    // This strict pass only measures: WC_ERR_INVALID_CHARS makes it return 0 on a lone surrogate.
    // The text always comes from the lenient passes below, so out is filled even when false is
    // returned.
    const int strict = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    out.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr, nullptr);
    return strict > 0;
}

std::string Narrow(std::wstring_view wide) {
    std::string out;
    Narrow(wide, out);
    return out;
}

// The system's text for a Windows error in English, as the messages around
// it are (a Japanese Windows without the English texts: the error's number).
std::string WindowsErrorText(DWORD error) {
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
    // through the pointer cast below; it is released with LocalFree.
    wchar_t* buf = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                                   reinterpret_cast<wchar_t*>(&buf), 0, nullptr);
    // When no English message is found (n is 0) the text is built from the number alone, e.g. 5
    // gives "Windows error 5".
    std::wstring text = n && buf ? std::wstring(buf, n) : L"Windows error " + std::to_wstring(error);
    if (buf) LocalFree(buf);
    // System messages end in a full stop and CR LF; all trailing dots, spaces and line breaks are
    // removed, so the text can sit inside a longer sentence such as the one fail builds in
    // ReplaceFileContents.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.pop_back();
    return Narrow(text);
}

constexpr const wchar_t* LongPrefix = L"\\\\?\\";
// The network form, eight characters long; Utf8FromPath strips it with substr(8), and the drive
// form (four characters) with substr(4).
constexpr const wchar_t* LongUncPrefix = L"\\\\?\\UNC\\";

// The name of a path's last part without its extension, upper-cased, when it
// is one of the device names Windows reserves in every folder (CON, NUL,
// COM1 …, with or without an extension); else empty.
std::wstring ReservedDeviceName(const std::wstring& path) {
    // The last part starts after the last backslash, slash or colon; with none, the whole string
    // is the name. Example: C:\dir\nul.txt gives nul.txt.
    size_t start = path.find_last_of(L"\\/:");
    start = start == std::wstring::npos ? 0 : start + 1;
    std::wstring base = path.substr(start);
    // Everything from the first dot on is dropped, and a name without a dot is kept whole: nul.txt
    // gives nul, and after upper-casing NUL.
    base = base.substr(0, base.find(L'.'));
    while (!base.empty() && base.back() == L' ') base.pop_back();
    for (wchar_t& c : base) c = static_cast<wchar_t>(std::towupper(c));
    static const wchar_t* const names[] = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const wchar_t* n : names)
        if (base == n) return base;
    // Only a single digit 1 to 9 counts: COM1 and LPT9 are reserved here, COM0 and COM10 are
    // ordinary names.
    if (base.size() == 4 && (base.compare(0, 3, L"COM") == 0 || base.compare(0, 3, L"LPT") == 0) && base[3] >= L'1' &&
        base[3] <= L'9')
        return base;
    return {};
}

// A wide name the system takes whatever its length: backslashes, and the
// long-path prefix on the absolute form when it is longer than the old
// limit (folders are limited to 248 characters without it).
std::wstring SystemName(std::string_view utf8) {
    std::wstring w = Wide(utf8);
    // A name already carrying the prefix is returned exactly as given: its slashes are not turned
    // into backslashes and no full path is taken.
    if (w.rfind(LongPrefix, 0) == 0) return w;
    std::replace(w.begin(), w.end(), L'/', L'\\');
    // Names under 248 characters, and any name ReservedDeviceName recognises, are returned
    // relative and without the prefix.
    if (w.size() < 248 || !ReservedDeviceName(w).empty()) return w;
    // Asked with no buffer, GetFullPathNameW returns the size needed including the terminator; on
    // failure (0) the unprefixed name is used as it is.
    const DWORD n = GetFullPathNameW(w.c_str(), 0, nullptr, nullptr);
    if (n == 0) return w;
    std::wstring full(n, L'\0');
    // The second call returns the length without the terminator, so the resize drops the trailing
    // null.
    const DWORD m = GetFullPathNameW(w.c_str(), n, full.data(), nullptr);
    full.resize(m);
    if (full.rfind(L"\\\\", 0) == 0) return LongUncPrefix + full.substr(2);
    return LongPrefix + full;
}

}  // namespace

fs::path PathFromUtf8(std::string_view utf8) { return fs::path(SystemName(utf8)); }

// Undoes PathFromUtf8 for display and storage: \\?\C:\a becomes C:\a and \\?\UNC\srv\s becomes
// \\srv\s; text that is not valid UTF-16 comes out with U+FFFD.
std::string Utf8FromPath(const fs::path& path) {
    std::wstring w = path.native();
    if (w.rfind(LongUncPrefix, 0) == 0)
        w = L"\\\\" + w.substr(8);
    else if (w.rfind(LongPrefix, 0) == 0)
        w = w.substr(4);
    return Narrow(w);
}

// The same prefix removal on UTF-8 text, then slashes become backslashes, so a/b shows as a\b. The
// prefix test runs before the slash change, so only a prefix written with backslashes is removed.
std::string NativePathText(std::string_view utf8) {
    std::string text(utf8);
    if (text.rfind("\\\\?\\UNC\\", 0) == 0)
        text = "\\\\" + text.substr(8);
    else if (text.rfind("\\\\?\\", 0) == 0)
        text = text.substr(4);
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

bool SystemFileDialogPreferred() { return true; }

// Only the name is converted; it gets no prefix or slash handling of its own, and any prefix on
// dir is kept by the join.
fs::path JoinPath(const fs::path& dir, std::string_view utf8Name) { return dir / fs::path(Wide(utf8Name)); }

// For C run-time errno values; Windows error codes go through WindowsErrorText instead.
std::string SystemErrorText(int error) { return std::strerror(error); }

// followLinks is not used here, and a reserved device name is reported without asking the file
// system.
FileKind KindOfFile(const std::string& path, bool /*followLinks*/, std::string* error) {
    const std::wstring name = SystemName(path);
    if (!ReservedDeviceName(name).empty()) return FileKind::CharDevice;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &data)) {
        const DWORD e = GetLastError();
        if (error) *error = WindowsErrorText(e);
        // Only file-not-found and path-not-found count as Missing; any other failure, such as
        // access denied, is Unknown with its text in error.
        return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? FileKind::Missing : FileKind::Unknown;
    }
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return FileKind::Directory;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return FileKind::CharDevice;
    return FileKind::Regular;
}

// handle_ holds a HANDLE as an integer; -1 means nothing was opened.
InputFile::~InputFile() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool InputFile::Open(const std::string& path) {
    const std::wstring name = SystemName(path);
    if (!ReservedDeviceName(name).empty()) {
        // A device is never opened for reading (CON would wait for the
        // keyboard).
        regular_ = false;
        // Open still succeeds: the caller learns the kind from regular_ being false and the text
        // in error_, and no handle is held.
        error_ = FileKindText(FileKind::CharDevice);
        return true;
    }
    // Other programs may keep reading, writing, renaming or deleting the file while it is open
    // here.
    const HANDLE h = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error_ = WindowsErrorText(GetLastError());
        return false;
    }
    handle_ = reinterpret_cast<intptr_t>(h);
    const DWORD type = GetFileType(h);
    // Only a disk file is regular; a pipe is reported as Fifo and any other type as CharDevice,
    // both with the handle kept open and Open returning true.
    regular_ = type == FILE_TYPE_DISK;
    if (!regular_) {
        error_ = FileKindText(type == FILE_TYPE_PIPE ? FileKind::Fifo : FileKind::CharDevice);
        return true;
    }
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(h, &size)) {
        error_ = WindowsErrorText(GetLastError());
        return false;
    }
    size_ = static_cast<uint64_t>(size.QuadPart);
    return true;
}

long long InputFile::Read(char* buffer, size_t size) {
    DWORD got = 0;
    // ReadFile takes a DWORD count, so one call reads at most 1 GiB (1 << 30 bytes) whatever size
    // asks for.
    const DWORD want = static_cast<DWORD>(std::min<size_t>(size, 1u << 30));
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), buffer, want, &got, nullptr)) {
        const DWORD e = GetLastError();
        // A closed pipe writer or the end of the file gives 0, the same as a read of nothing,
        // rather than an error.
        if (e == ERROR_BROKEN_PIPE || e == ERROR_HANDLE_EOF) return 0;
        error_ = WindowsErrorText(e);
        return -1;
    }
    return got;
}

bool ListFolder(const std::string& dir, std::vector<FolderEntry>& entries) {
    std::wstring pattern = SystemName(dir);
    if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data{};
    const HANDLE h = FindFirstFileW(pattern.c_str(), &data);
    // An empty search result is a success with nothing added; any other failure returns false.
    // Entries are appended to whatever the vector already holds.
    if (h == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        const std::wstring_view name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        std::string utf8;
        // A name that is not valid UTF-16 cannot be named in UTF-8: such a
        // file is left out (it could never be opened by its listed name).
        if (!Narrow(name, utf8)) continue;
        FileKind kind = FileKind::Regular;
        // The reparse-point bit is checked first, so a linked folder is listed as Symlink, not
        // Directory.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
            kind = FileKind::Symlink;
        else if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            kind = FileKind::Directory;
        entries.push_back({std::move(utf8), kind});
    } while (FindNextFileW(h, &data));
    FindClose(h);
    return true;
}

bool RenameToNewName(const std::string& from, const std::string& to, std::string& error) {
    // Without MOVEFILE_REPLACE_EXISTING the move fails when to already exists; WRITE_THROUGH makes
    // the call return only after the move is flushed to disk.
    if (MoveFileExW(SystemName(from).c_str(), SystemName(to).c_str(), MOVEFILE_WRITE_THROUGH)) return true;
    error = WindowsErrorText(GetLastError());
    return false;
}

void LocalDateToday(int& year, int& month, int& day) {
    // Windows' own clock and time zone: the C run-time's local time obeys a
    // TZ variable, which tool environments set in their own way.
    SYSTEMTIME local{};
    GetLocalTime(&local);
    year = local.wYear;
    month = local.wMonth;
    day = local.wDay;
}

long CurrentProcessId() { return static_cast<long>(GetCurrentProcessId()); }

bool ProcessRuns(long pid) {
    if (pid <= 0) return true;  // not ours to judge
    if (pid == CurrentProcessId()) return true;
    const HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid));
    // ERROR_INVALID_PARAMETER is taken to mean that no process has this id, so only that error
    // answers false.
    if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;  // access denied: it runs
    DWORD code = 0;
    // If the exit code cannot be read the process counts as running; otherwise only STILL_ACTIVE
    // does.
    const bool runs = !GetExitCodeProcess(h, &code) || code == STILL_ACTIVE;
    CloseHandle(h);
    return runs;
}

std::string CurrentUserKey() {
    wchar_t name[256];
    DWORD n = 256;
    // n starts as the buffer size; on success it holds the count including the terminator, hence n
    // - 1 below. Any failure gives the key "user".
    if (!GetUserNameW(name, &n)) return "user";
    // Only letters and digits: the key goes into the name of a pipe.
    std::string key;
    // The test runs per byte of the UTF-8 text, so each rejected byte becomes its own '_': a space
    // gives one.
    for (const char c : Narrow(std::wstring_view(name, n > 0 ? n - 1 : 0)))
        key += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return key;
}

std::string RunningProgramDir() {
    // Starts at MAX_PATH (260) and doubles: a name that does not fit is cut off and n equals the
    // buffer size, so the call is repeated with 520, 1040 and so on; 0 means failure and gives
    // empty text.
    std::wstring buf(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) {
            buf.resize(n);
            break;
        }
        buf.resize(buf.size() * 2);
    }
    return Utf8FromPath(fs::path(buf).parent_path());
}

bool FolderWritable(const std::string& dir) {
    std::wstring probe = SystemName(dir);
    if (!probe.empty() && probe.back() != L'\\') probe += L'\\';
    // The probe's name carries the process id, so two running copies do not try the same name.
    probe += L".varnokel-probe-" + std::to_wstring(GetCurrentProcessId());
    // CREATE_NEW never opens an existing file, and DELETE_ON_CLOSE removes the probe when the
    // handle closes; any failure, including a probe of that name already there, answers false.
    const HANDLE h = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                 FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return true;
}

bool IsSystemProgramFolder(const fs::path& dir) {
    // Makes names comparable: lower case, backslashes only, no trailing backslash, so C:/Program
    // Files/ becomes c:\program files.
    auto lower = [](std::wstring s) {
        for (wchar_t& c : s) c = static_cast<wchar_t>(std::towlower(c));
        std::replace(s.begin(), s.end(), L'/', L'\\');
        while (!s.empty() && s.back() == L'\\') s.pop_back();
        return s;
    };
    // dir goes through Utf8FromPath first, so a long-path prefix does not hide a match.
    const std::wstring d = lower(Wide(Utf8FromPath(dir)));
    for (const wchar_t* var : {L"ProgramFiles", L"ProgramFiles(x86)", L"ProgramW6432", L"SystemRoot"}) {
        const wchar_t* v = _wgetenv(var);
        if (!v || !*v) continue;
        const std::wstring top = lower(v);
        // Equal, or inside it at a folder boundary: c:\program files\app matches, c:\program
        // files2 does not.
        if (d == top || (d.size() > top.size() && d.compare(0, top.size(), top) == 0 && d[top.size()] == L'\\'))
            return true;
    }
    return false;
}

// argc and argv are ignored; the arguments are rebuilt from the wide command line so non-ASCII
// text survives. If that parse fails, true is returned with no arguments.
bool Utf8Arguments(int /*argc*/, char** /*argv*/, std::vector<std::string>& args, size_t& bad) {
    int n = 0;
    wchar_t** wargv = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wargv) return true;
    bool ok = true;
    // Index 0 is the program and is skipped, so bad receives an index one greater than the
    // argument's place in args.
    for (int i = 1; i < n; ++i) {
        std::string a;
        // Only the first invalid argument is recorded; every argument is still added, with U+FFFD
        // where it was invalid.
        if (!Narrow(wargv[i], a) && ok) {
            ok = false;
            bad = static_cast<size_t>(i);
        }
        args.push_back(std::move(a));
    }
    LocalFree(wargv);
    return ok;
}

void PrepareStandardStreams() {
    // Binary mode stops the C run-time from turning \n into \r\n on output and \r\n into \n on
    // input, so bytes pass as written; the console code page then shows UTF-8 as characters.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    _setmode(_fileno(stdin), _O_BINARY);
    SetConsoleOutputCP(CP_UTF8);
}

void PrepareDrawingWithoutWindow() {}

namespace {

// One argument quoted as the C runtime's command-line parser reads it back.
std::wstring Quoted(const std::wstring& arg) {
    // A non-empty argument without spaces, tabs, newlines or quotes goes unquoted; the empty one
    // becomes a pair of quotes so it is not lost.
    if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) return arg;
    std::wstring out = L"\"";
    size_t backslashes = 0;
    // Backslashes are only counted until the next character shows what they precede: before a
    // quote they are doubled and one more escapes the quote, otherwise they stay as they are.
    // Example: a\"b becomes "a\\\"b".
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
        else out.append(backslashes, L'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, L'\\');
    out += L'"';
    return out;
}

}  // namespace

int RunProgramInstead(const std::string& program, const std::vector<std::string>& args, std::string& error) {
    std::wstring commandLine;
    // args alone form the child's command line, so its first element is what the child's C
    // run-time reads as argv[0].
    for (const std::string& a : args) {
        if (!commandLine.empty()) commandLine += L' ';
        commandLine += Quoted(Wide(a));
    }
    // Every C output stream is flushed so text already buffered here appears before anything the
    // child writes.
    std::fflush(nullptr);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // The child gets this process's standard handles; the TRUE passed for inheritance below lets
    // it use them.
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::wstring exe = SystemName(program);
    // CreateProcessW adds no extension to the application name, so .exe is appended unless the
    // name already ends in it, in any case.
    if (exe.size() < 4 || _wcsicmp(exe.c_str() + exe.size() - 4, L".exe") != 0) exe += L".exe";
    // commandLine.data() is a writable buffer, which CreateProcessW requires for its second
    // argument.
    if (!CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        error = WindowsErrorText(GetLastError());
        return -1;
    }
    CloseHandle(pi.hThread);
    // Waits with no time limit; the child's exit code becomes the result, or 1 if it cannot be
    // read, while -1 means the start failed.
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    return static_cast<int>(code);
}

std::string SystemSettingsDir() {
    const wchar_t* appData = _wgetenv(L"APPDATA");
    if (!appData || !*appData) return {};
    return Narrow(std::wstring(appData) + L"\\Varnokel");
}

// ---------------------------------------------------------------------------
// Replacing a file whole.

namespace {

std::string RandomLetters() {
    // Seeded once per process from random_device with the process id in the high 32 bits, and
    // shared by every call.
    static std::mt19937_64 gen(std::random_device{}() ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32));
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string s(6, 'a');
    for (char& c : s) c = letters[gen() % 62];
    return s;
}

bool WriteAll(HANDLE h, std::string_view data) {
    size_t done = 0;
    while (done < data.size()) {
        DWORD wrote = 0;
        // Written in pieces of at most 16 MiB (1 << 24), adding up what each call reports; empty
        // data writes nothing and succeeds.
        const DWORD piece = static_cast<DWORD>(std::min<size_t>(data.size() - done, 1u << 24));
        // A call that reports zero bytes ends the loop as a failure instead of spinning.
        if (!WriteFile(h, data.data() + done, piece, &wrote, nullptr) || wrote == 0) return false;
        done += wrote;
    }
    return true;
}

// Whether an error means that another program holds the file open (worth
// waiting a moment for).
bool HeldByAnother(DWORD e) { return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION || e == ERROR_USER_MAPPED_FILE; }

}  // namespace

namespace {

WriteFailure FailureOfError(DWORD e) {
    if (HeldByAnother(e)) return WriteFailure::HeldOpen;
    switch (e) {
        case ERROR_ACCESS_DENIED: case ERROR_WRITE_PROTECT: case ERROR_PRIVILEGE_NOT_HELD: return WriteFailure::AccessDenied;
        case ERROR_PATH_NOT_FOUND: case ERROR_FILE_NOT_FOUND: case ERROR_INVALID_DRIVE: case ERROR_BAD_NETPATH:
            return WriteFailure::FolderMissing;
        case ERROR_DISK_FULL: case ERROR_HANDLE_DISK_FULL: return WriteFailure::DiskFull;
        default: return WriteFailure::Other;
    }
}

}  // namespace

bool ReplaceFileContents(const std::string& path, std::string_view data, std::string& error, WriteFailure* failure) {
    const std::string shown = EscapedPath(path);
    WriteFailure ignored;
    // why refers to the caller's WriteFailure or, when none was given, to a local that is
    // discarded, so every branch can set it; it starts as None.
    WriteFailure& why = failure ? *failure : ignored;
    why = WriteFailure::None;
    // Each failure builds "cannot write <path> (<step>): <system text>", classifies the error and
    // returns false.
    auto fail = [&](const char* what, DWORD e) {
        error = "cannot write " + shown + " (" + what + "): " + WindowsErrorText(e);
        why = FailureOfError(e);
        return false;
    };
    const std::wstring target = SystemName(path);
    if (const std::wstring device = ReservedDeviceName(target); !device.empty()) {
        // NUL takes what is written, as the user asked; the other device
        // names (the console, printers, serial ports) are never a file.
        if (device != L"NUL") {
            error = "cannot write " + shown + ": " + Narrow(device) + " is a device name that Windows reserves";
            why = WriteFailure::ReservedName;
            return false;
        }
        // The device is opened by its plain name, whatever folder or extension the target had:
        // dir\nul.txt writes to NUL.
        const HANDLE h = CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return fail("open", GetLastError());
        const bool ok = WriteAll(h, data);
        // The error is taken before CloseHandle, which could change it.
        const DWORD e = GetLastError();
        CloseHandle(h);
        return ok || fail("write", e);
    }
    WIN32_FILE_ATTRIBUTE_DATA old{};
    // Any failure to read attributes counts as the file not existing.
    const bool exists = GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &old) != 0;
    if (exists && (old.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error = "cannot write " + shown + ": " + FileKindText(FileKind::Directory);
        why = WriteFailure::IsFolder;
        return false;
    }
    // A read-only file is refused as access denied before any temporary file is made.
    if (exists && (old.dwFileAttributes & FILE_ATTRIBUTE_READONLY)) return fail("open", ERROR_ACCESS_DENIED);
    const fs::path file(target);
    // The temporary file goes in the target's own folder, or the current folder for a bare name,
    // so the final move stays within one folder.
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(L".");
    const std::string name = Utf8FromPath(file.filename());
    RemoveStaleTempFiles(Utf8FromPath(dir), name);
    const long pid = CurrentProcessId();
    std::wstring tmp;
    HANDLE h = INVALID_HANDLE_VALUE;
    // CREATE_NEW never reuses a file: on a name clash new random letters are tried, up to 100
    // times; any other error stops at once and is reported.
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
        tmp = (dir / fs::path(Wide(TempFileNameFor(name, pid, RandomLetters())))).native();
        h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) return fail("create", GetLastError());
    // Closes the temporary file if still open and deletes it before reporting.
    auto abandon = [&](const char* what, DWORD e) {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        DeleteFileW(tmp.c_str());
        return fail(what, e);
    };
    if (!WriteAll(h, data)) return abandon("write", GetLastError());
    if (!FlushFileBuffers(h)) return abandon("flush", GetLastError());
    // The temporary file was opened without sharing, so it is closed before being moved; h is
    // reset so abandon does not close it twice.
    CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
    // The old file keeps its attributes and permissions (ReplaceFileW takes
    // them over); a file held open by another program is tried again for
    // about two seconds, then left as it was.
    DWORD e = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        if (exists) {
            // Whether another program holds the file open, asked first: a
            // replace that fails on it may leave a file of its own behind.
            const HANDLE probe = CreateFileW(target.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                             nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            // Only a held-open error waits and tries again here; other probe failures go on to the
            // replace attempt.
            if (probe == INVALID_HANDLE_VALUE) {
                e = GetLastError();
                if (HeldByAnother(e)) {
                    Sleep(100);
                    continue;
                }
            } else {
                CloseHandle(probe);
            }
        }
        // An existing target is replaced with ReplaceFileW; a new one is moved without
        // REPLACE_EXISTING, so a file created there meanwhile makes the move fail rather than be
        // overwritten.
        if (exists ? ReplaceFileW(target.c_str(), tmp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                   : MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
            return true;
        e = GetLastError();
        // The fallback rename is skipped for held-open errors and for both
        // ERROR_UNABLE_TO_MOVE_REPLACEMENT codes.
        if (exists && !HeldByAnother(e) && e != ERROR_UNABLE_TO_MOVE_REPLACEMENT && e != ERROR_UNABLE_TO_MOVE_REPLACEMENT_2) {
            // A file system without ReplaceFileW (some network shares): a
            // plain replacing rename.
            if (MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return true;
            e = GetLastError();
        }
        // Only a held-open error is tried again, 20 times at 100 ms; every other error leaves the
        // loop.
        if (!HeldByAnother(e)) break;
        Sleep(100);
    }
    // Still held after all tries: the temporary file is deleted and the target left as it was,
    // with its own message and HeldOpen.
    if (HeldByAnother(e)) {
        DeleteFileW(tmp.c_str());
        error = "cannot write " + shown + ": another program has the file open";
        why = WriteFailure::HeldOpen;
        return false;
    }
    // h is already closed, so this only deletes the temporary file and reports the last error.
    return abandon("rename", e);
}

}  // namespace varnokel
