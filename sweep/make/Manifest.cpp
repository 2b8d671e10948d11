/*
 * Turns a plan and its results into the manifest's JSON tree and returns it; nothing is written to
 * disk here. Planned facts come from the plan and measured ones from the results, joined by
 * position. The signal settings and the channel each have a helper that makes their nested object,
 * and the ordered JSON type keeps the keys in the order they are inserted.
 */
#include "Manifest.h"

#include "signal/Sha256.h"

namespace varnock::sweep {
namespace {

using json = nlohmann::ordered_json;

// Some values are derived here: a baud of 4545/100 gives bit_ms 1000 * 100 / 4545, about 22.0, and
// 3 stop half-bits give 1.5. shift_hz is space minus mark, so it is negative when space is the
// lower tone.
json SignalJson(const TSignalSettings& s) {
  const TRational& baud = s.keying.baud;
  return {
      {"baud", baud.Value()},
      {"baud_fraction", RationalText(baud)},
      {"bit_ms", 1000.0 * static_cast<double>(baud.den) / static_cast<double>(baud.num)},
      {"stop_bits", s.keying.stopHalfBits / 2.0},
      {"mark_hz", s.markHz},
      {"space_hz", s.spaceHz},
      {"shift_hz", s.spaceHz - s.markHz},
      {"offset_hz", s.offsetHz},
      {"reverse", s.reverse},
      {"sent_mark_hz", s.SentMarkHz()},
      {"sent_space_hz", s.SentSpaceHz()},
      {"unshift_on_space", s.unshiftOnSpace},
      {"idle_s", s.idleSeconds},
      {"idle_characters", IdleCharacters(s)},
      {"level_dbfs", s.levelDbfs},
      {"sample_rate", s.keying.sampleRate},
  };
}

// noSignal is tested before fading, so a channel with both set is still listed as noise with 0
// paths.
json ChannelJson(const TChannel& c) {
  if (c.noSignal) return {{"name", c.name}, {"model", "noise"}, {"paths", 0}};
  if (!c.fading) return {{"name", c.name}, {"model", "awgn"}, {"paths", 1}};
  return {{"name", c.name},
          {"model", "watterson"},
          {"paths", 2},
          {"delay_ms", c.delayMs},
          {"doppler_spread_hz", c.spreadHz},
          {"doppler_spread_is", "2 sigma of a Gaussian Doppler power spectrum"}};
}

}  // namespace

json ManifestJson(const TPlan& plan, const std::vector<TRecordingResult>& results,
                  const std::string& generator) {
  // An explicit array, so that a plan without texts gives [] and not null.
  json texts = json::array();
  for (const TText& text : plan.texts)
    texts.push_back({{"name", text.name},
                     {"file", text.file},
                     {"sha256", Sha256Hex(text.bytes)},
                     {"codes", text.codes.size()}});

  const json signal = SignalJson(plan.signal);
  const std::string extension(FileExtension(plan.format));
  json recordings = json::array();
  for (std::size_t i = 0; i < plan.recordings.size(); ++i) {
    const TRecordingPlan& r = plan.recordings[i];
    const TRecordingResult& result = results[i];
    // Stays null for a recording without an SNR; the result of SnrDb is dereferenced only when
    // there is one.
    json snr = nullptr;
    if (r.snr) snr = *SnrDb(r.snr);
    recordings.push_back({
        {"id", r.id},
        {"file", "audio/" + r.id + extension},
        {"text", plan.texts[r.text].file},
        {"snr_db", snr},
        {"snr_bandwidth_hz", plan.snrBandwidthHz},
        {"channel", ChannelJson(r.channel)},
        {"seed", r.seed},
        {"signal", signal},
        {"audio", {{"format", FormatName(plan.format)},
                   {"sample_rate", plan.signal.keying.sampleRate},
                   {"channels", 1},
                   {"samples_stored_as", DigestedSamples(plan.format)}}},
        {"codes_on_air", result.codesOnAir},
        {"samples", result.samples},
        {"duration_s", result.seconds},
        {"clipped_samples", result.clipped},
        {"sha256", result.sha256},
        {"sha256_of", DigestedSamples(plan.format)},
    });
  }
  json manifest = {
      {"format", kManifestFormat},
      {"version", kManifestVersion},
      {"generator", generator},
      {"suite", plan.suite.empty() ? json(nullptr) : json(plan.suite)},
      {"texts", texts},
      {"recordings", recordings},
  };
  return manifest;
}

}  // namespace varnock::sweep
