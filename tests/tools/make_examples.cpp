// Writes the example files of data/exemplos/ into the folder given (scripts/make-examples.sh).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "importing/example_files.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Uso: make_examples PASTA\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const auto& [name, bytes] : dezamar::examples::example_files()) {
    std::ofstream(folder / name, std::ios::binary) << bytes;
    std::printf("%s\n", (folder / name).c_str());
  }
  return 0;
}
