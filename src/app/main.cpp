#include <cstdio>

int main() {
  std::puts("Dezamar: a janela ainda está em construção.");
  return 0;
}
