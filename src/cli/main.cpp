#include <cstdio>

int main() {
  std::puts("dezamar-cli: em construção.");
  return 0;
}
