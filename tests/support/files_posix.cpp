/*
 * Plays a full disk by lowering the process's own RLIMIT_FSIZE while SIGXFSZ is ignored, and tells
 * the tests what permissions and FIFOs can do here.
 */
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include "support/files.hpp"

namespace dezamar::test {

// The process's real file-size limit: a write beyond fails with EFBIG instead of SIGXFSZ.
bool FileSizeLimit::available() {
  return true;
}

FileSizeLimit::FileSizeLimit(std::size_t bytes) {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  old_limit_ = limit.rlim_cur;
  old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
  // Lowers the soft limit alone: the hard one stays as read, so the destructor may raise the soft
  // one again without privileges.
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = old_limit_;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, old_handler_);
}

bool permissions_bind() {
  return ::geteuid() != 0;
}

bool make_fifo_at(const std::filesystem::path& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}

}  // namespace dezamar::test
