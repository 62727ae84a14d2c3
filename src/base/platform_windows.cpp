// The platform layer on Windows: wide paths, CreateFileW, ReadFile and WriteFile at explicit
// offsets, LockFileEx, FlushFileBuffers, SetEndOfFile, ReplaceFileW and MoveFileExW.

#include <windows.h>
// After windows.h, whose types they use.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cwchar>
#include <thread>

#include "base/error.hpp"
#include "base/file_io.hpp"
#include "base/platform.hpp"

namespace dezamar {

const std::string_view LINE_BREAK = "\r\n";

namespace fs = std::filesystem;

namespace {

// The result is borrowed: the FileHandle still owns the handle, so callers here use it but never
// close it.
HANDLE handle_of(const FileHandle& file) {
  return reinterpret_cast<HANDLE>(file.native());
}

// Converts in two calls, the first only measuring. The length counts UTF-16 units without a
// terminator, so the result has none either: "é" is one unit and gives two bytes.
std::string utf8(const wchar_t* text, int length) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  // A conversion that fails measures 0, so the caller gets an empty string.
  std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// The system's description of the error, in UTF-8, without its final line break and period.
std::string error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and stores its address
  // through this argument, hence the cast; LocalFree must release it. Inserts such as %1 stay as
  // they are, since no arguments are passed for them.
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text =
      length ? utf8(buffer, static_cast<int>(length)) : "Erro do sistema " + std::to_string(error);
  ::LocalFree(buffer);
  // The system's messages end in a period and a line break, which would split the line where
  // system_error_text adds the path.
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

std::string system_error_text(DWORD error, const fs::path& path) {
  return error_text(error) + ": " + platform::text_of(path);
}

// The Windows calls read a path up to its first NUL, so "a\0b" would act on the file "a".
// Functions that take a path from outside check this first.
bool holds_nul(const fs::path& path) {
  return path.native().find(L'\0') != std::wstring::npos;
}

// The errors that mean nothing exists under the name. open_regular_file reports these as an
// outcome and throws for the others, such as a denied access.
bool is_missing(DWORD error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ||
         error == ERROR_INVALID_NAME || error == ERROR_BAD_NETPATH;
}

// Writes every byte at the end of the file (both offsets at their highest: the end, as
// FILE_APPEND_DATA writes), or gives the error that stopped it.
DWORD write_at_end(HANDLE handle, std::string_view bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    // A fresh structure for each piece, because WriteFile also stores its status there. Each piece
    // lands after the one before, wherever the file pointer stands.
    OVERLAPPED at_end{};
    at_end.Offset = 0xFFFFFFFF;
    at_end.OffsetHigh = 0xFFFFFFFF;
    // WriteFile counts in a DWORD, so long content goes in pieces of at most 1 GiB: 2.5 GiB takes
    // three writes.
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(handle, bytes.data() + written, piece, &n, &at_end)) return ::GetLastError();
    // A write that succeeds with no bytes would otherwise repeat this loop forever.
    if (n == 0) return ERROR_WRITE_FAULT;
    written += n;
  }
  return ERROR_SUCCESS;
}

// The file that is really replaced: through symlinks, their final target, which a dangling link
// names too (a plain write through the link would create it).
fs::path replaced_path(const fs::path& path) {
  fs::path target = path;
  // The limit ends a cycle of links (a to b to a), which then fails with the error below the loop.
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    // A path where nothing exists is no symlink either, so it is returned as it stands and can be
    // created.
    if (!fs::is_symlink(fs::symlink_status(target, error))) return target;
    const fs::path link = fs::read_symlink(target, error);
    if (error) throw Error(system_error_text(static_cast<DWORD>(error.value()), path));
    // A relative link counts from the folder that holds it, not from the current one: C:\a\link to
    // x.txt gives C:\a\x.txt.
    target = link.is_absolute() ? link : target.parent_path() / link;
  }
  throw Error(system_error_text(ERROR_CANT_RESOLVE_FILENAME, path));
}

// The volume and file index of the file at the path, which every name of one file shares.
bool file_identity(const fs::path& path, BY_HANDLE_FILE_INFORMATION& info) {
  // Asking only for attributes and sharing everything lets the query work while others have the
  // file open. FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened too.
  const HANDLE handle = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = ::GetFileInformationByHandle(handle, &info) != 0;
  ::CloseHandle(handle);
  return known;
}

}  // namespace

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
  // Without this check, assigning an object to itself would close the handle it goes on holding.
  if (this != &other) {
    if (is_open()) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
    native_ = other.release();
  }
  return *this;
}

// A failure to close goes unreported here, as a destructor must not throw; close() is the way to
// learn of it.
FileHandle::~FileHandle() {
  if (is_open()) ::CloseHandle(reinterpret_cast<HANDLE>(native_));
}

void FileHandle::close(const fs::path& path) {
  if (!is_open()) return;
  // release() gives up the handle before the result is known, so the destructor does not close it
  // a second time after a failure.
  if (!::CloseHandle(reinterpret_cast<HANDLE>(release()))) {
    throw Error(system_error_text(::GetLastError(), path));
  }
}

// Returning the untouched OpenedFile stands for a missing file; not_regular and opened are set
// explicitly, and other failures throw.
OpenedFile open_regular_file(const fs::path& path, FileAccess access) {
  OpenedFile opened;
  if (holds_nul(path)) return opened;
  // A folder is no file to open; a device or a pipe shows in the type of the open handle.
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    // An error other than a missing file is left for CreateFileW to settle below.
    const DWORD error = ::GetLastError();
    if (is_missing(error)) return opened;
  } else if (attributes & FILE_ATTRIBUTE_DIRECTORY) {
    opened.outcome = OpenOutcome::not_regular;
    return opened;
  }
  const DWORD rights = access == FileAccess::read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Sharing deletion as well lets the file be renamed or replaced while this handle is open;
  // path_names_file then tells whether the path still leads to it.
  const HANDLE handle =
      ::CreateFileW(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // The file may have vanished since its attributes were read.
    if (is_missing(error)) return opened;
    throw Error(system_error_text(error, path));
  }
  // Owned from here on, so the early return below closes the handle.
  FileHandle file(reinterpret_cast<std::intptr_t>(handle));
  if (::GetFileType(handle) != FILE_TYPE_DISK) {
    opened.outcome = OpenOutcome::not_regular;
    return opened;
  }
  opened.outcome = OpenOutcome::opened;
  opened.file = std::move(file);
  return opened;
}

// The size is taken once, at the start: bytes appended during the reading are left out.
std::string read_snapshot(const FileHandle& file, const fs::path& path) {
  std::string bytes(static_cast<std::size_t>(file_size(file, path)), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED at{};
    // The offset is split into 32-bit halves: at 5 GiB (0x140000000), Offset is 0x40000000 and
    // OffsetHigh is 1.
    at.Offset = static_cast<DWORD>(done);
    at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(done) >> 32);
    const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD n = 0;
    if (!::ReadFile(handle_of(file), bytes.data() + done, piece, &n, &at)) {
      const DWORD error = ::GetLastError();
      // A read at an explicit offset reports the end of the file as this error, not as zero bytes.
      if (error == ERROR_HANDLE_EOF) break;
      throw Error(system_error_text(error, path));
    }
    if (n == 0) break;  // the file shrank meanwhile: what was there is the snapshot
    done += n;
  }
  // Drops the zeros that no read filled.
  bytes.resize(done);
  return bytes;
}

std::uint64_t file_size(const FileHandle& file, const fs::path& path) {
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(handle_of(file), &size)) {
    throw Error(system_error_text(::GetLastError(), path));
  }
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::string missing_file_text(const fs::path& path) {
  return system_error_text(ERROR_FILE_NOT_FOUND, path);
}

bool try_lock_exclusive(const FileHandle& file, const fs::path& path) {
  // One byte far past any real content: readers and the holder's own writes are never in its
  // way, as they would be under a lock on the data (Windows locks are mandatory).
  OVERLAPPED past_the_data{};
  past_the_data.Offset = 0xFFFFFFFE;
  past_the_data.OffsetHigh = 0x7FFFFFFF;
  // The lock belongs to this handle and lasts until it is closed or unlocked.
  // LOCKFILE_FAIL_IMMEDIATELY returns at once where the call would otherwise wait for the holder.
  if (::LockFileEx(handle_of(file), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0,
                   &past_the_data)) {
    return true;
  }
  const DWORD error = ::GetLastError();
  // Both codes mean that someone else holds the byte, which is an answer and not a failure.
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  throw Error(system_error_text(error, path));
}

// After a replacement the handle still refers to the former file, while the path leads to the new
// one, so their identities differ. A path that cannot be opened gives false.
bool path_names_file(const fs::path& path, const FileHandle& file) {
  BY_HANDLE_FILE_INFORMATION named{};
  BY_HANDLE_FILE_INFORMATION open{};
  return !holds_nul(path) && file_identity(path, named) &&
         ::GetFileInformationByHandle(handle_of(file), &open) &&
         named.dwVolumeSerialNumber == open.dwVolumeSerialNumber &&
         named.nFileIndexHigh == open.nFileIndexHigh && named.nFileIndexLow == open.nFileIndexLow;
}

void truncate_durably(const FileHandle& file, const fs::path& path, std::uint64_t length) {
  const HANDLE handle = handle_of(file);
  LARGE_INTEGER at{};
  at.QuadPart = static_cast<LONGLONG>(length);
  // SetEndOfFile cuts at the file pointer, so the move must come first, and the flush last to
  // cover the new length. The chain stops at the first failure, whose code GetLastError then
  // gives.
  if (!::SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) || !::SetEndOfFile(handle) ||
      !::FlushFileBuffers(handle)) {
    throw Error(system_error_text(::GetLastError(), path));
  }
}

// former_length must be the file's size before the call. If 50 bytes are appended to 100 and the
// write stops after 20, the file is cut back to 100.
void append_durably(const FileHandle& file, const fs::path& path, std::string_view bytes,
                    std::uint64_t former_length) {
  const HANDLE handle = handle_of(file);
  DWORD error = write_at_end(handle, bytes);
  if (error == ERROR_SUCCESS && !::FlushFileBuffers(handle)) error = ::GetLastError();
  if (error != ERROR_SUCCESS) {
    // Whatever went wrong part-way is cut off again: the file keeps its former content.
    LARGE_INTEGER length{};
    length.QuadPart = static_cast<LONGLONG>(former_length);
    if (::SetFilePointerEx(handle, length, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle)) {
      ::FlushFileBuffers(handle);
    }
    // Throws the first error, saved before the clean-up calls could overwrite the system's last
    // one.
    throw Error(system_error_text(error, path));
  }
}

// True for two spellings of a path, hard links, or a link and its target. If either cannot be
// opened, the answer is false.
bool same_file(const fs::path& a, const fs::path& b) {
  if (holds_nul(a) || holds_nul(b)) return false;
  BY_HANDLE_FILE_INFORMATION first{};
  BY_HANDLE_FILE_INFORMATION second{};
  return file_identity(a, first) && file_identity(b, second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// Writes the content to a temporary file, flushes and closes it, and only then swaps it in, so a
// failed write leaves the target untouched. Messages name the path the caller gave, even when a
// link led elsewhere.
void replace_file_bytes(const fs::path& path, std::string_view bytes) {
  if (holds_nul(path)) throw Error(system_error_text(ERROR_INVALID_NAME, path));
  const fs::path target = replaced_path(path);

  const DWORD attributes = ::GetFileAttributesW(target.c_str());
  const bool existed = attributes != INVALID_FILE_ATTRIBUTES;
  if (existed && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    throw Error(system_error_text(ERROR_ACCESS_DENIED, path));
  }
  if (existed) {
    // A device name (CON, NUL…) or a pipe is no file to replace.
    const HANDLE probe = ::CreateFileW(target.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    const bool disk = probe != INVALID_HANDLE_VALUE && ::GetFileType(probe) == FILE_TYPE_DISK;
    if (probe != INVALID_HANDLE_VALUE) ::CloseHandle(probe);
    if (!disk) throw Error(not_regular_text(path));
  }
  const std::string kept = existed ? "\nO arquivo anterior foi mantido sem alteração." : "";
  // The read-only attribute refuses the save, as it refuses a plain write.
  if (existed && (attributes & FILE_ATTRIBUTE_READONLY)) {
    throw Error(system_error_text(ERROR_ACCESS_DENIED, path) + kept);
  }

  // The temporary goes in the target's own folder, so that the swap stays within one volume; a
  // bare file name means the current folder.
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  remove_stale_temporaries(folder);
  const fs::path temporary = temporary_in(folder);
  // CREATE_NEW refuses a name already taken, and the share mode of 0 keeps others out while the
  // content is incomplete.
  const HANDLE handle = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw Error(system_error_text(::GetLastError(), path) + kept);
  FileHandle file(reinterpret_cast<std::intptr_t>(handle));

  DWORD error = write_at_end(handle, bytes);
  if (error == ERROR_SUCCESS && !::FlushFileBuffers(handle)) error = ::GetLastError();
  // Closed before the swap, since an open handle that shares nothing would block the renaming.
  if (error == ERROR_SUCCESS && !::CloseHandle(reinterpret_cast<HANDLE>(file.release()))) {
    error = ::GetLastError();
  }
  if (error == ERROR_SUCCESS) {
    // ReplaceFileW keeps the former file's attributes and permissions; a new file moves in.
    const bool replaced = existed
                              ? ::ReplaceFileW(target.c_str(), temporary.c_str(), nullptr,
                                               REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                              : ::MoveFileExW(temporary.c_str(), target.c_str(),
                                              MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) error = ::GetLastError();
  }
  if (error != ERROR_SUCCESS) {
    // Closes the handle if an earlier step left it open; DeleteFileW would fail otherwise.
    file = FileHandle();
    ::DeleteFileW(temporary.c_str());
    throw Error(system_error_text(error, path) + kept);
  }
}

namespace platform {

std::vector<std::string> command_line_arguments(int, char**) {
  // The narrow argv is in the system's code page; the wide command line has every character.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  // Argument 0 is the program's own name. If the split fails, count stays 0 and the list is empty.
  for (int i = 1; i < count; ++i) {
    arguments.push_back(utf8(wide[i], static_cast<int>(std::wcslen(wide[i]))));
  }
  ::LocalFree(wide);
  return arguments;
}

void prepare_standard_streams() {
  // Text mode would turn each "\n" into "\r\n", and so a written LINE_BREAK into "\r\r\n".
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
}

bool standard_error_is_terminal() {
  return _isatty(_fileno(stderr)) != 0;
}

unsigned usable_cores() {
  DWORD_PTR process = 0, system = 0;
  // Counts the processors this process may run on, one bit each: a mask of 0x0F gives 4. A mask of
  // 0 tells nothing, so the hardware count serves, raised to 1 if unknown.
  if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0)
    return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
  return std::max(1u, std::thread::hardware_concurrency());
}

std::int64_t process_id() {
  return static_cast<std::int64_t>(::GetCurrentProcessId());
}

bool process_is_running(std::int64_t id) {
  // Process ids have 32 bits; without this check the cast would turn 4294967300 into 4, another
  // process.
  if (id <= 0 || id > 0xFFFFFFFF) return false;
  const HANDLE process =
      ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(id));
  // A denied access still proves that the process exists.
  if (process == nullptr) return ::GetLastError() == ERROR_ACCESS_DENIED;
  DWORD code = 0;
  const bool running = ::GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
  ::CloseHandle(process);
  return running;
}

std::tm local_time(std::time_t moment) {
  std::tm local{};
  ::localtime_s(&local, &moment);
  return local;
}

}  // namespace platform
}  // namespace dezamar
