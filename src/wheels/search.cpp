#include "wheels/search.hpp"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <memory>
#include <queue>

#include "wheels/workers.hpp"

namespace dezamar::wheels {

namespace {

constexpr std::uint32_t NOWHERE = ~std::uint32_t{0};

// The blocks that share exactly `shared` points with `target`. This scan is most of a move's
// work on the large designs; the build targets every x86-64, whose first processors lack the
// popcount instruction, so a copy that uses it is chosen when the processor has it.
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("popcnt"))) void near_blocks_popcnt(const std::vector<Mask>& blocks,
                                                          Mask target, int shared,
                                                          std::vector<std::uint32_t>& out) {
  for (std::uint32_t b = 0; b < blocks.size(); ++b) {
    if (__builtin_popcount(blocks[b] & target) == shared) out.push_back(b);
  }
}
#endif

void near_blocks(const std::vector<Mask>& blocks, Mask target, int shared,
                 std::vector<std::uint32_t>& out) {
  out.clear();
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool has_popcnt = __builtin_cpu_supports("popcnt");
  if (has_popcnt) {
    near_blocks_popcnt(blocks, target, shared, out);
    return;
  }
#endif
  for (std::uint32_t b = 0; b < blocks.size(); ++b) {
    Mask m = blocks[b] & target;
    m = m - ((m >> 1) & 0x55555555u);
    m = (m & 0x33333333u) + ((m >> 2) & 0x33333333u);
    m = (((m + (m >> 4)) & 0x0f0f0f0fu) * 0x01010101u) >> 24;
    if (static_cast<int>(m) == shared) out.push_back(b);
  }
}

// xoshiro256**, seeded through splitmix64: the same stream on every system.
class Random {
 public:
  explicit Random(std::uint64_t seed) {
    for (std::uint64_t& word : state_) {
      seed += 0x9e3779b97f4a7c15ULL;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
      word = z ^ (z >> 31);
    }
  }
  std::uint64_t next() {
    const std::uint64_t result = std::rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = std::rotl(state_[3], 45);
    return result;
  }
  // A whole number below `bound` (bound > 0).
  std::uint32_t below(std::uint32_t bound) {
    return static_cast<std::uint32_t>(((next() >> 32) * bound) >> 32);
  }
  // A number in [0, 1).
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
  // One of the bits of a non-empty set.
  Mask bit_of(Mask set) {
    for (std::uint32_t skip = below(static_cast<std::uint32_t>(std::popcount(set))); skip > 0;
         --skip) {
      set &= set - 1;
    }
    return set & (~set + 1);
  }

 private:
  std::uint64_t state_[4];
};

// What every chain reads and none changes.
struct Tables {
  explicit Tables(const BlockProblem& p)
      : problem(p),
        all(p.points == 0 ? Mask{0} : (Mask{1} << p.points) - 1),
        sets(all_subsets(p.points, p.size)),
        kept(all_subsets(p.size - 1, p.meet - 1)),
        others(all_subsets(p.points - p.size - 1, p.size - p.meet)) {
    for (int i = p.meet; i <= p.size; ++i) {
      ball_inside.push_back(all_subsets(p.size, i));
      ball_outside.push_back(all_subsets(p.points - p.size, p.size - i));
    }
  }

  // Calls visit(rank) for every set that shares at least `meet` points with `block`.
  template <class Visit>
  void for_each_in_ball(Mask block, Visit&& visit) const {
    const std::vector<Mask> inside = bits_of(block);
    const std::vector<Mask> outside = bits_of(all & ~block);
    std::vector<Mask> outer;
    for (std::size_t b = 0; b < ball_inside.size(); ++b) {
      outer.clear();
      for (Mask pattern : ball_outside[b]) outer.push_back(spread(pattern, outside));
      for (Mask pattern : ball_inside[b]) {
        const Mask part = spread(pattern, inside);
        for (Mask o : outer) visit(rank(part | o));
      }
    }
  }

  std::uint64_t ball_size() const {
    std::uint64_t total = 0;
    for (std::size_t b = 0; b < ball_inside.size(); ++b) {
      total += ball_inside[b].size() * ball_outside[b].size();
    }
    return total;
  }

  const BlockProblem& problem;
  Mask all;
  ColexRank rank;
  std::vector<Mask> sets;    // every set of `size` points, by rank
  std::vector<Mask> kept;    // patterns of meet − 1 among the size − 1 points a move keeps
  std::vector<Mask> others;  // patterns of size − meet among the points outside both blocks
  std::vector<std::vector<Mask>> ball_inside, ball_outside;
};

// One annealing chain: the blocks, how many blocks cover each set, and the uncovered targets.
class Chain {
 public:
  Chain(const Tables& tables, const std::vector<Mask>& start, std::uint64_t seed)
      : t_(tables),
        drop_weight_(
            std::max<std::uint64_t>(1, DROP_SAMPLE * tables.ball_size() /
                                           (tables.kept.size() * tables.others.size() * 2 + 64))),
        random_(seed),
        cover_(t_.sets.size(), 0),
        where_(t_.sets.size(), NOWHERE) {
    for (std::uint32_t r = 0; r < t_.sets.size(); ++r) {
      if (t_.problem.is_target(r)) uncover(r);
    }
    for (Mask block : start) add_block(block);
    best_ = start;
    // A move that uncovers one target more than it covers is kept about once in thirty; hotter
    // chains wander among many uncovered targets, colder ones stall.
    set_temperature(0.3);
  }

  // Makes up to `moves` moves; stops early once a covering of at most `enough` blocks is found.
  std::uint64_t run(std::uint64_t moves, std::size_t enough, const std::atomic<bool>* cancel) {
    std::uint64_t made = 0;
    for (; made < moves; ++made) {
      if ((made & 1023) == 0 && cancel && cancel->load(std::memory_order_relaxed)) break;
      if (uncovered_.empty()) {
        record();
        if (best_.size() <= enough || blocks_.size() <= 1) break;
        drop_weakest();
        // A drop weighs a few balls: it counts as the moves that cost as much, so that a round
        // takes about the same time however often it drops.
        made += drop_weight_ - 1;
        continue;
      }
      move();
    }
    return made;
  }

  const std::vector<Mask>& best() const { return best_; }
  std::size_t trying() const { return blocks_.size(); }
  std::uint64_t uncovered() const { return uncovered_.size(); }

 private:
  void uncover(std::uint32_t r) {
    where_[r] = static_cast<std::uint32_t>(uncovered_.size());
    uncovered_.push_back(r);
  }
  void recover(std::uint32_t r) {
    const std::uint32_t at = where_[r];
    const std::uint32_t last = uncovered_.back();
    uncovered_[at] = last;
    where_[last] = at;
    uncovered_.pop_back();
    where_[r] = NOWHERE;
  }

  void add_block(Mask block) {
    blocks_.push_back(block);
    t_.for_each_in_ball(block, [&](std::uint32_t r) {
      if (cover_[r]++ == 0 && where_[r] != NOWHERE) recover(r);
    });
  }

  void record() {
    std::vector<Mask> distinct = blocks_;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    if (distinct.size() < best_.size()) best_ = std::move(distinct);
  }

  // Drops, among a few blocks drawn at random, the one that alone covers the fewest targets.
  void drop_weakest() {
    constexpr std::uint32_t SAMPLE = DROP_SAMPLE;
    std::size_t weakest = 0;
    std::uint64_t fewest = ~std::uint64_t{0};
    const std::uint32_t tries = std::min<std::uint32_t>(SAMPLE, blocks_.size());
    for (std::uint32_t i = 0; i < tries; ++i) {
      const std::size_t b = tries == blocks_.size() ? i : random_.below(blocks_.size());
      std::uint64_t alone = 0;
      t_.for_each_in_ball(
          blocks_[b], [&](std::uint32_t r) { alone += cover_[r] == 1 && t_.problem.is_target(r); });
      if (alone < fewest) {
        fewest = alone;
        weakest = b;
      }
    }
    t_.for_each_in_ball(blocks_[weakest], [&](std::uint32_t r) {
      if (--cover_[r] == 0 && t_.problem.is_target(r)) uncover(r);
    });
    blocks_[weakest] = blocks_.back();
    blocks_.pop_back();
  }

  void set_temperature(double temperature) {
    for (std::size_t d = 0; d < accept_.size(); ++d) {
      accept_[d] = std::exp(-static_cast<double>(d) / temperature);
    }
  }

  // One move: an uncovered target is chosen, and a block that shares meet − 1 points with it
  // trades one of its other points for one of the target's, so that it covers the target. The
  // move is kept when it uncovers no more than it covers, or with the annealing's chance.
  void move() {
    const int meet = t_.problem.meet;
    const Mask target = t_.sets[uncovered_[random_.below(uncovered_.size())]];
    near_blocks(blocks_, target, meet - 1, near_);
    // A few moves that cover the target are weighed, and the best of them is tried.
    std::uint32_t chosen = 0;
    Mask chosen_out = 0, chosen_in = 0;
    int best = 0;
    for (int attempt = 0; attempt < tries_; ++attempt) {
      const std::uint32_t b =
          near_.empty() ? random_.below(blocks_.size()) : near_[random_.below(near_.size())];
      const Mask out = random_.bit_of(blocks_[b] & ~target);
      const Mask in = random_.bit_of(target & ~blocks_[b]);
      const int delta = weigh(blocks_[b], out, in);
      if (attempt == 0 || delta < best) {
        best = delta;
        chosen = b;
        chosen_out = out;
        chosen_in = in;
      }
    }
    if (best > 0 &&
        (static_cast<std::size_t>(best) >= accept_.size() || random_.unit() >= accept_[best])) {
      return;
    }
    if (tries_ > 1) weigh(blocks_[chosen], chosen_out, chosen_in);
    for (std::uint32_t r : lost_) {
      if (--cover_[r] == 0 && t_.problem.is_target(r)) uncover(r);
    }
    for (std::uint32_t r : gained_) {
      if (cover_[r]++ == 0 && where_[r] != NOWHERE) recover(r);
    }
    blocks_[chosen] = (blocks_[chosen] & ~chosen_out) | chosen_in;
  }

  // How many more targets would be uncovered if `block` traded `out` for `in`; the sets it would
  // stop and start covering are left in lost_ and gained_. Those it stops covering share exactly
  // meet points with it, `out` among them, and not `in`; those it starts covering are the same
  // with `in` for `out`.
  int weigh(Mask block, Mask out, Mask in) {
    kept_bits_.clear();
    for (Mask m = block & ~out; m != 0; m &= m - 1) kept_bits_.push_back(m & (~m + 1));
    other_bits_.clear();
    for (Mask m = t_.all & ~block & ~in; m != 0; m &= m - 1) other_bits_.push_back(m & (~m + 1));
    kept_sets_.clear();
    for (Mask pattern : t_.kept) kept_sets_.push_back(spread(pattern, kept_bits_));
    lost_.clear();
    gained_.clear();
    int delta = 0;
    for (Mask pattern : t_.others) {
      const Mask outer = spread(pattern, other_bits_);
      for (Mask k : kept_sets_) {
        const std::uint32_t lost = t_.rank(k | outer | out);
        const std::uint32_t gained = t_.rank(k | outer | in);
        lost_.push_back(lost);
        gained_.push_back(gained);
        delta += cover_[lost] == 1 && t_.problem.is_target(lost);
        delta -= cover_[gained] == 0 && t_.problem.is_target(gained);
      }
    }
    return delta;
  }

  // One move weighed at a time: weighing several and keeping the best did no better for the
  // same time on the cells tried.
  int tries_ = 1;
  static constexpr std::uint32_t DROP_SAMPLE = 48;

  const Tables& t_;
  std::uint64_t drop_weight_;
  Random random_;
  std::vector<Mask> blocks_;
  std::vector<Mask> best_;
  std::vector<std::uint32_t> cover_;
  std::vector<std::uint32_t> where_;
  std::vector<std::uint32_t> uncovered_;
  std::array<double, 24> accept_{};
  std::vector<std::uint32_t> near_, lost_, gained_;
  std::vector<Mask> kept_bits_, other_bits_, kept_sets_;
};

}  // namespace

std::vector<Mask> greedy_blocks(const BlockProblem& problem) {
  const Tables t(problem);
  std::vector<std::uint8_t> covered(t.sets.size(), 0);
  const auto gain = [&](Mask block) {
    std::uint32_t n = 0;
    t.for_each_in_ball(block, [&](std::uint32_t q) { n += !covered[q] && problem.is_target(q); });
    return n;
  };
  std::vector<Mask> blocks;
  const auto take = [&](Mask block) {
    blocks.push_back(block);
    t.for_each_in_ball(block, [&](std::uint32_t q) { covered[q] = 1; });
  };
  const std::uint64_t ball = t.ball_size();
  // Weighing every candidate costs a ball each, and the lazy queue weighs most of them again
  // after each pick when every gain falls: only small cells can afford it.
  if (problem.target.empty() && static_cast<std::uint64_t>(t.sets.size()) * ball <= 30'000'000) {
    // Every set is a candidate, and the one that covers the most uncovered targets is taken each
    // time. A candidate's gain only falls as targets get covered, so a gain weighed earlier is an
    // upper bound: the top of the queue is weighed again, and taken when it stays on top.
    std::priority_queue<std::pair<std::uint32_t, std::uint32_t>> queue;
    for (std::uint32_t r = 0; r < t.sets.size(); ++r) {
      if (const std::uint32_t g = gain(t.sets[r]); g > 0) queue.emplace(g, r);
    }
    while (!queue.empty()) {
      const auto [weighed, r] = queue.top();
      queue.pop();
      const std::uint32_t now = gain(t.sets[r]);
      if (now == 0) continue;
      if (!queue.empty() && now < queue.top().first) {
        queue.emplace(now, r);
        continue;
      }
      take(t.sets[r]);
    }
    return blocks;
  }
  // Too many candidates to weigh them all, or targets too sparse for most of them to matter: each
  // target still uncovered, in colex order, brings the best of itself and its neighbours.
  for (std::uint32_t r = 0; r < t.sets.size(); ++r) {
    if (!problem.is_target(r) || covered[r]) continue;
    const Mask target = t.sets[r];
    Mask chosen = target;
    std::uint32_t most = gain(target);
    for (Mask out = target; out != 0 && ball < 2'000; out &= out - 1) {
      for (Mask in = t.all & ~target; in != 0; in &= in - 1) {
        const Mask block = (target & ~(out & (~out + 1))) | (in & (~in + 1));
        if (const std::uint32_t n = gain(block); n > most) {
          most = n;
          chosen = block;
        }
      }
    }
    take(chosen);
  }
  return blocks;
}

SearchOutcome anneal_blocks(const BlockProblem& problem, std::vector<Mask> start,
                            std::size_t enough, const SearchOptions& options) {
  using Clock = std::chrono::steady_clock;
  const auto began = Clock::now();
  SearchOutcome outcome;
  outcome.blocks = std::move(start);
  if (outcome.blocks.size() <= enough || problem.meet <= 0) return outcome;

  const Tables tables(problem);
  const unsigned workers = std::min(worker_count(options.threads), 64u);
  // A round is a fixed number of moves, some tens of milliseconds of work whatever the cell.
  const std::uint64_t work = tables.kept.size() * tables.others.size() + 64;
  const std::uint64_t round = std::clamp<std::uint64_t>(3'000'000 / work, 16, 100'000);

  std::vector<std::unique_ptr<Chain>> chains(workers);
  run_workers(workers, [&](unsigned w) {
    chains[w] =
        std::make_unique<Chain>(tables, outcome.blocks, options.seed * 0x100000001b3ULL + w);
  });
  std::uint64_t per_chain = 0;
  const auto best_chain = [&] {
    std::size_t best = 0;
    for (std::size_t w = 1; w < chains.size(); ++w) {
      if (chains[w]->best().size() < chains[best]->best().size()) best = w;
    }
    return best;
  };
  for (;;) {
    std::uint64_t moves = round;
    if (options.moves > 0) moves = std::min(moves, options.moves - per_chain);
    std::vector<std::uint64_t> made(workers, 0);
    run_workers(workers,
                [&](unsigned w) { made[w] = chains[w]->run(moves, enough, options.cancel); });
    per_chain += moves;
    for (std::uint64_t m : made) outcome.moves += m;
    const Chain& leader = *chains[best_chain()];
    const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
    if (options.progress) {
      SearchProgress progress{leader.best().size(), leader.best().size(), 0, seconds};
      for (const auto& chain : chains) {
        if (chain->trying() < progress.trying ||
            (chain->trying() == progress.trying && chain->uncovered() < progress.uncovered)) {
          progress.trying = chain->trying();
          progress.uncovered = chain->uncovered();
        }
      }
      options.progress(progress);
    }
    if (options.cancel && options.cancel->load()) {
      outcome.cancelled = true;
      break;
    }
    if (leader.best().size() <= enough) break;
    if (options.moves > 0 && per_chain >= options.moves) break;
    if (seconds >= options.seconds) break;
  }
  const Chain& leader = *chains[best_chain()];
  if (leader.best().size() < outcome.blocks.size()) outcome.blocks = leader.best();
  return outcome;
}

}  // namespace dezamar::wheels
