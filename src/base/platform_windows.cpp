// The platform layer on Windows: wide paths, CreateFileW, WriteFile at the end of the file,
// FlushFileBuffers and SetEndOfFile.

#include <windows.h>
// After windows.h, whose types they use.
#include <fcntl.h>
#include <io.h>
#include <shellapi.h>

#include <cstdio>
#include <cwchar>

#include <algorithm>
#include <atomic>

#include "base/error.hpp"
#include "base/platform.hpp"

namespace dezamar {

const std::string_view LINE_BREAK = "\r\n";

namespace platform {

namespace {

namespace fs = std::filesystem;

std::optional<std::uint64_t> file_size_limit;

std::string utf8(const wchar_t* text, int length) {
  const int size = ::WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, text, length, bytes.data(), size, nullptr, nullptr);
  return bytes;
}

// The system's description of the error, in UTF-8, without its final line break.
std::string error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::string text =
      length ? utf8(buffer, static_cast<int>(length)) : "Erro do sistema " + std::to_string(error);
  ::LocalFree(buffer);
  while (!text.empty() &&
         (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.')) {
    text.pop_back();
  }
  return text;
}

[[noreturn]] void fail(DWORD error, const fs::path& path) {
  throw Error(error_text(error) + ": " + text_of(path));
}

HANDLE open(const fs::path& path, DWORD access, DWORD disposition) {
  return ::CreateFileW(path.wstring().c_str(), access,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Closes the handle on every way out.
struct Handle {
  HANDLE handle = INVALID_HANDLE_VALUE;
  ~Handle() {
    if (handle != INVALID_HANDLE_VALUE) ::CloseHandle(handle);
  }
};

std::string read_from(HANDLE handle, const fs::path& path, bool with_path) {
  std::string bytes;
  char buffer[1 << 16];
  std::uint64_t offset = 0;
  for (;;) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    DWORD n = 0;
    if (!::ReadFile(handle, buffer, sizeof buffer, &n, &at)) {
      const DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      if (with_path) fail(error, path);
      throw Error(error_text(error));
    }
    if (n == 0) break;
    bytes.append(buffer, n);
    offset += n;
  }
  return bytes;
}

// Writes every byte at the end of the file, or gives the error that stopped it.
DWORD write_at_end(HANDLE handle, std::string_view bytes, std::uint64_t start) {
  std::size_t room = bytes.size();
  if (file_size_limit) {
    room = start >= *file_size_limit
               ? 0
               : std::min<std::size_t>(room, static_cast<std::size_t>(*file_size_limit - start));
  }
  std::size_t written = 0;
  while (written < room) {
    // Both offsets at their highest: the write goes to the end, as FILE_APPEND_DATA does.
    OVERLAPPED at_end{};
    at_end.Offset = 0xFFFFFFFF;
    at_end.OffsetHigh = 0xFFFFFFFF;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(room - written, 1u << 30));
    DWORD n = 0;
    if (!::WriteFile(handle, bytes.data() + written, chunk, &n, &at_end)) return ::GetLastError();
    if (n == 0) return ERROR_WRITE_FAULT;
    written += n;
  }
  return written < bytes.size() ? ERROR_DISK_FULL : ERROR_SUCCESS;
}

}  // namespace

std::vector<std::string> command_line_arguments(int, char**) {
  // The narrow argv is in the system's code page; the wide command line has every character.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  for (int i = 1; i < count; ++i)
    arguments.push_back(utf8(wide[i], static_cast<int>(std::wcslen(wide[i]))));
  ::LocalFree(wide);
  return arguments;
}

void prepare_standard_streams() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  ::SetConsoleOutputCP(CP_UTF8);
}

std::tm local_time(std::time_t moment) {
  std::tm local{};
  ::localtime_s(&local, &moment);
  return local;
}

std::string read_file(const fs::path& path) {
  Handle file;
  file.handle = open(path, GENERIC_READ, OPEN_EXISTING);
  if (file.handle == INVALID_HANDLE_VALUE) throw Error(error_text(::GetLastError()));
  return read_from(file.handle, path, false);
}

void replace_file(const fs::path& path, std::string_view bytes) {
  std::error_code ignored;
  fs::path target = path;
  if (fs::is_symlink(path, ignored)) {
    const fs::path resolved = fs::weakly_canonical(path, ignored);
    if (!ignored) target = resolved;
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  static std::atomic<unsigned> serial{0};
  const fs::path temporary =
      folder / (L"." + target.filename().wstring() + L"." +
                std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(++serial));
  Handle file;
  file.handle = ::CreateFileW(temporary.wstring().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file.handle == INVALID_HANDLE_VALUE) fail(::GetLastError(), path);
  DWORD error = write_at_end(file.handle, bytes, 0);
  if (error == ERROR_SUCCESS && !::FlushFileBuffers(file.handle)) error = ::GetLastError();
  const HANDLE handle = file.handle;
  file.handle = INVALID_HANDLE_VALUE;
  if (!::CloseHandle(handle) && error == ERROR_SUCCESS) error = ::GetLastError();
  if (error == ERROR_SUCCESS) {
    // ReplaceFileW keeps the old file's attributes and permissions; a new file is moved in place.
    const bool replaced =
        fs::is_regular_file(target, ignored)
            ? ::ReplaceFileW(target.wstring().c_str(), temporary.wstring().c_str(), nullptr,
                             REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
            : ::MoveFileExW(temporary.wstring().c_str(), target.wstring().c_str(),
                            MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (!replaced) error = ::GetLastError();
  }
  if (error != ERROR_SUCCESS) {
    ::DeleteFileW(temporary.wstring().c_str());
    fail(error, path);
  }
}

AppendFile::AppendFile(const fs::path& path) : path_(path) {
  const HANDLE handle = open(path, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  if (handle == INVALID_HANDLE_VALUE) fail(::GetLastError(), path_);
  handle_ = reinterpret_cast<std::intptr_t>(handle);
}

AppendFile::~AppendFile() {
  if (handle_ != -1) ::CloseHandle(reinterpret_cast<HANDLE>(handle_));
}

bool AppendFile::try_lock() {
  // One byte far past any real content: readers and the writes themselves are never in its way,
  // as they would be under a lock on the data.
  OVERLAPPED past_the_data{};
  past_the_data.Offset = 0xFFFFFFFE;
  past_the_data.OffsetHigh = 0x7FFFFFFF;
  if (::LockFileEx(reinterpret_cast<HANDLE>(handle_),
                   LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &past_the_data)) {
    return true;
  }
  const DWORD error = ::GetLastError();
  if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return false;
  fail(error, path_);
}

std::string AppendFile::read_all() {
  return read_from(reinterpret_cast<HANDLE>(handle_), path_, true);
}

void AppendFile::append(std::string_view bytes) {
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  LARGE_INTEGER before{};
  if (!::GetFileSizeEx(handle, &before)) fail(::GetLastError(), path_);
  DWORD error = write_at_end(handle, bytes, static_cast<std::uint64_t>(before.QuadPart));
  if (error == ERROR_SUCCESS && !::FlushFileBuffers(handle)) error = ::GetLastError();
  if (error != ERROR_SUCCESS) {
    // Whatever went wrong part-way is cut off again: the file keeps its former content.
    if (::SetFilePointerEx(handle, before, nullptr, FILE_BEGIN) && ::SetEndOfFile(handle)) {
      ::FlushFileBuffers(handle);
    }
    fail(error, path_);
  }
}

void AppendFile::close() {
  const HANDLE handle = reinterpret_cast<HANDLE>(handle_);
  handle_ = -1;
  if (!::CloseHandle(handle)) fail(::GetLastError(), path_);
}

void set_file_size_limit_for_tests(std::optional<std::uint64_t> limit) {
  file_size_limit = limit;
}

}  // namespace platform
}  // namespace dezamar
