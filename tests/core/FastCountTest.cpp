// The fast error count against the two-row program: every kernel the CPU supports,
// full and banded, one and two threads, on the same inputs.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "varnock/ErrorCount.h"
#include "lcs/Lcs.h"
#include "reference/TwoRowCount.h"

namespace varnock {
namespace {

std::vector<std::uint8_t> RandomCodes(std::size_t n, unsigned alphabet, std::mt19937& rng) {
  std::vector<std::uint8_t> codes(n);
  for (auto& c : codes) c = static_cast<std::uint8_t>(rng() % alphabet);
  return codes;
}

// Received text from expected: some codes garbled, dropped, inserted (per mille).
std::vector<std::uint8_t> Garble(const std::vector<std::uint8_t>& expected, unsigned garbled,
                                 unsigned dropped, unsigned inserted, unsigned alphabet,
                                 std::mt19937& rng) {
  std::vector<std::uint8_t> received;
  for (std::uint8_t c : expected) {
    while (rng() % (1000 + inserted) < inserted) received.push_back(static_cast<std::uint8_t>(rng() % alphabet));
    const unsigned roll = rng() % 1000;
    if (roll < dropped) continue;
    if (roll < dropped + garbled) c = static_cast<std::uint8_t>((c + 1 + rng() % (alphabet - 1)) % alphabet);
    received.push_back(c);
  }
  return received;
}

// Every way LcsLength can be made to work, named for failure messages.
struct Way {
  std::string name;
  lcs::TOptions options;
};

std::vector<Way> AllWays() {
  std::vector<Way> ways;
  for (lcs::TKernel kernel : lcs::SupportedKernels()) {
    const std::string k(lcs::KernelName(kernel));
    auto add = [&](std::string name, auto&& set) {
      lcs::TOptions o;
      o.kernel = kernel;
      o.maxThreads = 1;
      set(o);
      ways.push_back({k + " " + name, o});
    };
    add("full", [](lcs::TOptions& o) { o.trim = false; o.band = false; });
    add("full+trim", [](lcs::TOptions& o) { o.band = false; });
    for (std::size_t slack : {1, 40, 200})
      add("band" + std::to_string(slack), [&](lcs::TOptions& o) { o.trim = false; o.firstBandSlack = slack; });
    add("band5+trim", [&](lcs::TOptions& o) { o.firstBandSlack = 5; });
    add("default", [](lcs::TOptions&) {});
    add("2 threads full", [](lcs::TOptions& o) {
      o.band = false;
      o.maxThreads = 2;
      o.threadMinWork = 1;
    });
    add("2 threads band", [](lcs::TOptions& o) {
      o.trim = false;
      o.maxThreads = 2;
      o.threadMinWork = 1;
      o.firstBandSlack = 600;
      o.threadEpochRows = 100;
    });
  }
  return ways;
}

void ExpectAllWaysAgree(const std::vector<std::uint8_t>& e, const std::vector<std::uint8_t>& r,
                        const std::string& what) {
  static const std::vector<Way> ways = AllWays();
  const std::int32_t want = reference::CountErrorsTwoRow(e, r, 0);
  ASSERT_EQ(CountErrors(e, r, 0), want) << what;
  ASSERT_EQ(CountErrors(e, r, 1), want) << what;
  for (const Way& way : ways) {
    lcs::TReport report;
    const std::size_t lcs = lcs::Length(e, r, way.options, &report);
    ASSERT_EQ(static_cast<std::int32_t>(e.size() - lcs), want)
        << what << ", " << way.name << " (n " << e.size() << ", m " << r.size() << ", attempts "
        << report.bandAttempts << ", banded " << report.banded << ")";
  }
}

TEST(FastCount, DispatchPicksTheFastestSupportedKernel) {
  const auto kernels = lcs::SupportedKernels();
  ASSERT_FALSE(kernels.empty());
  EXPECT_EQ(kernels.front(), lcs::TKernel::Scalar);
  EXPECT_EQ(lcs::DispatchKernel(), kernels.back());
  RecordProperty("dispatch", std::string(lcs::KernelName(lcs::DispatchKernel())));
  for (lcs::TKernel k : {lcs::TKernel::Scalar, lcs::TKernel::Avx2, lcs::TKernel::Avx512, lcs::TKernel::Wasm128})
    if (!lcs::KernelSupported(k)) {
      lcs::TOptions o;
      o.kernel = k;
      EXPECT_THROW(lcs::Length(std::vector<std::uint8_t>{1}, std::vector<std::uint8_t>{1}, o),
                   std::invalid_argument);
    }
}

// Small alphabets make long runs of matches, so carries ripple through many words.
TEST(FastCount, AgreesWithTwoRowOnRandomTables) {
  std::mt19937 rng(20240611);
  const std::size_t lengths[] = {1, 2, 63, 64, 65, 127, 255, 256, 257, 511, 512, 513, 700};
  for (std::size_t n : lengths)
    for (std::size_t m : {std::size_t{1}, n, n + 130})
      for (unsigned alphabet : {1u, 2u, 32u}) {
        const auto e = RandomCodes(n, alphabet, rng), r = RandomCodes(m, alphabet, rng);
        ExpectAllWaysAgree(e, r, "random n=" + std::to_string(n) + " m=" + std::to_string(m) +
                                     " alphabet " + std::to_string(alphabet));
      }
}

TEST(FastCount, AgreesWithTwoRowOnSimilarTexts) {
  std::mt19937 rng(7);
  for (int round = 0; round < 16; ++round) {
    const std::size_t n = 200 + rng() % 1800;
    const unsigned alphabet = std::vector<unsigned>{2, 4, 32}[round % 3];
    const auto e = RandomCodes(n, alphabet, rng);
    // From a few errors to many, some with long garbage runs.
    const unsigned rate = std::vector<unsigned>{5, 30, 120, 400}[round % 4];
    auto r = Garble(e, rate, rate / 2, rate, alphabet, rng);
    if (round % 5 == 0) r.insert(r.begin() + r.size() / 3, 300, static_cast<std::uint8_t>(1));
    if (round % 7 == 0) r.resize(r.size() / 2);
    ExpectAllWaysAgree(e, r, "similar round " + std::to_string(round));
  }
}

TEST(FastCount, EmptyInputs) {
  const std::vector<std::uint8_t> none, some = {3, 1, 4, 1, 5};
  ExpectAllWaysAgree(none, none, "both empty");
  ExpectAllWaysAgree(none, some, "expected empty");
  ExpectAllWaysAgree(some, none, "received empty");
  EXPECT_EQ(CountErrors(none, some, 0), 0);
  EXPECT_EQ(CountErrors(some, none, 0), 5);
  for (lcs::TKernel k : lcs::SupportedKernels()) {
    EXPECT_TRUE(lcs::RowMask(none, some, k).empty());
    EXPECT_EQ(lcs::RowMask(some, none, k), std::vector<std::uint64_t>{~std::uint64_t{0}});
  }
}

TEST(FastCount, InsertionsCostNothing) {
  std::mt19937 rng(99);
  for (std::size_t n : {64, 513, 2000}) {
    const auto e = RandomCodes(n, 32, rng);
    for (unsigned perMille : {10u, 300u, 2000u}) {
      const auto r = Garble(e, 0, 0, perMille, 32, rng);
      ExpectAllWaysAgree(e, r, "insertions n=" + std::to_string(n));
      EXPECT_EQ(CountErrors(e, r, 0), 0);
    }
  }
}

TEST(FastCount, CodesCompareModulo32) {
  const std::vector<std::uint8_t> e = {1, 2, 3, 4}, r = {33, 66, 99, 132};
  EXPECT_EQ(reference::CountErrorsTwoRow(e, r, 0), 0);
  ExpectAllWaysAgree(e, r, "codes above 31");
}

// Every kernel leaves the same row mask as the scalar one.
TEST(FastCount, RowMasksOfAllKernelsAgree) {
  std::mt19937 rng(3);
  for (std::size_t n : {1, 63, 64, 65, 511, 512, 513, 1000, 4097})
    for (unsigned alphabet : {2u, 32u}) {
      const auto columns = RandomCodes(n, alphabet, rng), rows = RandomCodes(n / 2 + 3, alphabet, rng);
      const auto want = lcs::RowMask(columns, rows, lcs::TKernel::Scalar);
      for (lcs::TKernel k : lcs::SupportedKernels())
        ASSERT_EQ(lcs::RowMask(columns, rows, k), want) << lcs::KernelName(k) << " n " << n;
      ASSERT_EQ(lcs::RowMask(columns, rows), want);
    }
}

// Vectors of 256 words and more: the striped AVX-512 full pass (tiled from 2048 words
// on), with its fix-ups of
// late carries and its word-by-word rows (stripes that start all ones without a match:
// row codes that the columns lack, alphabet-2 columns).
TEST(FastCount, LongVectorsAgree) {
  std::mt19937 rng(17);
  for (unsigned alphabet : {2u, 3u, 32u, 4u}) {
    // The last one: several tiles of the striped pass (1024 words each).
    const std::size_t n = alphabet == 4 ? 200000 : 16384 + rng() % 5000;
    const auto columns = RandomCodes(n, alphabet, rng);
    auto rows = RandomCodes(alphabet == 4 ? 60 : 300, alphabet + 1, rng);  // code `alphabet` is in no column
    for (std::size_t i = 0; i < 40; ++i) rows[i] = static_cast<std::uint8_t>(alphabet);
    const auto want = lcs::RowMask(columns, rows, lcs::TKernel::Scalar);
    for (lcs::TKernel k : lcs::SupportedKernels())
      ASSERT_EQ(lcs::RowMask(columns, rows, k), want) << lcs::KernelName(k) << " alphabet " << alphabet;
    const std::int32_t count = reference::CountErrorsTwoRow(columns, rows, 0);
    for (lcs::TKernel k : lcs::SupportedKernels()) {
      lcs::TOptions o;
      o.kernel = k;
      o.band = false;
      o.trim = false;
      o.maxThreads = 1;
      EXPECT_EQ(static_cast<std::int32_t>(columns.size() - lcs::Length(columns, rows, o)), count)
          << lcs::KernelName(k) << " alphabet " << alphabet;
      // Two threads (tiles in a pipeline, or halves of the vector).
      o.maxThreads = 2;
      o.threadMinWork = 1;
      lcs::TReport report;
      EXPECT_EQ(static_cast<std::int32_t>(columns.size() - lcs::Length(columns, rows, o, &report)),
                count)
          << lcs::KernelName(k) << " alphabet " << alphabet << ", two threads";
      // (AVX-512 keeps one thread below two tiles of the striped pass.)
      if (n >= 131072 || k != lcs::TKernel::Avx512) {
        EXPECT_EQ(report.threads, 2u);
      }
    }
  }
}

// Wide bands (hundreds of words), first too narrow, then wide enough. The reference is
// the scalar full pass (checked against the two-row program above), as the two-row
// program would take seconds here.
TEST(FastCount, WideBandsAgree) {
  std::mt19937 rng(23);
  for (unsigned alphabet : {2u, 32u}) {
    const auto e = RandomCodes(30000 + rng() % 3000, alphabet, rng);
    const auto r = Garble(e, 60, 30, 90, alphabet, rng);
    lcs::TOptions reference;
    reference.kernel = lcs::TKernel::Scalar;
    reference.band = false;
    reference.trim = false;
    reference.maxThreads = 1;
    const std::size_t want = lcs::Length(e, r, reference);
    for (lcs::TKernel k : lcs::SupportedKernels())
      for (std::size_t slack : {3000, 9000}) {  // the first fails, the second holds
        lcs::TOptions o;
        o.kernel = k;
        o.trim = false;
        o.maxThreads = 1;
        o.firstBandSlack = slack;
        lcs::TReport report;
        EXPECT_EQ(lcs::Length(e, r, o, &report), want)
            << lcs::KernelName(k) << " alphabet " << alphabet << " slack " << slack;
        EXPECT_TRUE(report.banded);
      }
  }
}

// The tiles of the striped pass hand carries up: columns whose lower part has codes
// 0-15 and upper part 16-31, so that the LCS of rows from all 32 codes depends on
// where the rows cross over (no saturation). Reference: the scalar full pass.
TEST(FastCount, TilesPassCarries) {
  std::mt19937 rng(29);
  std::vector<std::uint8_t> columns(150000);
  for (std::size_t i = 0; i < columns.size(); ++i)
    columns[i] = static_cast<std::uint8_t>(rng() % 16 + (i < 70000 ? 0 : 16));
  const auto rows = RandomCodes(3000, 32, rng);
  lcs::TOptions reference;
  reference.kernel = lcs::TKernel::Scalar;
  reference.band = false;
  reference.trim = false;
  reference.maxThreads = 1;
  const std::size_t want = lcs::Length(columns, rows, reference);
  EXPECT_LT(want, rows.size() * 9 / 10);
  for (lcs::TKernel k : lcs::SupportedKernels())
    for (unsigned threads : {1u, 2u}) {
      lcs::TOptions o = reference;
      o.kernel = k;
      o.maxThreads = threads;
      o.threadMinWork = 1;
      EXPECT_EQ(lcs::Length(columns, rows, o), want) << lcs::KernelName(k) << ", threads " << threads;
    }
}

// Long rows: the two-thread pipeline, full and banded with frequent re-splits.
TEST(FastCount, TwoThreadsAgree) {
  std::mt19937 rng(5);
  for (unsigned alphabet : {2u, 32u}) {
    const auto e = RandomCodes(3000, alphabet, rng);
    const auto r = Garble(e, 40, 20, 60, alphabet, rng);
    const std::int32_t want = reference::CountErrorsTwoRow(e, r, 0);
    const auto random = RandomCodes(3000, alphabet, rng);
    const std::int32_t wantRandom = reference::CountErrorsTwoRow(e, random, 0);
    for (lcs::TKernel kernel : lcs::SupportedKernels())
      for (std::size_t epoch : {1, 500}) {
        lcs::TOptions o;
        o.kernel = kernel;
        o.trim = false;
        o.maxThreads = 2;
        o.threadMinWork = 1;
        o.threadEpochRows = epoch;
        o.firstBandSlack = 1000;
        lcs::TReport report;
        EXPECT_EQ(static_cast<std::int32_t>(e.size() - lcs::Length(e, r, o, &report)), want)
            << lcs::KernelName(kernel) << " banded, epoch " << epoch;
        EXPECT_EQ(report.threads, 2u);
        EXPECT_TRUE(report.banded);
        o.band = false;
        EXPECT_EQ(static_cast<std::int32_t>(e.size() - lcs::Length(e, r, o, &report)), want)
            << lcs::KernelName(kernel) << " full";
        EXPECT_EQ(report.threads, 2u);
        o.band = true;
        o.firstBandSlack = 1200;  // fails, and stops early on both threads
        EXPECT_EQ(static_cast<std::int32_t>(e.size() - lcs::Length(e, random, o, &report)),
                  wantRandom)
            << lcs::KernelName(kernel) << " random";
      }
  }
}

// A long copy with a fixed number of differences costs work in proportion to its length:
// the word steps per row do not grow from 2^16 to 2^20 codes, wherever the differences
// lie (a band as wide as a share of the length makes them grow about as the length).
// They may differ by a small factor with where the passes' checks fall against a burst
// of damage. Counted, not timed; at 2^16 the count is held against the full pass.
TEST(FastCount, NearCopiesCostWorkInProportionToTheirLength) {
  using Codes = std::vector<std::uint8_t>;
  const auto garble = [](Codes& r, std::size_t at) { r[at] = static_cast<std::uint8_t>((r[at] + 1) % 32); };
  struct Case {
    const char* name;
    std::function<void(Codes&, std::mt19937&)> edit;
  };
  const Case cases[] = {
      {"10 garbled codes", [&](Codes& r, std::mt19937&) {
         for (std::size_t k = 1; k <= 10; ++k) garble(r, r.size() * k / 11);
       }},
      {"10 cuts", [](Codes& r, std::mt19937& rng) {
         for (std::size_t k = 10; k >= 1; --k) {
           const auto at = r.begin() + static_cast<std::ptrdiff_t>(r.size() * k / 11);
           r.erase(at, at + 1 + rng() % 100);
         }
       }},
      {"10 runs of extra codes", [](Codes& r, std::mt19937& rng) {
         for (std::size_t k = 10; k >= 1; --k)
           r.insert(r.begin() + static_cast<std::ptrdiff_t>(r.size() * k / 11), 1 + rng() % 100,
                    static_cast<std::uint8_t>(rng() % 32));
       }},
      // All the damage early on: a pass that projects it onto the rest overshoots.
      {"300 garbled in a row near the start, one near the end", [&](Codes& r, std::mt19937&) {
         for (std::size_t i = 0; i < 300; ++i) garble(r, 100 + i);
         garble(r, r.size() - 100);
       }},
      // The path strays 500 codes from the straight line nearly all the way, which a
      // narrow band cannot tell from random text.
      {"500 extra codes at the start, 500 dropped at the end", [](Codes& r, std::mt19937& rng) {
         r.erase(r.end() - 1100, r.end() - 600);
         r.insert(r.begin() + 100, 500, static_cast<std::uint8_t>(rng() % 32));
       }},
      {"a block moved by 500 codes, one garbled near either end", [&](Codes& r, std::mt19937&) {
         const auto at = r.begin() + static_cast<std::ptrdiff_t>(r.size() / 2);
         std::rotate(at, at + 500, at + 1500);
         garble(r, 100);
         garble(r, r.size() - 100);
       }},
  };
  std::mt19937 rng(41);
  for (const Case& c : cases) {
    double perRow[2] = {};
    for (int big : {0, 1}) {
      const std::size_t n = std::size_t{1} << (big ? 20 : 16);
      const Codes e = RandomCodes(n, 32, rng);
      Codes r = e;
      c.edit(r, rng);
      lcs::TOptions o;
      o.maxThreads = 1;
      lcs::TReport report;
      const std::size_t lcs = lcs::Length(e, r, o, &report);
      EXPECT_TRUE(report.banded) << c.name << ", n " << n;
      perRow[big] = static_cast<double>(report.wordSteps) / static_cast<double>(r.size());
      if (!big) {
        lcs::TOptions full = o;
        full.band = false;
        EXPECT_EQ(lcs, lcs::Length(e, r, full)) << c.name;
      }
    }
    EXPECT_LT(perRow[1], 2.5 * perRow[0])
        << c.name << ": word steps per row " << perRow[0] << " at 2^16 codes, " << perRow[1]
        << " at 2^20";
  }
}

// Damage early in a long copy is not taken for the rate of the whole text: the search
// costs no more than two passes of the narrowest band that proves the count.
TEST(FastCount, EarlyDamageDoesNotWidenTheBands) {
  std::mt19937 rng(43);
  const auto e = RandomCodes(std::size_t{1} << 20, 32, rng);
  auto r = e;
  for (std::size_t i = 100; i < 700; ++i) r[i] = static_cast<std::uint8_t>((r[i] + 1 + rng() % 31) % 32);
  r[r.size() - 100] ^= 1;
  lcs::TOptions o;
  o.maxThreads = 1;
  lcs::TReport report;
  const std::size_t lcs = lcs::Length(e, r, o, &report);
  EXPECT_TRUE(report.banded);
  EXPECT_GT(report.bandAttempts, 1u);  // the first band is too narrow
  // Equal lengths: a band of slack n - LCS is sure to hold the answer (BandSearch.cpp).
  lcs::TOptions proving = o;
  proving.firstBandSlack = e.size() - lcs;
  lcs::TReport once;
  EXPECT_EQ(lcs::Length(e, r, proving, &once), lcs);
  EXPECT_EQ(once.bandAttempts, 1u);
  EXPECT_LE(report.wordSteps, 2 * once.wordSteps)
      << "the search fed " << report.wordSteps << " words, one proving pass " << once.wordSteps;
}

TEST(FastCount, ReportsWhatItDid) {
  std::mt19937 rng(11);
  const auto e = RandomCodes(20000, 32, rng);
  const auto r = Garble(e, 20, 10, 30, 32, rng);
  lcs::TReport report;
  lcs::TOptions o;
  o.maxThreads = 1;
  const std::size_t lcs = lcs::Length(e, r, o, &report);
  EXPECT_EQ(report.kernel, lcs::DispatchKernel());
  EXPECT_TRUE(report.banded);
  EXPECT_EQ(report.threads, 1u);
  // A band: far fewer word steps than the full pass.
  EXPECT_LT(report.wordSteps, (e.size() / 64 + 1) * r.size() / 4);
  lcs::TOptions full = o;
  full.band = false;
  full.trim = false;
  EXPECT_EQ(lcs::Length(e, r, full), lcs);
}

}  // namespace
}  // namespace varnock
