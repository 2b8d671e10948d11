/*
 * Reads a sound file through libsndfile in blocks of up to 4096 frames and writes a mono WAV that
 * ends in zeros. WritePaddedCopy opens both files and picks the sample type, then Copy does
 * everything in one pass, as short or float. A file that does not open or a block not fully
 * written throws, and the open handles close on the way out.
 */
#include "run/fldigi/PaddedCopy.h"

#include <sndfile.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace varnock::sweep::run::fldigi {
namespace {

// unique_ptr does not call its deleter on null, so a failed sf_open never reaches sf_close.
struct Closer {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using File = std::unique_ptr<SNDFILE, Closer>;

template <typename T, typename Read, typename Write>
void Copy(SNDFILE* in, SNDFILE* out, int channels, sf_count_t silence, Read read, Write write,
          const std::filesystem::path& target) {
  std::vector<T> frames(4096 * static_cast<size_t>(channels)), mono(4096);
  for (;;) {
    const sf_count_t n = read(in, frames.data(), 4096);
    if (n <= 0) break;
    // Frames are interleaved: with 2 channels, frame 3 is samples 6 and 7, and sample 6 is kept.
    for (sf_count_t i = 0; i < n; ++i) mono[static_cast<size_t>(i)] = frames[static_cast<size_t>(i * channels)];
    if (write(out, mono.data(), n) != n) throw std::runtime_error(target.string() + ": cannot write");
  }
  // The buffer still holds samples of the last block read.
  std::fill(mono.begin(), mono.end(), T{});
  for (sf_count_t left = silence; left > 0;) {
    const sf_count_t n = std::min<sf_count_t>(left, 4096);
    if (write(out, mono.data(), n) != n) throw std::runtime_error(target.string() + ": cannot write");
    left -= n;
  }
}

}  // namespace

void WritePaddedCopy(const std::filesystem::path& source, const std::filesystem::path& target, double seconds) {
  SF_INFO inInfo{};
  const File in(sf_open(source.c_str(), SFM_READ, &inInfo));
  if (!in) throw std::runtime_error(source.string() + ": " + sf_strerror(nullptr));
  const int subtype = inInfo.format & SF_FORMAT_SUBMASK;
  const bool narrow = subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8;
  SF_INFO outInfo{};
  outInfo.samplerate = inInfo.samplerate;
  outInfo.channels = 1;
  outInfo.format = SF_FORMAT_WAV | (narrow ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
  const File out(sf_open(target.c_str(), SFM_WRITE, &outInfo));
  if (!out) throw std::runtime_error(target.string() + ": " + sf_strerror(nullptr));
  // Counted in frames, a fraction dropped: 0.5 s at 8000 Hz is 4000. Zero or less adds nothing.
  const auto silence = static_cast<sf_count_t>(seconds * inInfo.samplerate);
  // 16-bit samples as integers, so that the copy holds the same values.
  if (narrow)
    Copy<short>(in.get(), out.get(), inInfo.channels, silence, sf_readf_short, sf_writef_short, target);
  else
    Copy<float>(in.get(), out.get(), inInfo.channels, silence, sf_readf_float, sf_writef_float, target);
}

}  // namespace varnock::sweep::run::fldigi
