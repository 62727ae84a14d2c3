#include "wheels/design.hpp"

#include <algorithm>
#include <bit>
#include <chrono>

#include "base/error.hpp"

namespace dezamar::wheels {

namespace {

std::vector<Mask> masks_of(std::span<const Combination> games) {
  std::vector<Mask> masks;
  masks.reserve(games.size());
  for (const Combination& g : games) masks.push_back(mask_of(g));
  return masks;
}

std::vector<Combination> sorted_games(const std::vector<Mask>& masks) {
  std::vector<Combination> games;
  for (Mask m : masks) games.push_back(combination_of(m));
  std::sort(games.begin(), games.end());
  games.erase(std::unique(games.begin(), games.end()), games.end());
  return games;
}

// The points of the compact form, each a number of the game.
struct PointMap {
  std::vector<Mask> number_of_point;  // bit of the number, by point

  Mask to_numbers(Mask points) const {
    Mask numbers = 0;
    for (; points != 0; points &= points - 1) {
      numbers |= number_of_point[std::countr_zero(points)];
    }
    return numbers;
  }
  Mask to_points(Mask numbers) const {
    Mask points = 0;
    for (std::size_t p = 0; p < number_of_point.size(); ++p) {
      if (numbers & number_of_point[p]) points |= Mask{1} << p;
    }
    return points;
  }
  Mask all_numbers() const { return to_numbers((Mask{1} << number_of_point.size()) - 1); }
};

PointMap points_of(Mask numbers) {
  PointMap map;
  for (Mask m = numbers; m != 0; m &= m - 1) map.number_of_point.push_back(m & (~m + 1));
  return map;
}

// Left-out sets of the construction, as sets of points 0 … v − 1.
std::vector<Mask> constructed_left_out(int v, int hits) {
  const int c = v - 15;
  const int s = v - 30 + hits;
  const auto run = [](int from, int count) { return ((Mask{1} << count) - 1) << from; };
  std::vector<Mask> sets;
  if (s == 1) {
    // Blocks of c consecutive points over the first 16; the last one ends at point 15.
    for (int from = 0; from < 16; from += c) sets.push_back(run(std::min(from, 16 - c), c));
  } else if (s == 2 && (v + c - 1) / c <= c - 1) {
    // Left-out sets that cover V: a c-set of V that meets each of them in at most one point has
    // at most one point in each, so at most c − 1 points.
    for (int from = 0; from < v; from += c) sets.push_back(run(std::min(from, v - c), c));
  } else if (s == 2 && c == 3 && v == 18) {
    // Two affine planes of order 3, on points 0–8 and 9–17: the lines of each cover every pair of
    // its points, so a 3-set that meets every line in at most one point has at most one point in
    // each half.
    for (int half = 0; half < 2; ++half) {
      const auto point = [&](int x, int y) { return Mask{1} << (half * 9 + 3 * (x % 3) + y % 3); };
      for (int a = 0; a < 3; ++a) {
        for (int b = 0; b < 3; ++b) {
          sets.push_back(point(0, b) | point(1, b + a) | point(2, b + 2 * a));  // y = a·x + b
        }
        sets.push_back(point(a, 0) | point(a, 1) | point(a, 2));  // x = a
      }
    }
  }
  return sets;
}

double seconds_since(std::chrono::steady_clock::time_point began) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
}

// A compact problem whose points are all 25 numbers and whose sets are the complements of games
// (10 numbers): a game gives t hits exactly when the complements share t − 5 numbers.
BlockProblem complement_problem(int hits, const std::vector<Mask>& draws_or_empty,
                                const Guarantee* condition) {
  BlockProblem problem{25, 10, hits - 5, {}};
  const std::vector<Mask> sets = all_subsets(25, 10);
  problem.target.assign(sets.size(), 0);
  const Mask all = (Mask{1} << 25) - 1;
  if (condition) {
    for (std::size_t r = 0; r < sets.size(); ++r) {
      problem.target[r] =
          std::popcount(~sets[r] & all & condition->numbers) >= condition->condition;
    }
  } else {
    const ColexRank rank;
    for (Mask d : draws_or_empty) problem.target[rank(all & ~d)] = 1;
  }
  return problem;
}

std::vector<Mask> complements(const std::vector<Mask>& sets) {
  std::vector<Mask> out;
  const Mask all = (Mask{1} << 25) - 1;
  for (Mask s : sets) out.push_back(all & ~s);
  return out;
}

}  // namespace

Mask mask_of(const Combination& game) {
  return number_mask(game);
}

Combination combination_of(Mask numbers) {
  Combination game{};
  std::size_t i = 0;
  for (; numbers != 0 && i < game.size(); numbers &= numbers - 1) {
    game[i++] = std::countr_zero(numbers) + 1;
  }
  return game;
}

std::vector<Combination> construct_design(const Guarantee& g) {
  check_guarantee(g);
  if (g.condition != 15) return {};
  const int v = std::popcount(g.numbers);
  const PointMap map = points_of(g.numbers);
  if (v - 30 + g.hits <= 0) {
    // Any 15 of the chosen numbers: every draw inside V has at least 30 − v ≥ t of them.
    return {combination_of(map.to_numbers((Mask{1} << 15) - 1))};
  }
  std::vector<Mask> games;
  for (Mask left_out : constructed_left_out(v, g.hits)) {
    games.push_back(g.numbers & ~map.to_numbers(left_out));
  }
  return sorted_games(games);
}

Verification verify_games(std::span<const Combination> games, const Guarantee& guarantee,
                          unsigned threads) {
  check_guarantee(guarantee);
  const std::vector<Mask> masks = masks_of(games);
  return verify_guarantee(masks, guarantee, threads);
}

Verification verify_games_on_list(std::span<const Combination> games,
                                  std::span<const Combination> list, int hits, unsigned threads) {
  const std::vector<Mask> masks = masks_of(games);
  const std::vector<Mask> draws = masks_of(list);
  return verify_list(masks, draws, hits, threads);
}

WheelDesign design_for_guarantee(const Guarantee& g, const SearchOptions& options) {
  check_guarantee(g);
  const auto began = std::chrono::steady_clock::now();
  WheelDesign design;
  design.guarantee = g;
  design.bound = guarantee_lower_bound(g);
  const int v = std::popcount(g.numbers);
  std::vector<Mask> games;
  if (g.condition == 15) {
    const std::vector<Combination> built = construct_design(g);
    for (const Combination& game : built) games.push_back(mask_of(game));
    if (v - 30 + g.hits > 0 && (games.empty() || games.size() > design.bound.value)) {
      // The left-out form: points are the chosen numbers, sets the c numbers a game leaves out.
      const PointMap map = points_of(g.numbers);
      const BlockProblem problem{v, v - 15, v - 30 + g.hits, {}};
      std::vector<Mask> start;
      for (Mask game : games) start.push_back(map.to_points(g.numbers & ~game));
      if (start.empty()) start = greedy_blocks(problem);
      SearchOutcome found = anneal_blocks(problem, std::move(start), design.bound.value, options);
      design.moves = found.moves;
      design.cancelled = found.cancelled;
      games.clear();
      for (Mask left_out : found.blocks) games.push_back(g.numbers & ~map.to_numbers(left_out));
    }
  } else {
    // Below 15 a game may use numbers outside V: the search runs on all 25.
    const BlockProblem problem = complement_problem(g.hits, {}, &g);
    SearchOutcome found =
        anneal_blocks(problem, greedy_blocks(problem), design.bound.value, options);
    design.moves = found.moves;
    design.cancelled = found.cancelled;
    games = complements(found.blocks);
  }
  design.games = sorted_games(games);
  design.verification = verify_games(design.games, g, options.threads);
  design.optimal = design.verified() && design.games.size() == design.bound.value;
  design.seconds = seconds_since(began);
  return design;
}

WheelDesign design_for_list(std::span<const Combination> list, int hits,
                            const SearchOptions& options) {
  if (hits < MIN_GUARANTEE || hits > MAX_GUARANTEE) {
    throw Error("Garantia: escolha de 11 a 14 acertos.");
  }
  if (list.empty()) throw Error("A lista de jogos está vazia.");
  const auto began = std::chrono::steady_clock::now();
  std::vector<Mask> draws = masks_of(list);
  std::sort(draws.begin(), draws.end());
  draws.erase(std::unique(draws.begin(), draws.end()), draws.end());
  WheelDesign design;
  design.from_list = true;
  design.guarantee.hits = hits;
  for (Mask d : draws) design.guarantee.numbers |= d;
  design.bound = list_lower_bound(draws, hits);
  design.list = draws;
  const BlockProblem problem = complement_problem(hits, draws, nullptr);
  SearchOutcome found = anneal_blocks(problem, greedy_blocks(problem), design.bound.value, options);
  design.moves = found.moves;
  design.cancelled = found.cancelled;
  design.games = sorted_games(complements(found.blocks));
  std::vector<Mask> games = masks_of(design.games);
  design.verification = verify_list(games, draws, hits, options.threads);
  design.optimal = design.verified() && design.games.size() == design.bound.value;
  design.seconds = seconds_since(began);
  return design;
}

}  // namespace dezamar::wheels
