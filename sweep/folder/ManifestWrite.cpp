// Writing DIR/manifest.json, key by key in the order people read it.

#include <nlohmann/json.hpp>

#include "folder/Files.h"
#include "folder/Layout.h"
#include "folder/Manifest.h"

namespace varnock::sweep {
namespace {

using json = nlohmann::ordered_json;

// ordered_json keeps insertion order, so the order of this list is the order in the file. bit_ms
// is the inverse of the bit rate's fraction, in milliseconds: 500/11 baud gives 1000 * 11 / 500 =
// 22. shift_hz is signed: mark 1000 and space 1170 give 170, swapped they give -170.
json SignalJson(const TSignalDescription& s) {
  return {
      {"baud", s.Baud()},
      {"baud_fraction", s.BaudFraction()},
      {"bit_ms", 1000.0 * static_cast<double>(s.baudDenominator) / static_cast<double>(s.baudNumerator)},
      {"stop_bits", s.stopBits},
      {"mark_hz", s.markHz},
      {"space_hz", s.spaceHz},
      {"shift_hz", s.spaceHz - s.markHz},
      {"offset_hz", s.offsetHz},
      {"reverse", s.reverse},
      {"sent_mark_hz", s.sentMarkHz},
      {"sent_space_hz", s.sentSpaceHz},
      {"unshift_on_space", s.unshiftOnSpace},
      {"idle_s", s.idleSeconds},
      {"idle_characters", s.idleCharacters},
      {"level_dbfs", s.levelDbfs},
      {"sample_rate", s.sampleRate},
  };
}

// An impairment's parameters, as it describes them.
class TJsonFields final : public TFieldWriter {
 public:
  // Keeps a reference, so the object must outlive the writer.
  explicit TJsonFields(json& object) : object_(object) {}
  // A key that the object already has is overwritten. An infinite or NaN value comes out as null
  // in the dumped text, as JSON has no such numbers.
  void Number(const char* key, double value) override { object_[key] = value; }
  void Text(const char* key, const std::string& value) override { object_[key] = value; }

 private:
  json& object_;
};

// The name, the chain's model and paths, and the parameters of its one impairment; a chain
// of several lists each impairment with its model and parameters.
json ChannelJson(const TChannel& c) {
  json channel = {{"name", c.name}};
  if (!c.known) return channel;
  channel["model"] = c.Model();
  channel["paths"] = c.Paths();
  // Bound to the channel itself, so a lone impairment's parameters stand beside name, model and
  // paths.
  TJsonFields fields(channel);
  if (c.impairments.size() == 1) c.impairments.front()->Describe(fields);
  if (c.impairments.size() > 1) {
    // This reference points into channel's own storage, where a new key may move the members; the
    // loop fills a separate entry and adds nothing to channel while list is in use.
    json& list = channel["impairments"] = json::array();
    for (const auto& impairment : c.impairments) {
      json entry = {{"model", impairment->Model()}};
      TJsonFields entryFields(entry);
      impairment->Describe(entryFields);
      list.push_back(std::move(entry));
    }
  }
  return channel;
}

// An empty optional becomes null, so its key stays in the file.
template <class T>
json Optional(const std::optional<T>& value) {
  return value ? json(*value) : json(nullptr);
}

json RecordingJson(const TRecording& r) {
  json audio = nullptr;
  if (r.audio)
    audio = {{"format", r.audio->format},
             {"sample_rate", r.audio->sampleRate},
             {"channels", 1},
             {"samples_stored_as", r.audio->samplesStoredAs}};
  json entry = {
      {"id", r.id},
      {"file", r.file},
      {"text", r.text},
      {"snr_db", Optional(r.snrDb)},
      {"snr_bandwidth_hz", Optional(r.snrBandwidthHz)},
      {"channel", ChannelJson(r.channel)},
  };
  // Only where there is one, so that a sweep along the SNR alone is written as before.
  if (r.axis) entry["axis"] = {{"parameter", r.axis->parameter}, {"unit", r.axis->unit}, {"value", r.axis->value}};
  // update appends new keys in the order given, so these follow channel, or axis where there is
  // one.
  entry.update(json{
      {"seed", Optional(r.seed)},
      {"signal", r.signal ? SignalJson(*r.signal) : json(nullptr)},
      {"audio", audio},
      {"codes_on_air", Optional(r.codesOnAir)},
      {"samples", Optional(r.samples)},
      {"duration_s", Optional(r.durationSeconds)},
      {"clipped_samples", Optional(r.clippedSamples)},
      {"sha256", r.sha256},
      {"sha256_of", r.sha256Of},
  });
  return entry;
}

}  // namespace

std::string ManifestText(const TManifest& manifest) {
  // An array from the outset, so that a manifest without texts holds [] and not null.
  json texts = json::array();
  for (const TManifestText& text : manifest.texts)
    texts.push_back({{"name", text.name}, {"file", text.file}, {"sha256", text.sha256}, {"codes", Optional(text.codes)}});
  json recordings = json::array();
  for (const TRecording& r : manifest.recordings) recordings.push_back(RecordingJson(r));
  const json doc = {
      {"format", kManifestFormat},
      {"version", kManifestVersion},
      {"generator", manifest.generator},
      {"suite", Optional(manifest.suite)},
      {"texts", texts},
      {"recordings", recordings},
  };
  // dump throws on a string that is not valid UTF-8; WriteManifest needs this text before it can
  // call WriteWhole, so nothing is written then.
  return doc.dump(2) + "\n";
}

void WriteManifest(const std::filesystem::path& dir, const TManifest& manifest) {
  WriteWhole(ManifestPath(dir), ManifestText(manifest));
}

}  // namespace varnock::sweep
