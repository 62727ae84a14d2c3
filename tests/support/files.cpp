/*
 * Reads and writes whole files byte for byte, builds UTF-16 test input, and gives a test a scratch
 * folder that is removed together with its TempDir.
 */
#include "support/files.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace dezamar::test {

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_text(const std::filesystem::path& path, std::string_view text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

std::string utf16_bytes(std::string_view utf8, bool little_endian, bool mark) {
  std::string out;
  // Appends one 16-bit unit as two bytes: the mark 0xFEFF comes out as FF FE in little-endian and
  // as FE FF in big-endian.
  const auto unit = [&](char32_t u) {
    const char high = static_cast<char>(u >> 8);
    const char low = static_cast<char>(u & 0xFF);
    out += little_endian ? std::string{low, high} : std::string{high, low};
  };
  if (mark) unit(0xFEFF);
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // The lead byte gives the length of the sequence. For C3 A9 it is 2, u starts as 0xC3 & 0x1F =
    // 3, and the next byte makes it (3 << 6) | 0x29 = 0xE9.
    const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
    char32_t u = length == 1 ? c : length == 2 ? (c & 0x1F) : (c & 0x0F);
    for (std::size_t k = 1; k < length; ++k) u = (u << 6) | (utf8[i + k] & 0x3F);
    unit(u);
    i += length;
  }
  return out;
}

Date ymd(int y, unsigned m, unsigned d) {
  return Date{std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d}};
}

std::vector<std::string> names_in(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  // directory_iterator gives entries in no set order, so without the sort a comparison with a
  // fixed list could fail at random.
  std::sort(names.begin(), names.end());
  return names;
}

TempDir::TempDir() {
  std::random_device seed;
  path_ = std::filesystem::temp_directory_path() /
          ("dezamar-test-" + std::to_string(seed()) + std::to_string(seed()));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // The overload with an error code does not throw on a failed removal; an exception leaving a
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(const std::string& name, std::string_view content) const {
  const auto file = path_ / name;
  write_text(file, content);
  return file;
}

}  // namespace dezamar::test
