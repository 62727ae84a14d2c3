#include "base/append.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "base/error.hpp"
#include "base/typed_values.hpp"

namespace dezamar {

namespace {

namespace fs = std::filesystem;

std::string system_error_text(int error, const fs::path& path) {
  return std::system_category().message(error) + ": " + path.string();
}

// Closes the descriptor on every way out.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::string read_all(int fd, const fs::path& path) {
  std::string bytes;
  char buffer[65536];
  off_t offset = 0;
  for (;;) {
    ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw Error(system_error_text(errno, path));
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
    offset += n;
  }
  return bytes;
}

}  // namespace

RealEvent validate_real_event(std::string_view number_text, std::string_view date_text,
                              std::string_view numbers_text, const Stats& stats) {
  RealEvent event;
  event.event_number = read_integer(number_text);
  // The grammar of the base reads no sign and no number above this bound: such a line would
  // be written and never read back.
  if (event.event_number < 0) throw Error("O número do concurso não pode ser negativo.");
  if (event.event_number > MAX_EVENT_NUMBER) {
    throw Error("O número do concurso deve ter no máximo 18 algarismos.");
  }

  const std::optional<Date> date = parse_iso_date(date_text);
  if (!date) {
    throw Error("Não foi possível ler \"" + std::string(trim(date_text)) +
                "\" como data no formato AAAA-MM-DD.");
  }
  event.event_date = *date;

  event.numbers = parse_numbers(numbers_text);

  const auto same_number = std::lower_bound(
      stats.events.begin(), stats.events.end(), event.event_number,
      [](const EventRecord& e, std::int64_t number) { return e.event_number < number; });
  if (same_number != stats.events.end() && same_number->event_number == event.event_number) {
    throw Error("Esse número de concurso já existe na base.");
  }
  if (stats.signatures.contains(signature(event.numbers))) {
    throw Error("Esse conjunto de 15 dezenas já existe na base.");
  }
  return event;
}

void append_real_event(const fs::path& base_path, const RealEvent& event) {
  std::error_code ec;
  if (!fs::is_regular_file(base_path, ec)) {
    throw Error("O arquivo TXT da base não está disponível.");
  }

  FileDescriptor file;
  file.fd = ::open(base_path.c_str(), O_RDWR | O_APPEND | O_CLOEXEC);
  if (file.fd < 0) throw Error(system_error_text(errno, base_path));

  // The line break goes first only when the file's text does not already end with one, so
  // that no blank line results and the last record is not glued to the new one.
  const std::string bytes = read_all(file.fd, base_path);
  const std::string text = decode_base_text(bytes);
  std::string addition;
  if (!text.empty() && text.back() != '\n') addition += LINE_BREAK;
  addition += event_line(event.event_number, event.event_date, event.numbers);

  // One write of the whole addition; whatever went wrong part-way is cut off again, so the
  // base keeps exactly its former content.
  struct stat before {};
  if (::fstat(file.fd, &before) != 0) throw Error(system_error_text(errno, base_path));
  const off_t former_length = before.st_size;
  std::size_t written = 0;
  int error = 0;
  while (written < addition.size()) {
    ssize_t n = ::write(file.fd, addition.data() + written, addition.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (n == 0) {  // no progress: give up rather than spin
      error = EIO;
      break;
    }
    written += static_cast<std::size_t>(n);
  }
  if (error == 0 && ::fsync(file.fd) != 0) error = errno;
  if (error != 0) {
    if (::ftruncate(file.fd, former_length) == 0) ::fsync(file.fd);
    throw Error(system_error_text(error, base_path));
  }
  const int fd = file.fd;
  file.fd = -1;
  if (::close(fd) != 0) throw Error(system_error_text(errno, base_path));
}

std::string added_status_text(std::int64_t event_number) {
  return "Evento " + std::to_string(event_number) + " incluído. Recarregando a base...";
}

std::string added_message_text(std::int64_t event_number) {
  return "O concurso " + std::to_string(event_number) +
         " foi incluído no arquivo real e no estrutura temporária.";
}

std::string reloaded_after_adding_text(std::int64_t event_number, bool reloaded) {
  return "Evento " + std::to_string(event_number) + " incluído. " +
         (reloaded ? "Base recarregada." : "A base não foi recarregada.");
}

}  // namespace dezamar
