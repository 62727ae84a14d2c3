#include "support/files.hpp"

namespace dezamar::test {

// Windows has no file-size limit of its own.
bool FileSizeLimit::available() {
  return false;
}

FileSizeLimit::FileSizeLimit(std::size_t) {}

FileSizeLimit::~FileSizeLimit() = default;

bool permissions_bind() {
  return true;
}

bool make_fifo_at(const std::filesystem::path&) {
  return false;
}

}  // namespace dezamar::test
