#include "base/file_io.hpp"
#include "support/files.hpp"

namespace dezamar::test {

// Windows has no file-size limit of its own: the platform layer plays it.
FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  set_file_size_limit_for_tests(bytes);
}

FileSizeLimit::~FileSizeLimit() {
  set_file_size_limit_for_tests(std::nullopt);
}

bool permissions_bind() {
  return true;
}

bool make_fifo_at(const std::filesystem::path&) {
  return false;
}

}  // namespace dezamar::test
