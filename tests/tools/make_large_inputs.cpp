// Writes the workbooks of tests/importing/large_inputs.hpp into the folder given
// (scripts/memory-peaks.sh measures the import's peak memory on them).

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "importing/large_inputs.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("Uso: make_large_inputs PASTA\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  using namespace dezamar::testing_xlsx;
  std::ofstream(folder / "duas-partes.xlsx", std::ios::binary) << two_large_parts_workbook();
  std::ofstream(folder / "muitos-textos.xlsx", std::ios::binary) << many_strings_workbook();
  return 0;
}
