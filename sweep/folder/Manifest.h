#pragma once
// DIR/manifest.json: the texts and recordings of a sweep and how each was made, as `make`
// writes it and every later step reads it (docs/sweep-manifest.md). One model serves both
// ways, so that what is written is what is read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "signal/Channel.h"

namespace varnock::sweep {

// The format's tag and version. Raise kManifestVersion on any change that a reader of the
// previous version would misread; a reader takes every version up to its own.
inline constexpr const char* kManifestFormat = "varnock-sweep-manifest";
inline constexpr int kManifestVersion = 1;

// The signal as sent ("signal"): what a decoder must be set to, and what it was made with.
struct TSignalDescription {
  std::uint64_t baudNumerator = 500;  // the exact bit rate in bits per second, as a fraction
  std::uint64_t baudDenominator = 11;
  double stopBits = 1.5;
  double markHz = 2125;  // as set, before the offset and the polarity
  double spaceHz = 2295;
  double offsetHz = 0;
  bool reverse = false;
  double sentMarkHz = 2125;  // the tones in the audio
  double sentSpaceHz = 2295;
  bool unshiftOnSpace = false;
  double idleSeconds = 2;           // idle (LTRS) asked for before and after the text
  std::uint64_t idleCharacters = 0;  // and the whole characters sent for it on each side
  double levelDbfs = -35;
  int sampleRate = 8000;

  double Baud() const { return static_cast<double>(baudNumerator) / static_cast<double>(baudDenominator); }
  // As "baud_fraction" has it: "500/11", or "50" for a whole rate.
  std::string BaudFraction() const {
    return baudDenominator == 1 ? std::to_string(baudNumerator)
                                : std::to_string(baudNumerator) + "/" + std::to_string(baudDenominator);
  }
};

// How the audio is stored ("audio").
struct TAudioDescription {
  std::string format;  // "wav", "wav-float", "flac"
  int sampleRate = 8000;
  std::string samplesStoredAs;  // "pcm_s16le" or "pcm_f32le"
};

struct TManifestText {
  std::string name;    // its name in ids
  std::string file;    // texts/NAME.txt
  std::string sha256;  // of its bytes
  std::optional<std::uint64_t> codes;
};

// Where a recording lies on a sweep's axis other than the SNR (make's --axis): the number
// of its channel's form that the sweep varies, by the form's name for it ("LEVEL_DB"), its
// unit ("dB") and its value here. The channel's name keeps the form with the name in the
// number's place ("qrm:250:LEVEL_DB"), so the recordings of one curve share it.
struct TAxisPoint {
  std::string parameter;
  std::string unit;
  double value = 0;
  bool operator==(const TAxisPoint&) const = default;
};

// One recording. Paths are relative to DIR, in UTF-8, as the manifest has them; what the
// manifest leaves out is empty or nothing (only `id` and `file` must be there).
struct TRecording {
  std::string id;    // unique; the stem of its audio file and of every decoder's files for it
  std::string file;  // the recording
  std::string text;  // the text sent
  std::string textSha256;  // of the text's bytes, from the texts' list
  // "channel": as make gave it, its chain read back through the table of impairment kinds
  // (signal/Channel.h); with an empty name, and not known, when the manifest gives none.
  TChannel channel{"", {}, false};
  std::optional<TAxisPoint> axis;  // nothing when the SNR is the sweep's only axis
  std::optional<double> snrDb;  // nothing for a clean recording
  std::optional<double> snrBandwidthHz;
  std::optional<std::uint64_t> seed;
  std::optional<TSignalDescription> signal;
  std::optional<TAudioDescription> audio;
  std::optional<std::uint64_t> codesOnAir;
  std::optional<std::uint64_t> samples;
  std::optional<double> durationSeconds;
  std::optional<std::uint64_t> clippedSamples;
  // Of the samples as stored (sha256Of): what a printout is tied to (folder/Decodes.h).
  std::string sha256;
  std::string sha256Of;

  // Noise alone: nothing was sent, so there is no CER, only what a decoder prints.
  bool NoSignal() const { return channel.NoSignal(); }
};

struct TManifest {
  std::string generator;  // "varnock-sweep 0.1.0"
  std::optional<std::string> suite;
  std::vector<TManifestText> texts;
  std::vector<TRecording> recordings;  // in the order made: texts x channels x SNRs x seeds
};

// Reads DIR/manifest.json. Throws TFolderError ("DIR/manifest.json: problem", one line)
// when it cannot be read, is not a manifest, is of a later version, names a recording badly
// (an id that breaks the naming rule or is used twice), holds a path that leaves DIR (an
// absolute one, a ".." in it, or a link that leads out), or holds a field of the wrong type.
TManifest ReadManifest(const std::filesystem::path& dir);

// The manifest as its file holds it, and written there whole (through a partial file).
// WriteManifest throws TFolderError when it cannot.
std::string ManifestText(const TManifest& manifest);
void WriteManifest(const std::filesystem::path& dir, const TManifest& manifest);

}  // namespace varnock::sweep
