/*
 * Reads the audio once and compares it with the manifest's sample rate, sample count and SHA-256
 * in that order, returning the first difference as text; a file that cannot be read is reported
 * the same way, not thrown.
 */
#include "run/RecordingCheck.h"

#include <stdexcept>

#include "platform/Platform.h"
#include "signal/AudioFile.h"

namespace varnock::sweep::run {

std::optional<std::string> RecordingMismatch(const std::filesystem::path& audio, const TRecording& recording) {
  // With nothing to compare against, the file is not opened.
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
    // When no digest comes back, the comparison is skipped. The manifest's hex may be in capitals,
    // hence LowerAscii.
    const auto digest = StoredSamplesDigest(samples.samples, recording.sha256Of);
    if (digest && *digest != platform::LowerAscii(recording.sha256))
      return "the SHA-256 of its samples (" + recording.sha256Of + ") is not the manifest's";
  }
  return std::nullopt;
}

}  // namespace varnock::sweep::run
