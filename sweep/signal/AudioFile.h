#pragma once
// From full-scale samples to what is stored: 16-bit PCM (see Quantise.h) or 32-bit
// float; the SHA-256 of those stored samples as little-endian bytes; and the file,
// through libsndfile.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signal/Quantise.h"
#include "common/Sha256.h"

namespace varnock::sweep {

enum class TAudioFormat { Wav16, WavFloat, Flac16 };

// "wav", "wav-float", "flac".
std::string_view FormatName(TAudioFormat format);
bool ParseFormat(std::string_view name, TAudioFormat& format);
std::string_view FileExtension(TAudioFormat format);
// What the digest covers: "pcm_s16le" or "pcm_f32le".
std::string_view DigestedSamples(TAudioFormat format);

// Converts blocks of samples to the stored form, hashes them and counts the clipped ones.
class TSampleEncoder {
 public:
  explicit TSampleEncoder(TAudioFormat format) : format_(format) {}
  void Encode(const double* samples, std::size_t count);
  // The last block in stored form.
  const std::vector<std::int16_t>& Pcm16() const { return pcm16_; }
  const std::vector<float>& Float32() const { return float32_; }
  TAudioFormat format() const { return format_; }
  std::uint64_t clipped() const { return clipped_; }
  std::string HexDigest() { return sha_.HexDigest(); }

 private:
  TAudioFormat format_;
  TSha256 sha_;
  std::vector<std::int16_t> pcm16_;
  std::vector<float> float32_;
  std::vector<std::uint8_t> bytes_;
  std::uint64_t clipped_ = 0;
};

// The digest TSampleEncoder gave, of samples as a file reads them back (ReadMonoAudio's
// floats; 16-bit samples come back exactly, as n / 32768), stored as `storedAs`
// (DigestedSamples); nothing for a form this program does not write.
std::optional<std::string> StoredSamplesDigest(const std::vector<float>& samples, std::string_view storedAs);

// A mono audio file being written. Throws std::runtime_error("FILE: problem").
class TAudioFileWriter {
 public:
  TAudioFileWriter(const std::string& path, TAudioFormat format, int sampleRate);
  ~TAudioFileWriter();
  void Write(const TSampleEncoder& block);
  void Close();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// A mono audio file's samples as floats (+-1.0 full scale; 16-bit samples exactly) and
// its sample rate. Throws std::runtime_error("FILE: problem"), also for more than one
// channel.
struct TAudioSamples {
  int sampleRate = 0;
  std::vector<float> samples;
};
TAudioSamples ReadMonoAudio(const std::string& path);

// Copies the first channel of the audio file `source` to `target` as WAV, sample for sample
// (16-bit or narrower samples as 16-bit integers, others as 32-bit float), and then
// `silenceSeconds` of silence. Throws std::runtime_error("FILE: problem"), the problem as the
// system gives it ("No space left on device").
void WriteMonoWavCopy(const std::string& source, const std::string& target, double silenceSeconds);

}  // namespace varnock::sweep
