#include "run/RecordingCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/Sha256.h"
#include "platform/Platform.h"
#include "signal/AudioFile.h"

namespace varnock::sweep::run {
namespace {

// The digest of the samples stored as `storedAs` ("pcm_s16le", "pcm_f32le"), from the
// floats the file reads as (16-bit samples come back exactly, as n / 32768); nothing for a
// form this program does not write.
std::optional<std::string> SamplesDigest(const std::vector<float>& samples, const std::string& storedAs) {
  std::vector<std::uint8_t> bytes;
  if (storedAs == "pcm_s16le") {
    bytes.reserve(samples.size() * 2);
    for (const float f : samples) {
      const double scaled = std::nearbyint(static_cast<double>(f) * 32768.0);
      const auto u = static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(scaled, -32768.0, 32767.0)));
      bytes.push_back(static_cast<std::uint8_t>(u));
      bytes.push_back(static_cast<std::uint8_t>(u >> 8));
    }
  } else if (storedAs == "pcm_f32le") {
    bytes.reserve(samples.size() * 4);
    for (const float f : samples) {
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      for (int k = 0; k < 4; ++k) bytes.push_back(static_cast<std::uint8_t>(u >> (8 * k)));
    }
  } else {
    return std::nullopt;
  }
  TSha256 sha;
  sha.Update(bytes.data(), bytes.size());
  return sha.HexDigest();
}

}  // namespace

std::optional<std::string> RecordingMismatch(const std::filesystem::path& audio, const TRecording& recording) {
  if (recording.sha256.empty() && !recording.samples && !recording.audio) return std::nullopt;
  TAudioSamples samples;
  try {
    samples = ReadMonoAudio(platform::Utf8FromPath(audio));
  } catch (const std::runtime_error& e) {
    return std::string("cannot read it: ") + e.what();
  }
  if (recording.audio && samples.sampleRate != recording.audio->sampleRate)
    return "its sample rate is " + std::to_string(samples.sampleRate) + " Hz, the manifest's " +
           std::to_string(recording.audio->sampleRate) + " Hz";
  if (recording.samples && samples.samples.size() != *recording.samples)
    return "it holds " + std::to_string(samples.samples.size()) + " samples, the manifest's " +
           std::to_string(*recording.samples);
  if (!recording.sha256.empty()) {
    const auto digest = SamplesDigest(samples.samples, recording.sha256Of);
    if (digest && *digest != platform::LowerAscii(recording.sha256))
      return "the SHA-256 of its samples (" + recording.sha256Of + ") is not the manifest's";
  }
  return std::nullopt;
}

}  // namespace varnock::sweep::run
