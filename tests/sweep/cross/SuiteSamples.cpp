// Writes the standard suite's 16-bit samples to standard output (or to the file named
// by the argument), for comparing another platform's build with the digests kept in
// the tree (see check-mingw.sh, check-wasm.sh): for each recording a line
// "ID SAMPLES" and then the samples as 16-bit little-endian bytes.
// Built from the generator's own sources without libsndfile or Nettle, which a cross
// toolchain may lack; the digests are taken on the other side of the pipe.

#include <cstdio>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "make/Suite.h"
#include "signal/Quantise.h"
#include "signal/Recording.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  std::FILE* out = argc > 1 ? std::fopen(argv[1], "wb") : stdout;
  if (!out) return 1;
  using namespace varnock::sweep;
  const TPlan plan = SuitePlan("standard");
  std::vector<double> block(1 << 15);
  std::vector<unsigned char> bytes(2 * block.size());
  for (const TRecordingPlan& r : plan.recordings) {
    TRecordingGenerator generator(CodesOnAir(plan.texts[r.text].codes, plan.signal), plan.signal,
                                  r.channel, {SnrDb(r.snr), plan.snrBandwidthHz}, r.seed);
    std::fprintf(out, "%s %llu\n", r.id.c_str(), static_cast<unsigned long long>(generator.SampleCount()));
    while (const std::size_t n = generator.Generate(block.data(), block.size())) {
      for (std::size_t i = 0; i < n; ++i) {
        bool clipped = false;
        const auto u = static_cast<unsigned short>(QuantiseSample(block[i], clipped));
        bytes[2 * i] = static_cast<unsigned char>(u & 0xFF);
        bytes[2 * i + 1] = static_cast<unsigned char>(u >> 8);
      }
      std::fwrite(bytes.data(), 1, 2 * n, out);
    }
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
