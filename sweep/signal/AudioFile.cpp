/*
 * Turns blocks of samples into their stored form, hashes that form and moves it to and from audio
 * files through libsndfile. A block goes through the encoder first, which leaves it in a buffer
 * and adds it to the digest and the clip count; the writer then takes that same buffer, so file
 * and digest hold the same values. Reading back gives floats, from which the digest can be worked
 * out again. The WAV copy takes a path of its own, block by block and without the encoder.
 */
#include "signal/AudioFile.h"

#ifdef _WIN32
#include <windows.h>  // sndfile.h declares sf_wchar_open with it
#define ENABLE_SNDFILE_WINDOWS_PROTOTYPES 1
#endif
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/Platform.h"

namespace varnock::sweep {
namespace {

// The file named `path` in UTF-8. A name in UTF-8 reaches Windows through the
// wide-character call; nullptr when it cannot be opened (sf_strerror(nullptr) says why).
SNDFILE* Open(const std::string& path, int mode, SF_INFO& info) {
#ifdef _WIN32
  return sf_wchar_open(platform::PathFromUtf8(path).c_str(), mode, &info);
#else
  return sf_open(path.c_str(), mode, &info);
#endif
}

// Drops the status of sf_close, so whoever needs to know that a written file is complete must
// release the handle and close it directly, as WriteMonoWavCopy does.
struct TCloser {
  void operator()(SNDFILE* f) const { sf_close(f); }
};
using TFile = std::unique_ptr<SNDFILE, TCloser>;

// `in`'s first channel, then `silence` frames of zeros, to `out`.
template <typename T, typename Read, typename Write>
void CopyFirstChannel(SNDFILE* in, SNDFILE* out, int channels, sf_count_t silence, Read read, Write write,
                      const std::string& target) {
  constexpr sf_count_t kBlock = 4096;
  // Frames arrive interleaved: with two channels a block holds 8192 values, and frame i's first
  // channel is at index 2i.
  std::vector<T> frames(static_cast<std::size_t>(kBlock * channels)), mono(kBlock);
  const auto put = [&](sf_count_t n) {
    if (write(out, mono.data(), n) != n) throw std::runtime_error(target + ": " + sf_strerror(out));
  };
  for (sf_count_t n; (n = read(in, frames.data(), kBlock)) > 0;) {
    for (sf_count_t i = 0; i < n; ++i) mono[static_cast<std::size_t>(i)] = frames[static_cast<std::size_t>(i * channels)];
    put(n);
  }
  // The buffer still holds the last block of sound, so it is cleared before it serves as the
  // silence.
  std::fill(mono.begin(), mono.end(), T{});
  // 10000 frames of silence go out as 4096, 4096 and 1808; zero or less writes nothing.
  for (sf_count_t left = silence; left > 0; left -= std::min(left, kBlock)) put(std::min(left, kBlock));
}

// A stored sample as the digest takes it: little-endian bytes.
void PutLittleEndian(std::uint8_t*& b, std::int16_t q) {
  // Unsigned, so that the shift works on the plain bit pattern: -2 is 0xFFFE and gives the bytes
  // FE FF.
  const auto u = static_cast<std::uint16_t>(q);
  *b++ = static_cast<std::uint8_t>(u);
  *b++ = static_cast<std::uint8_t>(u >> 8);
}
void PutLittleEndian(std::uint8_t*& b, float f) {
  std::uint32_t u;
  // Copies the bit pattern; the shifts then give the same byte order on any host. 1.0f is
  // 0x3F800000 and gives 00 00 80 3F.
  std::memcpy(&u, &f, 4);
  for (int k = 0; k < 4; ++k) *b++ = static_cast<std::uint8_t>(u >> (8 * k));
}

}  // namespace

std::string_view FormatName(TAudioFormat format) {
  switch (format) {
    case TAudioFormat::Wav16: return "wav";
    case TAudioFormat::WavFloat: return "wav-float";
    case TAudioFormat::Flac16: return "flac";
  }
  return "wav";
}

// Compares with FormatName, so the two cannot disagree on a spelling. An unknown name leaves
// `format` as it was.
bool ParseFormat(std::string_view name, TAudioFormat& format) {
  for (const TAudioFormat f : {TAudioFormat::Wav16, TAudioFormat::WavFloat, TAudioFormat::Flac16})
    if (name == FormatName(f)) {
      format = f;
      return true;
    }
  return false;
}

std::string_view FileExtension(TAudioFormat format) {
  return format == TAudioFormat::Flac16 ? ".flac" : ".wav";
}

// 16-bit WAV and FLAC share one name, because their digest is taken from the same integers and not
// from the file's bytes.
std::string_view DigestedSamples(TAudioFormat format) {
  return format == TAudioFormat::WavFloat ? "pcm_f32le" : "pcm_s16le";
}

void TSampleEncoder::Encode(const double* samples, std::size_t count) {
  // Room for the wider form; 16-bit samples fill only half of it, so the hash below takes its
  // length from where `b` stopped.
  bytes_.resize(count * 4);
  std::uint8_t* b = bytes_.data();
  if (format_ == TAudioFormat::WavFloat) {
    float32_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      const float f = static_cast<float>(samples[i]);
      float32_[i] = f;
      // Floats are stored as they are, beyond full scale too, and only counted; exactly 1.0 does
      // not count. The count runs on over the blocks.
      clipped_ += std::fabs(samples[i]) > 1.0;
      PutLittleEndian(b, f);
    }
  } else {
    pcm16_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      bool clipped = false;
      const std::int16_t q = QuantiseSample(samples[i], clipped);
      pcm16_[i] = q;
      clipped_ += clipped;
      PutLittleEndian(b, q);
    }
  }
  sha_.Update(bytes_.data(), static_cast<std::size_t>(b - bytes_.data()));
}

std::optional<std::string> StoredSamplesDigest(const std::vector<float>& samples, std::string_view storedAs) {
  const bool pcm16 = storedAs == DigestedSamples(TAudioFormat::Wav16);
  if (!pcm16 && storedAs != DigestedSamples(TAudioFormat::WavFloat)) return std::nullopt;
  std::vector<std::uint8_t> bytes(samples.size() * (pcm16 ? 2 : 4));
  std::uint8_t* b = bytes.data();
  for (const float f : samples) {
    // Undoes the division by 32768: 0.5 becomes 16384 again. The clamp keeps a float of 1.0, which
    // would give 32768, within the 16-bit range.
    if (pcm16)
      PutLittleEndian(b, static_cast<std::int16_t>(std::clamp(std::nearbyint(static_cast<double>(f) * 32768.0), -32768.0, 32767.0)));
    else
      PutLittleEndian(b, f);
  }
  TSha256 sha;
  sha.Update(bytes.data(), bytes.size());
  return sha.HexDigest();
}

struct TAudioFileWriter::TState {
  std::string path;
  TAudioFormat format;
  SNDFILE* file = nullptr;
};

TAudioFileWriter::TAudioFileWriter(const std::string& path, TAudioFormat format, int sampleRate)
    : state_(std::make_unique<TState>()) {
  state_->path = path;
  state_->format = format;
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = 1;
  switch (format) {
    case TAudioFormat::Wav16: info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16; break;
    case TAudioFormat::WavFloat: info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT; break;
    case TAudioFormat::Flac16: info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16; break;
  }
  state_->file = Open(path, SFM_WRITE, info);
  if (!state_->file) throw std::runtime_error(path + ": " + sf_strerror(nullptr));
  // The PEAK chunk of float files holds a time stamp, which would make two runs'
  // files differ.
  sf_command(state_->file, SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
}

// Closes a file left open, for instance by an exception, but cannot report a failure; call Close
// to learn of one.
TAudioFileWriter::~TAudioFileWriter() {
  if (state_->file) sf_close(state_->file);
}

// The encoder must have the file's format: it fills only the buffer of its own form. It keeps just
// the last block, so each Encode needs its Write before the next.
void TAudioFileWriter::Write(const TSampleEncoder& block) {
  sf_count_t wanted, written;
  if (state_->format == TAudioFormat::WavFloat) {
    wanted = static_cast<sf_count_t>(block.Float32().size());
    written = sf_write_float(state_->file, block.Float32().data(), wanted);
  } else {
    wanted = static_cast<sf_count_t>(block.Pcm16().size());
    written = sf_write_short(state_->file, block.Pcm16().data(), wanted);
  }
  if (written != wanted) throw std::runtime_error(state_->path + ": " + sf_strerror(state_->file));
}

void TAudioFileWriter::Close() {
  if (!state_->file) return;
  const int status = sf_close(state_->file);
  // Cleared before the throw, so that neither the destructor nor a second Close closes the handle
  // again.
  state_->file = nullptr;
  if (status != 0) throw std::runtime_error(state_->path + ": " + sf_error_number(status));
}

TAudioSamples ReadMonoAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = Open(path, SFM_READ, info);
  if (!file) throw std::runtime_error(path + ": " + sf_strerror(nullptr));
  TAudioSamples audio;
  audio.sampleRate = info.samplerate;
  std::string problem;
  if (info.channels != 1) {
    problem = std::to_string(info.channels) + " channels, not one";
  } else {
    audio.samples.resize(static_cast<std::size_t>(info.frames));
    const sf_count_t read = sf_read_float(file, audio.samples.data(), info.frames);
    // The error text is taken while the handle is still open, as sf_strerror needs it.
    if (read != info.frames) problem = std::string("read error: ") + sf_strerror(file);
  }
  sf_close(file);
  if (!problem.empty()) throw std::runtime_error(path + ": " + problem);
  return audio;
}

void WriteMonoWavCopy(const std::string& source, const std::string& target, double silenceSeconds) {
  SF_INFO inInfo{};
  // The source is opened first, so a missing one fails before the target is created or
  // overwritten.
  const TFile in(Open(source, SFM_READ, inInfo));
  if (!in) throw std::runtime_error(source + ": " + sf_strerror(nullptr));
  const int subtype = inInfo.format & SF_FORMAT_SUBMASK;
  // 8-bit samples fit into 16 bits; wider ones, such as 24-bit, would lose their low bits there
  // and go to float.
  const bool narrow = subtype == SF_FORMAT_PCM_16 || subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8;
  SF_INFO outInfo{};
  outInfo.samplerate = inInfo.samplerate;
  outInfo.channels = 1;
  outInfo.format = SF_FORMAT_WAV | (narrow ? SF_FORMAT_PCM_16 : SF_FORMAT_FLOAT);
  TFile out(Open(target, SFM_WRITE, outInfo));
  if (!out) throw std::runtime_error(target + ": " + sf_strerror(nullptr));
  // Part of a frame is dropped: 0.5 s at 11025 Hz gives 5512 frames.
  const auto silence = static_cast<sf_count_t>(silenceSeconds * inInfo.samplerate);
  // 16-bit samples as integers, so that the copy holds the same values.
  if (narrow)
    CopyFirstChannel<short>(in.get(), out.get(), inInfo.channels, silence, sf_readf_short, sf_writef_short, target);
  else
    CopyFirstChannel<float>(in.get(), out.get(), inInfo.channels, silence, sf_readf_float, sf_writef_float, target);
  // The header's sizes are written at the close.
  if (const int status = sf_close(out.release()); status != 0)
    throw std::runtime_error(target + ": " + sf_error_number(status));
}

}  // namespace varnock::sweep
