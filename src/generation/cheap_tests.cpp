/*
 * Decides which candidate games survive a run's inexpensive tests, and which survivors have an
 * index high enough to go on. make_cheap_tests first turns the configuration into bit sets, where
 * testing a count or a sum means looking at one bit. run_cheap_tests then combines the kept part
 * with each candidate's own part, tallies one outcome per candidate and records the survivors as a
 * bit per candidate and as a list. select_above_floor reads those bits afterwards, together with
 * the indexes. Both steps exist in a scalar and an AVX2 form that must give identical results, so
 * a change to a test or to the order of the tests belongs in both.
 */
#include "generation/cheap_tests.hpp"

#include "base/instruction_set.hpp"
#include "generation/filters.hpp"

#if defined(__GNUC__) && defined(__x86_64__)
// Set where the compiler takes GNU attributes and the target is x86-64. Elsewhere the AVX2 code is
// left out and the dispatchers at the end fall through to the baseline.
#define DEZAMAR_WIDE_VECTORS 1
#include <immintrin.h>
#endif

namespace dezamar {

namespace {

constexpr int B = CANDIDATE_BLOCK;
// The same width also makes a block's results fit the eight bits of one passed_bits entry, so
// another block size would need more than wider vectors.
static_assert(B == 8, "a block is one 256-bit vector of 32-bit lanes");

// The first test a candidate fails, written from the last test to the first so that the
// earliest one wins: the baseline instructions, one candidate at a time.
int first_failure(const CheapTests& t, const CheapInputs& in, int i) {
  // The kept part and the absent choice share no number, so OR joins their masks and plain
  // addition joins their sums and counts.
  const std::uint32_t mask = in.kept_mask | in.mask[i];
  const int sum = in.kept_sum + in.sum[i];
  CountWords words = in.kept_counts;
  // Adds eight packed counts at once. No count of a full game passes 15, so no four-bit field
  // carries into its neighbour.
  for (int w = 0; w < COUNT_WORDS; ++w) words[w] += in.counts[w][i];
  const auto allows = [&](int field) {
    return ((t.allowed[field] >> field_count(words, field)) & 1u) != 0;
  };
  // Sums start at 120, so the bit set starts there too: a sum of 195 gives 75, which is bit 11 of
  // word 2.
  const int at = sum - LEAST_SUM;
  int failed = PASSED;
  failed = (t.force_accepted[at >> 5] >> (at & 31)) & 1u ? failed : FAILED_FORCE;
  // The rank picks a bit in 64-bit words, so rank 70 is bit 6 of word 1. A set bit means that this
  // game was already drawn, the reverse of the other sets, where a set bit lets the candidate
  // through.
  failed =
      (in.drawn[in.drawn_rank[i] >> 6] >> (in.drawn_rank[i] & 63)) & 1u ? FAILED_HISTORY : failed;
  if (t.filtered) {
    const FilterMasks& f = t.filters;
    constexpr int FILTER = FAILED_FILTER;
    bool columns = true;
    // The five columns share one outcome, so a game with several bad columns still fails once.
    for (int c = 0; c < 5; ++c) columns = columns && allows(COUNT_COLUMN_1 + c);
    failed = columns ? failed : FILTER + static_cast<int>(GameFilter::columns);
    failed =
        (f.run >> longest_run(mask)) & 1u ? failed : FILTER + static_cast<int>(GameFilter::max_run);
    failed =
        sum >= f.sum_low && sum <= f.sum_high ? failed : FILTER + static_cast<int>(GameFilter::sum);
    // c serves both as the count field and as the offset from GameFilter::primes. This works
    // because COUNT_PRIMES is 0 and the four filters follow in the same order as the fields.
    // Counting down lets primes overwrite the later ones.
    for (int c = COUNT_MULTIPLES_OF_3; c >= COUNT_PRIMES; --c)
      failed = allows(c) ? failed : FILTER + static_cast<int>(GameFilter::primes) + c;
    failed = (mask & f.excluded) == 0 ? failed : FILTER + static_cast<int>(GameFilter::excluded);
    failed = (mask & f.fixed) == f.fixed ? failed : FILTER + static_cast<int>(GameFilter::fixed);
  }
  // Number n sits at bit n - 1, so 11 is bit 10 and 22 is bit 21; shifting by 20 leaves the latter
  // at bit 1. A game with 22 but not 11 gives 2.
  const std::uint32_t bits_11_22 = ((mask >> 10) & 1u) | ((mask >> 20) & 2u);
  failed = (t.rule_allowed >> bits_11_22) & 1u ? failed : FAILED_RULE;
  if (t.quadrants) {
    bool quadrants = true;
    for (int q = 0; q < 5; ++q) quadrants = quadrants && allows(COUNT_QUADRANT_1 + q);
    failed = quadrants ? failed : FAILED_QUADRANTS;
  }
  return failed;
}

// Writes each index to the next free place and advances only if the candidate passed, so a failed
// one is overwritten by the next. This avoids a branch on an outcome that is hard to predict.
int cheap_tests_baseline(const CheapTests& t, const CheapInputs& in, std::int64_t* tally,
                         std::uint8_t* passed_bits, int* passed) {
  int survivors = 0;
  for (int b = 0; b < in.count; b += B) {
    unsigned bits = 0;
    for (int j = 0; j < B && b + j < in.count; ++j) {
      const int failed = first_failure(t, in, b + j);
      tally[failed] += 1;
      passed[survivors] = b + j;
      survivors += failed == PASSED;
      bits |= static_cast<unsigned>(failed == PASSED) << j;
    }
    // In a last block that is not full, the bits past count stay zero, which select_above_floor
    // relies on.
    passed_bits[b / B] = static_cast<std::uint8_t>(bits);
  }
  return survivors;
}

int select_baseline(const double* index, const std::uint8_t* passed_bits, int count, double margin,
                    double floor, int* selected) {
  int n = 0;
  for (int i = 0; i < count; ++i) {
    selected[n] = i;
    // The comparison is negated on purpose: a NaN index is kept, as in the AVX2 form, whereas
    // index + margin >= floor would drop it.
    n += ((passed_bits[i / B] >> (i % B)) & 1u) != 0 && !(index[i] + margin < floor);
  }
  return n;
}

#ifdef DEZAMAR_WIDE_VECTORS

// By the eight bits of a block, the lanes whose bit is set, one byte each from the lowest.
constexpr std::array<std::uint64_t, 256> LANES_OF_BITS = [] {
  // For bits 18, lanes 1 and 4 are set, so the entry is 0x0401: lane 1 in the lowest byte, lane 4
  // in the next. The unused bytes stay zero.
  std::array<std::uint64_t, 256> lanes{};
  for (unsigned bits = 0; bits < 256; ++bits)
    for (unsigned j = 0, n = 0; j < 8; ++j)
      if ((bits >> j) & 1u) lanes[bits] |= std::uint64_t{j} << (8 * n++);
  return lanes;
}();

// Enables AVX2 function by function, so the rest of the file still runs on machines without it.
// Helpers marked this way are inlined into callers that carry the same target.
#define DEZAMAR_AVX2 gnu::target("avx2,popcnt"), gnu::always_inline

// Bit `count` of `allowed` in each lane, as the lane's sign bit (count below 32).
[[DEZAMAR_AVX2]] inline __m256i allowed_bit(__m256i allowed, __m256i count) {
  // Shifting left by 31 - count brings the wanted bit to the top: for a count of 3 the shift is
  // 28, and bit 3 lands on bit 31. The other bits are leftovers, so only the sign may be read.
  return _mm256_sllv_epi32(allowed, _mm256_sub_epi32(_mm256_set1_epi32(31), count));
}
[[DEZAMAR_AVX2]] inline unsigned sign_bits(__m256i lanes) {
  // Lane 0 becomes bit 0 and the upper 24 bits are zero. Callers that invert the result set those
  // upper bits, which is harmless because drop combines them with alive.
  return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(lanes)));
}
// The field of each lane's count word.
[[DEZAMAR_AVX2]] inline __m256i field_of(__m256i word, int field) {
  return _mm256_and_si256(
      _mm256_srl_epi32(word, _mm_cvtsi32_si128(FIELD_BITS * (field % FIELDS_PER_WORD))),
      _mm256_set1_epi32((1 << FIELD_BITS) - 1));
}
// Whether the tests let each lane's count of `field` through, in the lane's sign bit.
[[DEZAMAR_AVX2]] inline __m256i allowed_field(const CheapTests& t, const __m256i* words,
                                              int field) {
  return allowed_bit(_mm256_set1_epi32(static_cast<int>(t.allowed[field])),
                     field_of(words[field / FIELDS_PER_WORD], field));
}
// Bit `at` of a 256-bit set, in each lane's sign bit (at below 256).
[[DEZAMAR_AVX2]] inline __m256i bit_of_set(__m256i set, __m256i at) {
  // The lane to fetch is at / 32 and the bit inside it at % 32: for 75, lane 2 and bit 11, shifted
  // left by 20 to the sign. The permutation looks at just three bits of the lane number, hence the
  // limit of 256.
  const __m256i word = _mm256_permutevar8x32_epi32(set, _mm256_srli_epi32(at, 5));
  return _mm256_sllv_epi32(
      word, _mm256_sub_epi32(_mm256_set1_epi32(31), _mm256_and_si256(at, _mm256_set1_epi32(31))));
}
// The candidates still alive that fail a test (whose bit is clear in `ok`) are counted against
// it and leave.
[[DEZAMAR_AVX2]] inline void drop(unsigned& alive, unsigned ok, int& failed) {
  // Counting comes before clearing, so each candidate is charged to the first test it fails. With
  // alive 1111 and ok 0101, failed grows by two and 0101 remains.
  failed += _mm_popcnt_u32(alive & ~ok);
  alive &= ok;
}
// The lanes set in `bits`, as indices from `first`, stored at `out`; returns how many.
[[DEZAMAR_AVX2]] inline int store_lanes(unsigned bits, int first, int* out) {
  const __m256i lanes =
      _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(LANES_OF_BITS[bits])));
  // Stores eight values whatever the number of set bits; those past the returned count are filler.
  // The output therefore needs room for a whole block, and the next call writes over the filler.
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                      _mm256_add_epi32(lanes, _mm256_set1_epi32(first)));
  return _mm_popcnt_u32(bits);
}

// Applies the tests first to last and removes failures from alive, where first_failure goes last
// to first and overwrites. Both charge a candidate to its earliest failure, so the tallies agree.
[[gnu::target("avx2,popcnt")]] int cheap_tests_avx2(const CheapTests& t, const CheapInputs& in,
                                                    std::int64_t* tally, std::uint8_t* passed_bits,
                                                    int* passed) {
  std::array<int, CANDIDATE_TESTS> failed{};
  const __m256i kept_mask = _mm256_set1_epi32(static_cast<int>(in.kept_mask));
  const __m256i kept_sum = _mm256_set1_epi32(in.kept_sum);
  // May be negative alone, since the kept part is not a full game; it becomes a valid bit position
  // once the candidate's own sum is added.
  const __m256i kept_at = _mm256_set1_epi32(in.kept_sum - LEAST_SUM);
  const __m256i kept_words[COUNT_WORDS] = {_mm256_set1_epi32(static_cast<int>(in.kept_counts[0])),
                                           _mm256_set1_epi32(static_cast<int>(in.kept_counts[1]))};
  // Reads four 64-bit words as eight 32-bit ones. x86 is little-endian, so bit r of the set is
  // still bit r % 32 of word r / 32, as bit_of_set expects.
  const __m256i drawn = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.drawn));
  const __m256i force =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.force_accepted.data()));
  const __m256i one = _mm256_set1_epi32(1);
  const __m256i two = _mm256_set1_epi32(2);
  const __m256i zero = _mm256_setzero_si256();
  const FilterMasks& f = t.filters;
  // The fields that are tested, in their order.
  std::array<int, COUNT_FIELDS> quadrant_fields{}, counted_fields{}, column_fields{};
  int quadrant_tests = 0, counted_tests = 0, column_tests = 0;
  for (int field = 0; field < COUNT_FIELDS; ++field) {
    // A field that accepts every count cannot fail anyone, so it is left out once here instead of
    // being computed in each block.
    if (t.allowed[field] == FilterMasks::EVERY_COUNT) continue;
    if (field >= COUNT_QUADRANT_1) {
      if (t.quadrants) quadrant_fields[quadrant_tests++] = field;
    } else if (t.filtered) {
      if (field >= COUNT_COLUMN_1)
        column_fields[column_tests++] = field;
      else
        counted_fields[counted_tests++] = field;
    }
  }
  const bool run_test = t.filtered && f.run != FilterMasks::EVERY_COUNT;

  int survivors = 0;
  for (int b = 0; b < in.count; b += B) {
    const int left = in.count - b;
    // With three candidates left, alive starts as 111, so the lanes past count are neither tallied
    // nor listed. The loads still read the whole block, which is why the input arrays must be
    // readable that far.
    unsigned alive = left >= B ? 0xFFu : (1u << left) - 1;
    const __m256i mask = _mm256_or_si256(
        kept_mask, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.mask + b)));
    const __m256i sum = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.sum + b));
    __m256i words[COUNT_WORDS];
    for (int w = 0; w < COUNT_WORDS; ++w)
      words[w] = _mm256_add_epi32(
          kept_words[w], _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.counts[w] + b)));

    // The quadrants are joined before the single drop, so a candidate with two bad quadrants adds
    // one to the tally.
    if (quadrant_tests > 0) {
      __m256i ok = _mm256_set1_epi32(-1);
      for (int q = 0; q < quadrant_tests; ++q)
        ok = _mm256_and_si256(ok, allowed_field(t, words, quadrant_fields[q]));
      drop(alive, sign_bits(ok), failed[FAILED_QUADRANTS]);
    }
    if (t.rule) {
      const __m256i bits = _mm256_or_si256(_mm256_and_si256(_mm256_srli_epi32(mask, 10), one),
                                           _mm256_and_si256(_mm256_srli_epi32(mask, 20), two));
      drop(alive, sign_bits(allowed_bit(_mm256_set1_epi32(static_cast<int>(t.rule_allowed)), bits)),
           failed[FAILED_RULE]);
    }
    if (t.filtered) {
      constexpr int FILTER = FAILED_FILTER;
      const __m256i fixed = _mm256_set1_epi32(static_cast<int>(f.fixed));
      drop(alive, sign_bits(_mm256_cmpeq_epi32(_mm256_and_si256(mask, fixed), fixed)),
           failed[FILTER + static_cast<int>(GameFilter::fixed)]);
      const __m256i excluded = _mm256_set1_epi32(static_cast<int>(f.excluded));
      drop(alive, sign_bits(_mm256_cmpeq_epi32(_mm256_and_si256(mask, excluded), zero)),
           failed[FILTER + static_cast<int>(GameFilter::excluded)]);
      for (int c = 0; c < counted_tests; ++c)
        drop(alive, sign_bits(allowed_field(t, words, counted_fields[c])),
             failed[FILTER + static_cast<int>(GameFilter::primes) + counted_fields[c]]);
      const __m256i game_sum = _mm256_add_epi32(kept_sum, sum);
      // AVX2 compares signed integers only for greater-than and equality, so the test finds sums
      // outside the limits and inverts the answer. A sum equal to either limit passes.
      const __m256i outside =
          _mm256_or_si256(_mm256_cmpgt_epi32(_mm256_set1_epi32(f.sum_low), game_sum),
                          _mm256_cmpgt_epi32(game_sum, _mm256_set1_epi32(f.sum_high)));
      drop(alive, ~sign_bits(outside), failed[FILTER + static_cast<int>(GameFilter::sum)]);
      if (run_test) {
        // Each step shortens every run of consecutive numbers by one.
        __m256i length = zero;
        // A lane's length grows by one for each step in which it still has bits. For 1, 2, 3 and 5
        // the mask goes 10111, 00110, 00100, 0, giving a longest run of 3. Lanes that empty early
        // keep their length while the others finish.
        for (__m256i rest = mask; !_mm256_testz_si256(rest, rest);
             rest = _mm256_and_si256(rest, _mm256_slli_epi32(rest, 1)))
          length = _mm256_sub_epi32(
              length, _mm256_andnot_si256(_mm256_cmpeq_epi32(rest, zero), _mm256_set1_epi32(-1)));
        drop(alive, sign_bits(allowed_bit(_mm256_set1_epi32(static_cast<int>(f.run)), length)),
             failed[FILTER + static_cast<int>(GameFilter::max_run)]);
      }
      if (column_tests > 0) {
        __m256i ok = _mm256_set1_epi32(-1);
        for (int c = 0; c < column_tests; ++c)
          ok = _mm256_and_si256(ok, allowed_field(t, words, column_fields[c]));
        drop(alive, sign_bits(ok), failed[FILTER + static_cast<int>(GameFilter::columns)]);
      }
    }
    const __m256i rank = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in.drawn_rank + b));
    drop(alive, ~sign_bits(bit_of_set(drawn, rank)), failed[FAILED_HISTORY]);
    drop(alive, sign_bits(bit_of_set(force, _mm256_add_epi32(kept_at, sum))), failed[FAILED_FORCE]);

    passed_bits[b / B] = static_cast<std::uint8_t>(alive);
    // survivors is at most b here, so the eight stored values end within count + CANDIDATE_BLOCK.
    survivors += store_lanes(alive, b, passed + survivors);
  }
  // No test charges the PASSED slot, so it is filled here. The outcomes then add up to count, and
  // they are added to the caller's tally, which may already hold earlier groups.
  failed[PASSED] = survivors;
  for (int test = 0; test < CANDIDATE_TESTS; ++test) tally[test] += failed[test];
  return survivors;
}

[[gnu::target("avx2,popcnt")]] int select_avx2(const double* index, const std::uint8_t* passed_bits,
                                               int count, double margin, double floor,
                                               int* selected) {
  const __m256d add = _mm256_set1_pd(margin);
  const __m256d bound = _mm256_set1_pd(floor);
  int n = 0;
  for (int b = 0; b < count; b += B) {
    const unsigned passed = passed_bits[b / B];
    // Skips the loads when nobody in the block passed. Otherwise eight indexes are read even in a
    // partial last block, and its zero bits keep the extra ones from being selected.
    if (passed == 0) continue;
    // Not below: true where the comparison is unordered, as !(index + margin < floor) is.
    const __m256d low = _mm256_add_pd(_mm256_loadu_pd(index + b), add);
    const __m256d high = _mm256_add_pd(_mm256_loadu_pd(index + b + 4), add);
    // Each comparison covers four doubles and gives four bits; the upper half moves up by four so
    // that bit j again means candidate b + j.
    const unsigned above =
        static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(low, bound, _CMP_NLT_UQ))) |
        static_cast<unsigned>(_mm256_movemask_pd(_mm256_cmp_pd(high, bound, _CMP_NLT_UQ))) << 4;
    n += store_lanes(passed & above, b, selected + n);
  }
  return n;
}

#undef DEZAMAR_AVX2
#endif

}  // namespace

// Compiles the settings into the bit sets that both paths read. Every field starts as accepting
// any count, and those under a restriction are narrowed afterwards.
CheapTests make_cheap_tests(const Configuration& configuration, const GamePredicate& predicate,
                            const std::array<char, 271>& force_accepted) {
  CheapTests t;
  t.allowed.fill(FilterMasks::EVERY_COUNT);
  const std::array<std::uint32_t, 5> quadrants = quadrant_allowed_counts(configuration.quadrants);
  for (int q = 0; q < 5; ++q) {
    constexpr std::uint32_t EVERY_QUADRANT_COUNT = (1u << 6) - 1;
    // A quadrant holds five numbers, so its counts run from 0 to 5 and six set bits mean no
    // restriction. Such a field keeps EVERY_COUNT, which the AVX2 path recognises and skips.
    if (quadrants[q] == EVERY_QUADRANT_COUNT) continue;
    t.allowed[COUNT_QUADRANT_1 + q] = quadrants[q];
    t.quadrants = true;
  }
  t.rule_allowed = 0;
  // Tries the four combinations of 11 and 22. Bits 3 give category 0 (both), 1 gives 1, 2 gives 2
  // and 0 gives 3 (neither), so the formula depends on the order of Category.
  for (std::uint32_t bits = 0; bits < 4; ++bits) {
    // Category order: both, only 11, only 22, neither.
    const int category = 3 - 2 * static_cast<int>(bits & 1u) - static_cast<int>(bits >> 1);
    if (category_matches(static_cast<Category>(category), configuration.rule_11_22))
      t.rule_allowed |= 1u << bits;
  }
  t.rule = t.rule_allowed != 0xFu;
  t.filtered = predicate.active();
  t.filters = predicate.masks();
  for (int c = 0; c < 4; ++c) t.allowed[COUNT_PRIMES + c] = t.filters.counted[c];
  for (int c = 0; c < 5; ++c) t.allowed[COUNT_COLUMN_1 + c] = t.filters.columns[c];
  // The input is indexed by the sum itself, the set by the sum less 120. Sums 120 to 270 take bits
  // 0 to 150 of the 256 available, and the rest stay zero.
  for (int sum = LEAST_SUM; sum < static_cast<int>(force_accepted.size()); ++sum)
    if (force_accepted[sum])
      t.force_accepted[(sum - LEAST_SUM) >> 5] |= 1u << ((sum - LEAST_SUM) & 31);
  return t;
}

VectorPath vector_path() {
  return has_avx2() ? VectorPath::wide : VectorPath::baseline;
}

// Asking for the wide path requires a machine with AVX2, as nothing is checked again here. In a
// build without the vector code, wide also runs the baseline.
int run_cheap_tests(const CheapTests& tests, const CheapInputs& in, std::int64_t* tally,
                    std::uint8_t* passed_bits, int* passed, VectorPath path) {
#ifdef DEZAMAR_WIDE_VECTORS
  if (path == VectorPath::wide) return cheap_tests_avx2(tests, in, tally, passed_bits, passed);
#endif
  (void)path;
  return cheap_tests_baseline(tests, in, tally, passed_bits, passed);
}

// Takes the passed_bits written by run_cheap_tests for the same candidates. The two calls may use
// different paths, since both forms lay out the bits alike.
int select_above_floor(const double* index, const std::uint8_t* passed_bits, int count,
                       double margin, double floor, int* selected, VectorPath path) {
#ifdef DEZAMAR_WIDE_VECTORS
  if (path == VectorPath::wide)
    return select_avx2(index, passed_bits, count, margin, floor, selected);
#endif
  (void)path;
  return select_baseline(index, passed_bits, count, margin, floor, selected);
}

}  // namespace dezamar
