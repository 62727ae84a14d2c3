#pragma once

// The small base, the new draw and the fixture that the tests of the append share.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "base/append.hpp"
#include "base/base_file.hpp"
#include "base/error.hpp"
#include "base/platform.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;
using std::chrono::day;
using std::chrono::month;
using std::chrono::year;

constexpr const char* BASE =
    "1: \"2003-09-29\" (2,3,5,6,9,10,11,13,14,16,18,20,23,24,25),\n"
    "2: \"2003-10-06\" (1,4,5,6,7,9,11,12,13,15,16,19,20,23,24),\n"
    "5: \"2024-01-27\" (1,2,4,8,9,11,12,13,15,16,19,20,23,24,25),\n";

const char* const NEW_NUMBERS = "01 02 03 04 05 06 07 08 09 10 11 12 13 14 15";
// The appended line ends as the base's lines do (BASE's with "\n"); in a file with no line yet,
// with the platform's line break.
const std::string EOL(LINE_BREAK);
const std::string NEW_LINE = "3: \"2024-01-05\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15),\n";
const std::string FIRST_LINE = "3: \"2024-01-05\" (1,2,3,4,5,6,7,8,9,10,11,12,13,14,15)," + EOL;

// The update form's single append, with the event already validated.
void append_one(const fs::path& path, const RealEvent& event) {
  append_real_events(path, [&](const std::vector<EventRecord>&) { return std::vector{event}; });
}

std::string error_of(auto&& call) {
  try {
    call();
  } catch (const Error& e) {
    return e.what();
  }
  return "(no error)";
}

class AppendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("dezamar_append_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = dir_ / "base.txt";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void write(const std::string& bytes) {
    std::ofstream out(path_, std::ios::binary);
    out << bytes;
  }
  std::string read() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static RealEvent event3() {
    return {
        3, Date{year{2024}, month{1}, day{5}}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}};
  }

  fs::path dir_;
  fs::path path_;
};

}  // namespace
}  // namespace dezamar
