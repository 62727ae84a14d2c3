// The base's path check on a POSIX system's own kind of file: a FIFO.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/base_file.hpp"
#include "base/error.hpp"
#include "support/files.hpp"

namespace dezamar {
namespace {

// A FIFO is refused on the opened descriptor, before any read could wait for a writer: by the
// path check and by the reload's read alike.
TEST(BasePath, AFifoIsRefusedBeforeAnyRead) {
  test::TempDir dir;
  const auto fifo = dir.path() / "fifo.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const auto& call : {+[](const std::string& entry) { checked_base_path(entry); },
                           +[](const std::string& entry) { read_checked_base(entry); }}) {
    try {
      call(fifo.string());
      ADD_FAILURE() << "a FIFO was accepted";
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), "Selecione diretamente o arquivo TXT da base.");
    }
  }
}

}  // namespace
}  // namespace dezamar
