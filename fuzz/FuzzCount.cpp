// Differential fuzz target: the fast error count (and the alignment behind it) against
// the two-row program.
//
// The input drives a small generator rather than being the codes themselves, so that
// the fuzzer reaches long, similar texts (the banded path) as easily as short random
// ones: a header picks the alphabet, the length and how the received text is made from
// the expected one (garbled, dropped and inserted codes, a moved block, an unrelated
// text); the rest of the bytes are the codes and the edit choices. Every kernel the CPU
// supports runs in the full, banded (with a tiny first band, so that bands fail and
// grow) and two-thread ways, and CountErrors itself for both cost sets. Any difference
// aborts.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "varnock/Alignment.h"
#include "varnock/ErrorCount.h"
#include "lcs/Lcs.h"
#include "reference/TwoRowCount.h"

namespace {

// The input's bytes, then a generator seeded by them (so a short input still makes
// long texts, and every byte of it matters).
class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {
    for (std::size_t i = 0; i < size; ++i) state_ = (state_ ^ data[i]) * 0x100000001b3ull;
  }
  std::uint8_t Next() {
    if (pos_ < size_) return data_[pos_++];
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<std::uint8_t>(state_ >> 32);
  }
  std::uint16_t Next16() { return static_cast<std::uint16_t>(Next() | (Next() << 8)); }

 private:
  const std::uint8_t* data_;
  std::size_t size_, pos_ = 0;
  std::uint64_t state_ = 0xcbf29ce484222325ull;
};

[[noreturn]] void Mismatch(const char* what, long want, long got, std::size_t n, std::size_t m) {
  std::fprintf(stderr, "MISMATCH %s: two-row %ld, fast %ld (n %zu, m %zu)\n", what, want, got, n, m);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace varnock;
  Bytes in(data, size);
  const unsigned alphabet = 1 + in.Next() % 32;      // small ones: long carry chains
  const unsigned mode = in.Next() % 5;
  // Either side of 64, 256 and 512 codes; mode 4: long vectors (the striped pass) with
  // few rows, some of a code that no column has.
  const std::size_t n = mode == 4 ? 16384 + in.Next16() % 8192 : in.Next16() % 800;
  const unsigned rate = in.Next() % 64;               // edits per 256 codes
  const bool threads = in.Next() % 8 == 0;            // the two-thread pipeline (slower)
  const bool unknowns = in.Next() % 8 == 0;           // printed characters without a code

  TByteArray expected(n);
  for (auto& c : expected) c = static_cast<std::uint8_t>(in.Next() % alphabet);
  TByteArray received;
  if (mode == 0 || mode == 4) {  // unrelated
    received.resize(mode == 4 ? in.Next() % 160 : in.Next16() % 800);
    for (auto& c : received) c = static_cast<std::uint8_t>(in.Next() % (alphabet + mode / 4));
  } else {                       // edited copy
    for (std::uint8_t c : expected) {
      const std::uint8_t roll = in.Next();
      if (roll < rate) {
        switch (roll % 3) {
          case 0: continue;                                                // dropped
          case 1:                                                          // garbled (any byte but
            c = static_cast<std::uint8_t>(in.Next() % NoCode);             // NoCode, codes mod 32)
            if (unknowns && c % 4 == 0) c = NoCode;                        // or without a code
            break;
          case 2: received.push_back(static_cast<std::uint8_t>(in.Next() % alphabet)); break;
        }
      }
      received.push_back(c);
    }
    if (mode == 2 && !received.empty()) {  // a block of garbage somewhere
      const std::size_t at = in.Next16() % received.size();
      received.insert(received.begin() + static_cast<std::ptrdiff_t>(at), in.Next16() % 300,
                      static_cast<std::uint8_t>(in.Next() % alphabet));
    }
    if (mode == 3 && received.size() > 1)  // cut short
      received.resize(in.Next16() % received.size());
  }

  const long want = reference::CountErrorsTwoRow(expected, received, 0);
  for (std::uint8_t set : {0, 1}) {
    const long got = CountErrors(expected, received, set);
    if (got != want) Mismatch(set ? "CountErrors set 1" : "CountErrors set 0", want, got, n, received.size());
  }
  // The alignment explains the count: its errors are the count's.
  if (const long got = AlignCodes(expected, received).errors(); got != want)
    Mismatch("AlignCodes", want, got, n, received.size());
  const auto check = [&](const char* what, const lcs::TOptions& o) {
    const long got = static_cast<long>(expected.size() - lcs::Length(expected, received, o));
    if (got != want) Mismatch(what, want, got, n, received.size());
  };
  // The engine itself sees codes only; CountErrors takes characters without one out first.
  if (unknowns) return 0;
  for (lcs::TKernel k : lcs::SupportedKernels()) {
    lcs::TOptions o;
    o.kernel = k;
    o.maxThreads = 1;
    o.trim = false;
    o.band = false;
    check("full", o);
    o.band = true;
    o.firstBandSlack = 1 + in.Next() % 100;
    check("band", o);
    o.trim = true;
    check("band+trim", o);
    if (threads) {
      o.maxThreads = 2;
      o.threadMinWork = 1;
      o.threadEpochRows = 1 + in.Next() % 200;
      o.firstBandSlack = 1 + in.Next16() % 1500;
      check("two threads", o);
    }
    // The row mask of every kernel is the scalar one.
    if (lcs::RowMask(expected, received, k) != lcs::RowMask(expected, received, lcs::TKernel::Scalar))
      Mismatch("row mask", 0, 1, n, received.size());
  }
  return 0;
}
