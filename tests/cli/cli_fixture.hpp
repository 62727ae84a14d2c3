#pragma once

// The fixture of the command line's tests: a folder of its own, and the built tool run on it as
// a user would.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <span>
#include <sstream>

#include "analysis/base_snapshot.hpp"
#include "analysis/history_defaults.hpp"
#include "analysis/history_texts.hpp"
#include "base/format.hpp"
#include "base/platform.hpp"
#include "base/version.hpp"
#include "checking/check.hpp"
#include "checking/games_check.hpp"
#include "cli/json_output.hpp"
#include "generation/configuration.hpp"
#include "generation/results_text.hpp"
#include "generation/run.hpp"
#include "support/files.hpp"
#include "support/run_process.hpp"

namespace dezamar {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

const fs::path FIXTURES = DEZAMAR_FIXTURES;
const std::string BASE = (FIXTURES / "cli_base.txt").string();

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

inline std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> pieces;
  std::string piece;
  std::istringstream in(text);
  while (std::getline(in, piece, separator)) pieces.push_back(piece);
  if (!text.empty() && text.back() == separator) pieces.emplace_back();
  return pieces;
}

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           (std::string("dezamar_cli_") +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "_" +
            std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  struct Started {
    test::Process process;
    fs::path out_path;
    fs::path err_path;
  };

  // The tool with these arguments; standard output and error go through files.
  Outcome run(const std::vector<std::string>& args) { return finish(start(args, "std")); }

  // Starts the tool without waiting; `name` sets its output files apart from other runs'.
  Started start(const std::vector<std::string>& args, const std::string& name) {
    std::vector<std::string> all = {DEZAMAR_CLI};
    all.insert(all.end(), args.begin(), args.end());
    Started started{{}, dir_ / (name + "out"), dir_ / (name + "err")};
    started.process = test::start_process(all, started.out_path, started.err_path);
    if (started.process.native == -1) ADD_FAILURE() << "could not start " << DEZAMAR_CLI;
    return started;
  }

  // Waits for a started tool and reads what it printed.
  Outcome finish(const Started& started) {
    Outcome outcome;
    if (started.process.native == -1) return outcome;
    outcome.status = test::wait_process(started.process);
    outcome.out = test::read_text(started.out_path);
    outcome.err = test::read_text(started.err_path);
    return outcome;
  }

  struct Refusal {
    std::vector<std::string> args;
    std::string message;  // how the error output begins
  };
  // Each command line fails with status 2, prints nothing and words the error as given.
  void expect_refused(const std::string& command, std::span<const Refusal> cases) {
    for (const Refusal& c : cases) {
      SCOPED_TRACE(c.message);
      std::vector<std::string> args = {command, BASE};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const Outcome o = run(args);
      EXPECT_EQ(o.status, 2);
      EXPECT_EQ(o.out, "");
      EXPECT_EQ(o.err.rfind(c.message, 0), 0u) << o.err;
    }
  }

  fs::path copy_fixture(const std::string& name) {
    const fs::path target = dir_ / name;
    fs::copy_file(FIXTURES / name, target);
    return target;
  }

  fs::path dir_;
};

}  // namespace
}  // namespace dezamar
