#include "wheels/bounds.hpp"

#include <algorithm>
#include <bit>
#include <vector>

namespace dezamar::wheels {

// The left-out form. A game inside V leaves out c = v − 15 of the chosen numbers, and so does a
// draw inside V; the game has 15 − c + i hits when the two left-out sets share i numbers. So the
// game gives t hits exactly when they share at least s = v − 30 + t numbers. When the condition
// asks for all 15 numbers in V, a game may be taken inside V (a number outside V never hits), so
// every bound of the left-out form holds for every design.
//
// Turán. The s-sets of the games' left-out sets must meet every c-set of V: if some c-set held
// none of them, the draw that leaves it out would share fewer than s with every game. So the
// games' left-out sets carry between them at least T(v, c, s) distinct s-sets, C(c, s) each.

namespace {

std::uint64_t ceil_div(std::uint64_t a, std::uint64_t b) {
  return (a + b - 1) / b;
}

// Turán's theorem: a graph on n vertices without l independent vertices has at least the edges
// of l − 1 disjoint cliques of sizes as equal as possible.
std::uint64_t turan_pairs(int n, int l) {
  const int parts = l - 1;
  std::uint64_t edges = 0;
  for (int p = 0; p < parts; ++p) {
    const int size = n / parts + (p < n % parts ? 1 : 0);
    edges += binomial(size, 2);
  }
  return edges;
}

// de Caen: T(n, l, r) ≥ (n − l + 1) / (n − r + 1) · C(n, r) / C(l − 1, r − 1).
std::uint64_t de_caen(int n, int l, int r) {
  return ceil_div(static_cast<std::uint64_t>(n - l + 1) * binomial(n, r),
                  static_cast<std::uint64_t>(n - r + 1) * binomial(l - 1, r - 1));
}

// The game's hits against the draws of the guarantee: how many of those draws a game with `inside`
// numbers in V gives at least t hits.
std::uint64_t covered_by_game(const Guarantee& g, int inside) {
  const int v = std::popcount(g.numbers);
  std::uint64_t total = 0;
  // A draw takes a of the game's numbers in V, b of V's other numbers, e of the game's numbers
  // outside V and the rest from the numbers in neither.
  for (int a = 0; a <= inside; ++a) {
    for (int b = 0; b <= v - inside; ++b) {
      for (int e = 0; e <= 15 - inside; ++e) {
        const int rest = 15 - a - b - e;
        if (rest < 0 || a + b < g.condition || a + e < g.hits) continue;
        total += binomial(inside, a) * binomial(v - inside, b) * binomial(15 - inside, e) *
                 binomial(25 - v - (15 - inside), rest);
      }
    }
  }
  return total;
}

}  // namespace

std::uint64_t turan_lower_bound(int n, int l, int r) {
  if (r <= 0) return 0;
  if (l > n) return 0;
  if (r == 1) return static_cast<std::uint64_t>(n - l + 1);
  if (r == 2) return turan_pairs(n, l);
  // Averaging over the points (Katona, Nemetz and Simonovits): a system on n points holds one on
  // each n − 1 of them, and every r-set lies in n − r of those, so T(n) ≥ n · T(n − 1) / (n − r);
  // T(l, l, r) = 1. Both bounds hold; the larger is kept at every step.
  std::uint64_t best = 1;
  for (int m = l + 1; m <= n; ++m) {
    best = std::max(ceil_div(static_cast<std::uint64_t>(m) * best, m - r), de_caen(m, l, r));
  }
  return best;
}

std::uint64_t sphere_covering_bound(const Guarantee& g) {
  const int v = std::popcount(g.numbers);
  std::uint64_t most = 0;
  for (int inside = std::max(0, 15 - (25 - v)); inside <= std::min(15, v); ++inside) {
    most = std::max(most, covered_by_game(g, inside));
  }
  return most == 0 ? 1 : ceil_div(condition_draws(g), most);
}

LowerBound guarantee_lower_bound(const Guarantee& g) {
  const int v = std::popcount(g.numbers);
  const int c = v - 15;
  const int s = v - 30 + g.hits;
  LowerBound bound{1, "um jogo"};
  const auto consider = [&](std::uint64_t value, const char* reason) {
    if (value > bound.value) bound = {value, reason};
  };
  if (s > 0) {
    consider(sphere_covering_bound(Guarantee{g.numbers, g.hits, 15}), "cobertura por esferas");
    const char* turan = s == 1   ? "os jogos precisam deixar de fora 16 dezenas"
                        : s == 2 ? "teorema de Turán"
                                 : "Turán: de Caen e média sobre os pontos";
    consider(ceil_div(turan_lower_bound(v, c, s), binomial(c, s)), turan);
    // 21 numbers, 11 hits: three games never suffice. Their left-out sets have 6 numbers each.
    // If one lies inside the other two, at least 9 numbers are outside all three; otherwise each
    // has a number of its own, and 3 more are outside all three. Either way 6 numbers meet every
    // left-out set in at most one number, and the draw that leaves them out gets 10 hits at most.
    if (v == 21 && g.hits == 11) consider(4, "caso exato");
  }
  // Any condition below 15 still asks for every draw inside V.
  if (g.condition < 15) consider(sphere_covering_bound(g), "cobertura por esferas");
  return bound;
}

LowerBound list_lower_bound(std::span<const Mask> draws, int hits) {
  // Two draws that share fewer than 2t − 15 numbers never get t hits from the same game, so a
  // set of such draws needs a game each. The set is gathered greedily, in the list's order.
  const int apart = 2 * hits - 15;
  std::vector<Mask> chosen;
  for (Mask d : draws) {
    if (std::all_of(chosen.begin(), chosen.end(),
                    [&](Mask c) { return std::popcount(c & d) < apart; })) {
      chosen.push_back(d);
    }
  }
  return {std::max<std::uint64_t>(1, chosen.size()), "sorteios distantes entre si"};
}

}  // namespace dezamar::wheels
