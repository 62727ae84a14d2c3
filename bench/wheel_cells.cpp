// The table of cells: for v = 16 … 25 chosen numbers and t = 11 … 14 hits (all 15 drawn numbers
// among the chosen), the size of the design found, its time, the proven lower bound and whether
// the design is optimal. Every design is checked against every draw before it is counted.
//
//   wheel_cells [SECONDS [THREADS [V T]]]     (default: 10 seconds a cell, every core)

#include <cstdio>
#include <cstdlib>
#include <string>

#include "wheels/design.hpp"

int main(int argc, char** argv) {
  using namespace dezamar::wheels;
  const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
  const unsigned threads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 0;
  int v_from = 16, v_to = 25, t_from = 11, t_to = 14;
  if (argc > 4) {
    v_from = v_to = std::atoi(argv[3]);
    t_from = t_to = std::atoi(argv[4]);
  }
  std::printf("| v | t | jogos | tempo (s) | limite inferior | ótimo | verificado |\n");
  std::printf("|---|---|---|---|---|---|---|\n");
  for (int v = v_from; v <= v_to; ++v) {
    for (int t = t_from; t <= t_to; ++t) {
      SearchOptions options;
      options.seconds = seconds;
      options.threads = threads;
      const Guarantee g{(Mask{1} << v) - 1, t, 15};
      const WheelDesign d = design_for_guarantee(g, options);
      std::printf("| %d | %d | %zu | %.2f | %llu (%s) | %s | %s |\n", v, t, d.games.size(),
                  d.seconds, static_cast<unsigned long long>(d.bound.value), d.bound.reason.c_str(),
                  d.optimal ? "sim" : "não", d.verified() ? "sim" : "NÃO");
      std::fflush(stdout);
    }
  }
}
