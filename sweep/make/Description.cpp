/*
 * Maps a finished plan and its production results onto the manifest structure, in memory only.
 * Describe lists the texts first, because each recording then takes its text's digest from the
 * manifest entry at the same index. The signal description is worked out once and copied into
 * every recording, while the SNR, seed, axis point and sample figures are filled in one by one.
 */
#include "make/Description.h"

#include "common/Sha256.h"
#include "folder/Layout.h"

namespace varnock::sweep::make {
namespace {

TSignalDescription SignalDescription(const TSignalSettings& s) {
  TSignalDescription d;
  d.baudNumerator = s.keying.baud.num;
  d.baudDenominator = s.keying.baud.den;
  // The keying counts stop bits in halves, so 3 is written as 1.5.
  d.stopBits = s.keying.stopHalfBits / 2.0;
  d.markHz = s.markHz;
  d.spaceHz = s.spaceHz;
  d.offsetHz = s.offsetHz;
  d.reverse = s.reverse;
  d.sentMarkHz = s.SentMarkHz();
  d.sentSpaceHz = s.SentSpaceHz();
  d.unshiftOnSpace = s.unshiftOnSpace;
  d.idleSeconds = s.idleSeconds;
  d.idleCharacters = IdleCharacters(s);
  d.levelDbfs = s.levelDbfs;
  d.sampleRate = s.keying.sampleRate;
  return d;
}

}  // namespace

TManifest Describe(const TPlan& plan, const std::vector<TRecordingResult>& results, const std::string& generator) {
  TManifest manifest;
  manifest.generator = generator;
  if (!plan.suite.empty()) manifest.suite = plan.suite;
  for (const TPlanText& text : plan.texts)
    manifest.texts.push_back({text.name, text.file, Sha256Hex(text.bytes), text.codes.size()});

  const TSignalDescription signal = SignalDescription(plan.signal);
  const std::string extension(FileExtension(plan.format));
  for (std::size_t i = 0; i < plan.recordings.size(); ++i) {
    const TRecordingPlan& r = plan.recordings[i];
    // Results are matched to recordings by position alone: they must follow the plan's order and
    // be no fewer than its recordings.
    const TRecordingResult& result = results[i];
    TRecording d;
    d.id = r.id;
    d.file = AudioPath(r.id, extension);
    d.text = plan.texts[r.text].file;
    d.textSha256 = manifest.texts[r.text].sha256;
    d.channel = r.channel;
    // The plan holds the axis value in millionths, so 500000 is written as 0.5.
    if (r.axis) d.axis = TAxisPoint{r.axis->parameter, r.axis->unit, AxisValue(r.axis->value)};
    d.snrDb = SnrDb(r.snr);
    d.snrBandwidthHz = plan.snrBandwidthHz;
    d.seed = r.seed;
    d.signal = signal;
    d.audio = TAudioDescription{std::string(FormatName(plan.format)), plan.signal.keying.sampleRate,
                                std::string(DigestedSamples(plan.format))};
    d.codesOnAir = result.codesOnAir;
    d.samples = result.samples;
    d.durationSeconds = result.seconds;
    d.clippedSamples = result.clipped;
    d.sha256 = result.sha256;
    d.sha256Of = std::string(DigestedSamples(plan.format));
    manifest.recordings.push_back(std::move(d));
  }
  return manifest;
}

}  // namespace varnock::sweep::make
