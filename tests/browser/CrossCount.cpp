// The count of the WebAssembly build held against the native one: this program is
// built for both and prints one line per generated input (fixed seeds; random,
// realistic and long inputs) with everything that must not depend on the build: the
// error count, the LCS of every kernel and way (they must agree within the build, or
// the program fails), hashes of the row masks and of the alignment, and the rates as
// the summary line writes them. scripts/test.d/browser.sh runs it natively and under
// Node.js and compares the two outputs line by line.
//
//   varnock_cross_count                  the lines
//   varnock_cross_count --write FILE     the realistic 20,000-code input, for timing
//   varnock_cross_count --time FILE      native time of CountErrors on one thread

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "lcs/Lcs.h"
#include "varnock/Alignment.h"
#include "varnock/ErrorCount.h"
#include "varnock/Rates.h"

namespace varnock {
namespace {

struct TInput {
  TByteArray expected, received;
};

// mt19937_64 and plain remainders only: the distributions of the standard library
// differ between libstdc++ and libc++, the engine does not.
std::uint8_t Code(std::mt19937_64& rng, unsigned alphabet) {
  return static_cast<std::uint8_t>(rng() % alphabet);
}

TByteArray RandomCodes(std::size_t n, unsigned alphabet, std::mt19937_64& rng) {
  TByteArray codes(n);
  for (auto& c : codes) c = Code(rng, alphabet);
  return codes;
}

// A printout of `sent`: per mille rates of garbled, dropped and inserted codes. With
// 20, 10 and 30 it is the benchmark's `realistic` input (bench/CountBench.cpp).
TByteArray Printout(const TByteArray& sent, unsigned garbled, unsigned dropped,
                    unsigned inserted, std::mt19937_64& rng) {
  TByteArray out;
  out.reserve(sent.size() + sent.size() / 8);
  for (std::uint8_t c : sent) {
    if (rng() % 1000 < inserted) out.push_back(Code(rng, 32));
    const auto roll = rng() % 1000;
    if (roll < dropped) continue;
    if (roll < dropped + garbled) c = static_cast<std::uint8_t>((c + 1 + rng() % 31) % 32);
    out.push_back(c);
  }
  return out;
}

// The benchmark's realistic input of n codes, generated exactly as it does.
TInput BenchRealistic(std::size_t n) {
  std::mt19937_64 rng(n * 7919 + 2);
  auto code = [&] { return static_cast<std::uint8_t>(rng() % 32); };
  TInput in;
  in.expected.resize(n);
  for (auto& c : in.expected) c = code();
  in.received.reserve(n + n / 16);
  for (std::uint8_t c : in.expected) {
    if (rng() % 100 < 3) in.received.push_back(code());
    const auto roll = rng() % 100;
    if (roll < 1) continue;
    if (roll < 3) c = static_cast<std::uint8_t>((c + 1 + rng() % 31) % 32);
    in.received.push_back(c);
  }
  return in;
}

std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}
constexpr std::uint64_t kFnvStart = 0xcbf29ce484222325ull;

template <typename T>
std::uint64_t Hash(const std::vector<T>& v) {
  return Fnv(kFnvStart, v.data(), v.size() * sizeof(T));
}

std::string Hex(std::uint64_t h) {
  char buf[20];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

int failures = 0;

// Pieces appended in turn (g++ 12 warns wrongly about "literal" + std::string).
template <typename... TPart>
std::string Cat(const TPart&... parts) {
  std::string s;
  ((s += parts), ...);
  return s;
}

std::string Num(std::size_t n) { return std::to_string(n); }

struct TWay {
  std::string name;
  lcs::TOptions options;
  bool full;  // a full pass over (nearly) the whole table, whatever the texts
};

// The ways Length may run; every one must give the same LCS with every kernel.
std::vector<TWay> Ways() {
  std::vector<TWay> ways;
  for (lcs::TKernel k : lcs::SupportedKernels()) {
    const std::string name(lcs::KernelName(k));
    lcs::TOptions o;
    o.kernel = k;
    ways.push_back({name, o, false});
    o.band = false;
    ways.push_back({name + " full", o, true});
    o.trim = false;
    ways.push_back({name + " untrimmed full", o, true});
    o.band = true;
    o.firstBandSlack = 1;
    ways.push_back({name + " untrimmed narrow band", o, false});
  }
  return ways;
}

// Tables up to this many cells are also computed whole (row masks, full passes); the
// long inputs only as the count runs them, which keeps the run to seconds.
constexpr std::size_t kWholeTableCells = 50'000'000;

void Check(const std::string& what, const TByteArray& e, const TByteArray& r) {
  static const auto ways = Ways();
  const std::int32_t errors = CountErrors(e, r, 0);
  std::string line = Cat(what, ": errors ", std::to_string(errors));
  const std::size_t want = e.size() - static_cast<std::size_t>(errors);
  const bool whole = e.size() * r.size() <= kWholeTableCells;
  for (const TWay& way : ways) {
    if (way.full && !whole) continue;
    const std::size_t got = lcs::Length(e, r, way.options);
    if (got != want) {
      std::printf("MISMATCH %s: %s gives LCS %zu, the count %zu\n", what.c_str(), way.name.c_str(),
                  got, want);
      ++failures;
    }
  }
  if (CountErrors(e, r, 1) != errors) {
    std::printf("MISMATCH %s: cost set 1 differs\n", what.c_str());
    ++failures;
  }
  if (whole) {
    const auto mask = lcs::RowMask(e, r, lcs::TKernel::Scalar);
    for (lcs::TKernel k : lcs::SupportedKernels())
      if (lcs::RowMask(e, r, k) != mask) {
        std::printf("MISMATCH %s: row mask of %s\n", what.c_str(), std::string(lcs::KernelName(k)).c_str());
        ++failures;
      }
    const auto banded = lcs::BandedRowMask(e, r, -70, 70, lcs::TKernel::Scalar);
    for (lcs::TKernel k : lcs::SupportedKernels())
      if (lcs::BandedRowMask(e, r, -70, 70, k) != banded) {
        std::printf("MISMATCH %s: banded row mask of %s\n", what.c_str(),
                    std::string(lcs::KernelName(k)).c_str());
        ++failures;
      }
    line += Cat(" mask ", Hex(Hash(mask)), " band ", Hex(Hash(banded)));
  }
  const TAlignment a = AlignCodes(e, r);
  line += Cat(" align ", Num(a.matched), "/", Num(a.garbled), "/", Num(a.missed), "/",
              Num(a.extra), " ", Hex(Fnv(Hash(a.expectedFate), a.receivedFate.data(), a.receivedFate.size())));
  const TRates rates = ComputeRates(e.size(), errors);
  line += Cat(" ", SummaryLine(e.size(), errors, rates.cer, rates.ber, ","));
  std::printf("%s\n", line.c_str());
}

void AllCases() {
  // On standard error, since the two builds have different kernels.
  std::string kernels;
  for (lcs::TKernel k : lcs::SupportedKernels()) kernels += Cat(" ", std::string(lcs::KernelName(k)));
  std::fprintf(stderr, "kernels:%s (dispatch: %s)\n", kernels.c_str(),
               std::string(lcs::KernelName(lcs::DispatchKernel())).c_str());
  std::mt19937_64 rng(20240611);
  // Random codes; small alphabets make long runs of matches and carries through many words.
  for (std::size_t n : {1, 2, 63, 64, 65, 127, 128, 129, 255, 256, 257, 511, 513, 1000, 4099})
    for (std::size_t m : {std::size_t{1}, n / 2 + 1, n, n + 130})
      for (unsigned alphabet : {1u, 2u, 4u, 32u}) {
        // One after the other: the order in which arguments are evaluated differs by compiler.
        const TByteArray e = RandomCodes(n, alphabet, rng), r = RandomCodes(m, alphabet, rng);
        Check(Cat("random n ", Num(n), " m ", Num(m), " alphabet ", Num(alphabet)), e, r);
      }
  // Printouts of a sent text, from clean to poor.
  const unsigned rates[][3] = {{0, 0, 0}, {20, 10, 30}, {100, 50, 100}, {300, 100, 300}, {0, 400, 0}, {0, 0, 800}};
  for (std::size_t n : {50, 700, 5000, 20000, 100000})
    for (const auto& r : rates) {
      const TByteArray sent = RandomCodes(n, 32, rng);
      Check(Cat("printout n ", Num(n), " garbled ", Num(r[0]), " dropped ", Num(r[1]), " inserted ",
                Num(r[2]), " per mille"),
            sent, Printout(sent, r[0], r[1], r[2], rng));
    }
  for (std::size_t n : {1000, 20000, 200000}) {
    const TInput in = BenchRealistic(n);
    Check(Cat("benchmark realistic ", Num(n)), in.expected, in.received);
  }
  // Long: a long realistic printout, and unrelated texts that need the full table.
  const TByteArray sent = RandomCodes(1'000'000, 32, rng);
  Check("long printout n 1000000", sent, Printout(sent, 20, 10, 30, rng));
  const TByteArray e = RandomCodes(60000, 32, rng), r = RandomCodes(60000, 32, rng);
  Check("long random n 60000", e, r);

  // The rates as the summary line writes them, for every fraction up to 200 characters.
  std::uint64_t h = kFnvStart;
  std::size_t count = 0;
  for (std::size_t chars = 1; chars <= 200; ++chars)
    for (std::size_t errs = 0; errs <= chars; ++errs, ++count) {
      const TRates r = ComputeRates(chars, static_cast<std::int64_t>(errs));
      const std::string s = FormatRate(r.cer) + FormatRate(r.ber);
      h = Fnv(h, s.data(), s.size());
    }
  for (std::uint32_t bits = 0; bits < 0x3F800000u; bits += 9973, ++count) {  // floats in [0, 1)
    float f;
    static_assert(sizeof f == sizeof bits);
    std::memcpy(&f, &bits, sizeof f);
    const std::string s = FormatRate(f);
    h = Fnv(h, s.data(), s.size());
  }
  std::printf("rates: %zu written, %s\n", count, Hex(h).c_str());
}

void WriteInput(const char* path) {
  const TInput in = BenchRealistic(20000);
  std::ofstream out(path, std::ios::binary);
  const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(in.expected.size()),
                                  static_cast<std::uint32_t>(in.received.size())};
  out.write(reinterpret_cast<const char*>(sizes), sizeof sizes);
  out.write(reinterpret_cast<const char*>(in.expected.data()), static_cast<std::streamsize>(in.expected.size()));
  out.write(reinterpret_cast<const char*>(in.received.data()), static_cast<std::streamsize>(in.received.size()));
}

int TimeInput(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::uint32_t sizes[2] = {};
  file.read(reinterpret_cast<char*>(sizes), sizeof sizes);
  TInput in;
  in.expected.resize(sizes[0]);
  in.received.resize(sizes[1]);
  file.read(reinterpret_cast<char*>(in.expected.data()), sizes[0]);
  file.read(reinterpret_cast<char*>(in.received.data()), sizes[1]);
  if (!file) {
    std::fprintf(stderr, "cannot read %s\n", path);
    return 2;
  }
  // The best of several rounds of enough calls to last a while: the figure least
  // disturbed by other work on the machine.
  const auto microseconds = [](auto call) {
    using Clock = std::chrono::steady_clock;
    double best = 1e9;
    for (int round = 0; round < 15; ++round) {
      const auto start = Clock::now();
      constexpr int kCalls = 50;
      for (int k = 0; k < kCalls; ++k) call();
      best = std::min(best, std::chrono::duration<double, std::micro>(Clock::now() - start).count() / kCalls);
    }
    return best;
  };
  std::int32_t errors = 0;
  const double count = microseconds([&] { errors = CountErrors(in.expected, in.received, 0, {1}); });
  // Each kernel alone, as the count runs it: whether a vector kernel pays here.
  std::string kernels;
  for (lcs::TKernel k : lcs::SupportedKernels()) {
    lcs::TOptions options;
    options.kernel = k;
    const double us = microseconds([&] { lcs::Length(in.expected, in.received, options); });
    char figure[32];
    std::snprintf(figure, sizeof figure, "%.1f", us);
    kernels += Cat(kernels.empty() ? "" : ", ", "\"", std::string(lcs::KernelName(k)), "\": ", figure);
  }
  std::printf("{\"codes\": %u, \"errors\": %d, \"microseconds\": %.1f, \"kernel\": \"%s\", "
              "\"kernels\": {%s}}\n",
              sizes[0], errors, count, std::string(lcs::KernelName(lcs::DispatchKernel())).c_str(),
              kernels.c_str());
  return 0;
}

}  // namespace
}  // namespace varnock

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "--write" && argc == 3) {
    varnock::WriteInput(argv[2]);
    return 0;
  }
  if (mode == "--time" && argc == 3) return varnock::TimeInput(argv[2]);
  if (argc != 1) {
    std::fprintf(stderr, "usage: varnock_cross_count [--write FILE | --time FILE]\n");
    return 2;
  }
  varnock::AllCases();
  return varnock::failures == 0 ? 0 : 1;
}
