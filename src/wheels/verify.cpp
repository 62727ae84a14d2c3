#include "wheels/verify.hpp"

#include <algorithm>
#include <atomic>
#include <bit>
#include <mutex>

#include "wheels/workers.hpp"

namespace dezamar::wheels {

namespace {

// Sixteen games side by side, one hit count in each byte.
using Lanes = unsigned char __attribute__((vector_size(16)));
constexpr int LANES = 16;
constexpr int DRAW_SIZE = 15;
// Draws are split into jobs by their first numbers, fine enough for every core to stay busy.
constexpr int JOB_DEPTH = 5;

Lanes lanes_max(Lanes a, Lanes b) {
  return a > b ? a : b;
}

int horizontal_max(Lanes v) {
  int best = 0;
  for (int i = 0; i < LANES; ++i) best = std::max(best, static_cast<int>(v[i]));
  return best;
}

struct Tally {
  std::uint64_t checked = 0;
  std::uint64_t missed = 0;
  std::array<std::uint64_t, 16> best_hits{};
};

// One job: a prefix of the draw (its first numbers, ascending) and where it was found.
struct Job {
  Mask drawn = 0;
  int last = -1;
  int inside = 0;
};

// The walk over the draws: every draw is reached by adding its numbers one at a time, and the
// hits of all games are carried along, one byte per game. A draw's numbers are positions 0–24
// (the number minus one), taken ascending, so the draws come in ascending order.
class DrawWalk {
 public:
  DrawWalk(std::span<const Mask> games, const Guarantee& guarantee)
      : chunks_(static_cast<int>((games.size() + LANES - 1) / LANES)),
        numbers_(guarantee.numbers),
        condition_(guarantee.condition),
        hits_(guarantee.hits),
        columns_(static_cast<std::size_t>(MAX_POINTS) * chunks_) {
    // columns_[n][chunk] holds 1 in the lane of each game that has the number n + 1.
    for (std::size_t g = 0; g < games.size(); ++g) {
      for (Mask m = games[g]; m != 0; m &= m - 1) {
        columns_[std::countr_zero(m) * chunks_ + g / LANES][g % LANES] = 1;
      }
    }
    for (int n = MAX_POINTS - 1; n >= 0; --n) {
      inside_after_[n] = inside_after_[n + 1] + ((numbers_ >> n) & 1);
    }
  }

  std::vector<Job> jobs() const {
    std::vector<Job> out;
    collect(Job{}, 0, out);
    return out;
  }

  // Walks the draws that begin with the job's numbers; examples of missed draws go to `missed`
  // until it holds MISSED_EXAMPLES.
  void run(const Job& job, std::vector<Lanes>& levels, Tally& tally,
           std::vector<Mask>& missed) const {
    const std::size_t needed = static_cast<std::size_t>(DRAW_SIZE) * chunks_;
    if (levels.size() != needed) levels.resize(needed);
    int depth = 0;
    Lanes* level = levels.data();
    for (Mask m = job.drawn; m != 0; m &= m - 1) ++depth;
    for (int c = 0; c < chunks_; ++c) {
      Lanes sum{};
      for (Mask m = job.drawn; m != 0; m &= m - 1) sum += column(std::countr_zero(m))[c];
      level[depth * chunks_ + c] = sum;
    }
    descend(depth, job.last + 1, job.inside, job.drawn, levels, tally, missed);
  }

 private:
  const Lanes* column(int n) const { return columns_.data() + n * chunks_; }

  bool feasible(int depth_after, int inside_after, int next) const {
    const int left = DRAW_SIZE - depth_after;
    return inside_after + std::min(left, inside_after_[next]) >= condition_;
  }

  void collect(const Job& job, int depth, std::vector<Job>& out) const {
    if (depth == JOB_DEPTH) {
      out.push_back(job);
      return;
    }
    for (int n = job.last + 1; n <= MAX_POINTS - (DRAW_SIZE - depth); ++n) {
      const int inside = job.inside + static_cast<int>((numbers_ >> n) & 1);
      if (!feasible(depth + 1, inside, n + 1)) continue;
      collect(Job{job.drawn | (Mask{1} << n), n, inside}, depth + 1, out);
    }
  }

  void descend(int depth, int start, int inside, Mask drawn, std::vector<Lanes>& levels,
               Tally& tally, std::vector<Mask>& missed) const {
    const Lanes* here = levels.data() + depth * chunks_;
    if (depth == DRAW_SIZE - 2) {
      // The last two numbers: the draws that share the first thirteen are taken four at a time
      // in one pass over the games, their best hits kept in registers.
      for (int a = start; a < MAX_POINTS - 1; ++a) {
        const int with_a = inside + static_cast<int>((numbers_ >> a) & 1);
        int second[MAX_POINTS];
        int count = 0;
        for (int b = a + 1; b < MAX_POINTS; ++b) {
          if (with_a + static_cast<int>((numbers_ >> b) & 1) >= condition_) second[count++] = b;
        }
        const Lanes* first = column(a);
        for (int i = 0; i < count; i += 4) {
          const int group = std::min(4, count - i);
          const Lanes* c0 = column(second[i]);
          const Lanes* c1 = column(second[i + (group > 1 ? 1 : 0)]);
          const Lanes* c2 = column(second[i + (group > 2 ? 2 : 0)]);
          const Lanes* c3 = column(second[i + (group > 3 ? 3 : 0)]);
          Lanes b0{}, b1{}, b2{}, b3{};
          for (int c = 0; c < chunks_; ++c) {
            const Lanes h = here[c] + first[c];
            b0 = lanes_max(b0, h + c0[c]);
            b1 = lanes_max(b1, h + c1[c]);
            b2 = lanes_max(b2, h + c2[c]);
            b3 = lanes_max(b3, h + c3[c]);
          }
          const Lanes best[4] = {b0, b1, b2, b3};
          for (int j = 0; j < group; ++j) {
            const int hits = horizontal_max(best[j]);
            ++tally.checked;
            ++tally.best_hits[hits];
            if (hits < hits_) {
              ++tally.missed;
              if (missed.size() < MISSED_EXAMPLES) {
                missed.push_back(drawn | (Mask{1} << a) | (Mask{1} << second[i + j]));
              }
            }
          }
        }
      }
      return;
    }
    Lanes* next = levels.data() + (depth + 1) * chunks_;
    for (int n = start; n <= MAX_POINTS - (DRAW_SIZE - depth); ++n) {
      const int now_inside = inside + static_cast<int>((numbers_ >> n) & 1);
      if (!feasible(depth + 1, now_inside, n + 1)) continue;
      const Lanes* col = column(n);
      for (int c = 0; c < chunks_; ++c) next[c] = here[c] + col[c];
      descend(depth + 1, n + 1, now_inside, drawn | (Mask{1} << n), levels, tally, missed);
    }
  }

  int chunks_;
  Mask numbers_;
  int condition_;
  int hits_;
  std::vector<Lanes> columns_;
  int inside_after_[MAX_POINTS + 1] = {};
};

void add(Verification& into, const Tally& tally) {
  into.draws_checked += tally.checked;
  into.draws_missed += tally.missed;
  for (std::size_t h = 0; h < tally.best_hits.size(); ++h) into.best_hits[h] += tally.best_hits[h];
}

}  // namespace

Verification verify_guarantee(std::span<const Mask> games, const Guarantee& guarantee,
                              unsigned threads) {
  Verification result;
  result.hits = guarantee.hits;
  if (games.empty()) {
    result.draws_checked = result.draws_missed = condition_draws(guarantee);
    result.best_hits[0] = result.draws_checked;
    return result;
  }
  const DrawWalk walk(games, guarantee);
  const std::vector<Job> jobs = walk.jobs();
  // Each job keeps its own first missed draws; jobs come in the order of their draws.
  std::vector<std::vector<Mask>> missed(jobs.size());
  std::atomic<std::size_t> next{0};
  std::mutex merge;
  run_workers(std::min<std::size_t>(worker_count(threads), jobs.size()), [&](unsigned) {
    std::vector<Lanes> levels;
    Tally tally;
    for (std::size_t j; (j = next.fetch_add(1, std::memory_order_relaxed)) < jobs.size();) {
      walk.run(jobs[j], levels, tally, missed[j]);
    }
    const std::lock_guard lock(merge);
    add(result, tally);
  });
  for (const std::vector<Mask>& examples : missed) {
    for (Mask draw : examples) {
      if (result.missed_examples.size() == MISSED_EXAMPLES) break;
      result.missed_examples.push_back(draw);
    }
  }
  return result;
}

Verification verify_list(std::span<const Mask> games, std::span<const Mask> draws, int hits,
                         unsigned threads) {
  Verification result;
  result.hits = hits;
  constexpr std::size_t SLICE = 256;
  const std::size_t slices = (draws.size() + SLICE - 1) / SLICE;
  std::vector<std::vector<Mask>> missed(slices);
  std::atomic<std::size_t> next{0};
  std::mutex merge;
  run_workers(std::max<std::size_t>(1, std::min<std::size_t>(worker_count(threads), slices)),
              [&](unsigned) {
                Tally tally;
                for (std::size_t s; (s = next.fetch_add(1)) < slices;) {
                  const std::size_t end = std::min(draws.size(), (s + 1) * SLICE);
                  for (std::size_t d = s * SLICE; d < end; ++d) {
                    int best = 0;
                    for (Mask game : games) best = std::max(best, std::popcount(game & draws[d]));
                    ++tally.checked;
                    ++tally.best_hits[best];
                    if (best < hits) {
                      ++tally.missed;
                      if (missed[s].size() < MISSED_EXAMPLES) missed[s].push_back(draws[d]);
                    }
                  }
                }
                const std::lock_guard lock(merge);
                add(result, tally);
              });
  for (const std::vector<Mask>& examples : missed) {
    for (Mask draw : examples) {
      if (result.missed_examples.size() == MISSED_EXAMPLES) break;
      result.missed_examples.push_back(draw);
    }
  }
  return result;
}

}  // namespace dezamar::wheels
