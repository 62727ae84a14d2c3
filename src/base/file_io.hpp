#pragma once

// The program's reads and writes of files: the file part of the platform layer. Its functions
// are the same on every system; platform_posix.cpp and platform_windows.cpp hold what differs,
// file_io.cpp what is built on top of it.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dezamar {

// An open file, closed on every way out (a descriptor on POSIX, a handle on Windows).
class FileHandle {
 public:
  FileHandle() = default;
  explicit FileHandle(std::intptr_t native) : native_(native) {}
  FileHandle(FileHandle&& other) noexcept : native_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept;
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle();

  std::intptr_t native() const { return native_; }
  bool is_open() const { return native_ != -1; }
  std::intptr_t release() {
    const std::intptr_t native = native_;
    native_ = -1;
    return native;
  }
  // Closes now and reports the system's error (a delayed write error shows here).
  void close(const std::filesystem::path& path);

 private:
  std::intptr_t native_ = -1;
};

// How an open of a path that should be a regular file went.
enum class OpenOutcome { opened, not_found, not_regular };

// Reading only, or reading and appending at the end.
enum class FileAccess { read, append };

struct OpenedFile {
  OpenOutcome outcome = OpenOutcome::not_found;
  FileHandle file;
};

// Opens without ever waiting (a FIFO or a device never makes the open block), then checks on
// the open file itself that it is a regular file. Nothing at the path and a path holding a NUL
// give not_found; another error throws Error with the system's text.
OpenedFile open_regular_file(const std::filesystem::path& path, FileAccess access);

// Reads the file as one snapshot: at most the size it had when this call measured it, so a file
// that grows meanwhile is not followed. Throws Error with the system's text.
std::string read_snapshot(const FileHandle& file, const std::filesystem::path& path);

// The size of an open file now.
std::uint64_t file_size(const FileHandle& file, const std::filesystem::path& path);

// The system's words for a file that is not there, then the path.
std::string missing_file_text(const std::filesystem::path& path);
// "Não é um arquivo comum: {path}", for a folder, a FIFO or a device.
std::string not_regular_text(const std::filesystem::path& path);

// Opens and reads a regular file whole; fails with the system's description, or with
// "Não é um arquivo comum: {path}" for a folder, a FIFO or a device.
std::string read_file_bytes(const std::filesystem::path& path);

// A small regular file's bytes; nullopt when the file is missing, unreadable, not a regular file
// or larger than `max_size` bytes.
std::optional<std::string> read_small_file(const std::filesystem::path& path, std::size_t max_size);

// One attempt at the exclusive lock that the writers of a file share, without waiting: false
// while another holder keeps it. Readers need no lock; closing the file releases it.
bool try_lock_exclusive(const FileHandle& file, const std::filesystem::path& path);

// Whether the path names the open file now: false once another program renamed a new file over
// the path or removed it.
bool path_names_file(const std::filesystem::path& path, const FileHandle& file);

// Cuts an open file back to `length` bytes, and flushes that to the disk.
void truncate_durably(const FileHandle& file, const std::filesystem::path& path,
                      std::uint64_t length);

// Writes the bytes at the end of a file opened for appending, then flushes them to the disk.
// When that fails part-way the file is cut back to `former_length`, and Error is thrown with
// the system's text and the path.
void append_durably(const FileHandle& file, const std::filesystem::path& path,
                    std::string_view bytes, std::uint64_t former_length);

// Whether the two paths name the same file however each is reached (the same path spelt
// otherwise, a symlink, a hard link): the same device and file number. False when either is
// missing.
bool same_file(const std::filesystem::path& a, const std::filesystem::path& b);

// "Este arquivo é a base de eventos; escolha outro nome."
extern const std::string_view SAVE_OVER_BASE_TEXT;

// Every save of the program: replaces the file whole. The bytes go to a temporary file in the
// same folder, which is flushed to disk and renamed over the old one, so any failure leaves the
// former file untouched (and no temporary behind); temporaries that a killed save left in the
// folder are removed. Refused before anything is written: the file `protected_base` (the loaded
// base: a save never replaces it, however the path reaches it; empty for none), a file the user
// may not write (the system's text, as a plain write would give), a folder, a FIFO or a device.
// A symlink keeps pointing where it did: its target is written, even one that does not exist
// yet. Throws Error with the system's text, which ends by saying the former file was kept.
void replace_file(const std::filesystem::path& path, std::string_view bytes,
                  const std::filesystem::path& protected_base);

// The platform's part of replace_file, after the base is ruled out.
void replace_file_bytes(const std::filesystem::path& path, std::string_view bytes);

// Where a save writes before its rename: a short name in `folder`, whatever the length of the
// saved file's name, that no other save of this process or another uses.
std::filesystem::path temporary_in(const std::filesystem::path& folder);
// Removes the temporaries of temporary_in's pattern in `folder` whose process has ended: a save
// killed before its rename leaves one.
void remove_stale_temporaries(const std::filesystem::path& folder);

}  // namespace dezamar
