// Reading DIR/manifest.json: every field the writer writes, each checked for its type where
// it is there, and each number for what it means; every path checked to stay inside DIR,
// once, here.

#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "common/Number.h"
#include "common/Sha256.h"
#include "folder/Files.h"
#include "folder/Layout.h"
#include "folder/Manifest.h"
#include "folder/Names.h"
#include "platform/Platform.h"
#include "signal/Ranges.h"

namespace varnock::sweep {
namespace {

using nlohmann::json;

// One object's fields, with where it is for messages ("recording 3", "recording 3:
// \"signal\""). A field that is absent or null is nothing; one of the wrong type is an error.
class TFields final : public TFieldReader {
 public:
  TFields(const json& object, std::string where) : object_(object), where_(std::move(where)) {}

  // Folds absent and null into nullptr, which the typed readers below pass on as nothing. The
  // pointer leads into the parsed document and is good as long as that is.
  const json* Find(const char* key) const {
    const auto it = object_.find(key);
    return it == object_.end() || it->is_null() ? nullptr : &*it;
  }
  // Nested readers take this as their own where_, so messages build up from the outside in:
  // recording 3: "signal": "stop_bits" is not a number.
  std::string Where(const char* key) const { return where_ + ": \"" + key + "\""; }

  std::optional<double> Number(const char* key) const override {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    // Integers pass as well, so a hand-written 2 reads as 2.0.
    if (!value->is_number()) throw std::runtime_error(Where(key) + " is not a number");
    return value->get<double>();
  }
  std::optional<std::uint64_t> Whole(const char* key) const {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    // The parser keeps a whole number without a minus sign as unsigned, so 3 passes, while -3 and
    // 3.0 are refused.
    if (!value->is_number_unsigned()) throw std::runtime_error(Where(key) + " is not a whole number");
    return value->get<std::uint64_t>();
  }
  std::optional<bool> Flag(const char* key) const {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    if (!value->is_boolean()) throw std::runtime_error(Where(key) + " is not true or false");
    return value->get<bool>();
  }
  std::optional<std::string> Text(const char* key) const override {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    if (!value->is_string()) throw std::runtime_error(Where(key) + " is not text");
    return value->get<std::string>();
  }
  // A path inside `dir`, as the manifest holds it.
  std::optional<std::string> Path(const char* key, const std::filesystem::path& dir) const {
    const json* value = Find(key);
    if (!value) return std::nullopt;
    // An empty name is refused here because joined to DIR it would mean the folder itself, which
    // PathProblem has no reason to reject.
    if (!value->is_string() || value->get_ref<const std::string&>().empty())
      throw std::runtime_error(Where(key) + " is not a file name");
    const std::string& text = value->get_ref<const std::string&>();
    if (const auto problem = PathProblem(dir, text)) throw std::runtime_error(Where(key) + " " + *problem + ": " + text);
    return text;
  }
  // Wraps the result of another reader, as in f.Required(f.Text("format"), "format"). A wrong type
  // has thrown inside that reader already, so this message is about a field that is absent or
  // null. The key is passed again just for the message and has to match.
  template <class T>
  T Required(const std::optional<T>& value, const char* key) const {
    if (!value) throw std::runtime_error(where_ + " has no \"" + key + "\"");
    return *value;
  }

 private:
  // A reference, not a copy: the JSON object must outlive its reader. Here the objects belong to
  // the document that ReadManifest parses, which lasts until Parse returns.
  const json& object_;
  std::string where_;
};

// "500/11" or "50".
bool ParseFraction(const std::string& text, std::uint64_t& num, std::uint64_t& den) {
  const auto whole = [](std::string_view digits, std::uint64_t& value) {
    // At most 19 digits keeps stoull from overflowing: the largest such number,
    // 9999999999999999999, is below the 64-bit limit of 18446744073709551615. The digits-only test
    // also turns away signs and blanks, which stoull would accept.
    if (digits.empty() || digits.size() > 19 || digits.find_first_not_of("0123456789") != std::string_view::npos)
      return false;
    value = std::stoull(std::string(digits));
    // Zero fails for both parts; as a denominator it would make Baud() divide by zero.
    return value > 0;
  };
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) {
    den = 1;
    return whole(text, num);
  }
  // For "500/11" the slash is at 3, so num comes from "500" and den from "11". "500/" fails on the
  // empty part, and "1/2/3" because "2/3" is not all digits. On failure num may already be set, so
  // callers must not use either value.
  return whole(std::string_view(text).substr(0, slash), num) && whole(std::string_view(text).substr(slash + 1), den);
}

int SampleRate(const TFields& f) {
  const std::uint64_t rate = f.Required(f.Whole("sample_rate"), "sample_rate");
  // Bounded before the cast, so that the value fits an int: 4294975296 would otherwise wrap to a
  // plausible 8000. CheckNumbers applies the narrower limits of a recording later.
  if (rate == 0 || rate > 10'000'000) throw std::runtime_error(f.Where("sample_rate") + " is not a sample rate");
  return static_cast<int>(rate);
}

// The numbers a hand may have turned into what no recording is: each within what `make`
// itself takes (signal/Ranges.h). The message names the recording and the field. A digest
// is read in lower case: in upper case it is the same digest.
void CheckNumbers(const TRecording& r, std::size_t i) {
  // Counted from 1 for people, while i counts from 0. The id can be quoted because ReadRecording
  // has already passed it through NameProblem.
  const std::string where = "recording " + std::to_string(i + 1) + " (" + r.id + "): ";
  const auto require = [&where](bool ok, const std::string& field, const std::string& meaning, double value) {
    if (!ok) throw std::runtime_error(where + field + " is not " + meaning + ": " + ShortNumber(value));
  };
  const auto rateFits = [](int rate) { return rate >= kMinSampleRate && rate <= kMaxSampleRate; };
  const std::string rates = "a sample rate from " + ShortNumber(kMinSampleRate) + " to " + ShortNumber(kMaxSampleRate) + " Hz";
  if (r.audio) require(rateFits(r.audio->sampleRate), "\"audio\": \"sample_rate\"", rates, r.audio->sampleRate);
  if (r.signal) require(rateFits(r.signal->sampleRate), "\"signal\": \"sample_rate\"", rates, r.signal->sampleRate);
  // The signal's rate comes before the stored audio's; 0 means that neither is given. The
  // bandwidth check below then tests the lower limit alone, as there is no half sample rate to
  // hold it against.
  const int rate = r.signal ? r.signal->sampleRate : r.audio ? r.audio->sampleRate : 0;
  if (const auto d = r.durationSeconds) require(std::isfinite(*d) && *d >= 0, "\"duration_s\"", "0 s or more", *d);
  if (const auto snr = r.snrDb)
    require(*snr >= kMinSnrDb && *snr <= kMaxSnrDb, "\"snr_db\"",
            "an SNR from " + ShortNumber(kMinSnrDb) + " to " + ShortNumber(kMaxSnrDb) + " dB", *snr);
  if (const auto band = r.snrBandwidthHz)
    require(rate ? SnrBandwidthFits(*band, rate) : std::isfinite(*band) && *band >= kMinSnrBandwidthHz,
            "\"snr_bandwidth_hz\"", "a bandwidth from " + ShortNumber(kMinSnrBandwidthHz) + " Hz to half the sample rate",
            *band);
  // Comparable just when both counts are there; either may be left out.
  if (r.clippedSamples && r.samples)
    require(*r.clippedSamples <= *r.samples, "\"clipped_samples\"", "at most the recording's samples",
            static_cast<double>(*r.clippedSamples));
  // What follows concerns the signal alone, which a manifest may leave out.
  if (!r.signal) return;
  const TSignalDescription& s = *r.signal;
  const auto field = [](const char* key) { return std::string("\"signal\": \"") + key + "\""; };
  // Doubled so that half steps become whole numbers: 1.5 gives 3 and passes the floor test, while
  // 1.25 gives 2.5 and fails it.
  const double halfBits = s.stopBits * 2;
  require(halfBits == std::floor(halfBits) && halfBits >= kMinStopHalfBits && halfBits <= kMaxStopHalfBits,
          field("stop_bits"), "1, 1.5 or 2", s.stopBits);
  // The message spells out the ratio that kSamplesPerBit sets, so the two have to change together.
  require(s.Baud() * kSamplesPerBit <= s.sampleRate, field("baud_fraction"),
          "a bit rate of at most a quarter of the sample rate", s.Baud());
  // The frequencies as set need just be finite, since offset and polarity still come on top of
  // them. The limits of the band are put to the sent tones below, which are what the audio holds.
  for (const auto& [key, hz] : {std::pair{"mark_hz", s.markHz}, {"space_hz", s.spaceHz}, {"offset_hz", s.offsetHz}})
    require(std::isfinite(hz), field(key), "a frequency", hz);
  for (const auto& [key, hz] : {std::pair{"sent_mark_hz", s.sentMarkHz}, {"sent_space_hz", s.sentSpaceHz}})
    require(ToneFits(hz, s.sampleRate), field(key), "a tone above 0 Hz and below half the sample rate", hz);
  // With both tones on one frequency, mark and space could not be told apart.
  require(s.sentSpaceHz != s.sentMarkHz, field("sent_space_hz"), "a tone other than the mark's", s.sentSpaceHz);
  require(s.idleSeconds >= 0 && s.idleSeconds <= kMaxIdleSeconds, field("idle_s"),
          "an idle time from 0 to " + ShortNumber(kMaxIdleSeconds) + " s", s.idleSeconds);
  require(s.levelDbfs >= kMinLevelDbfs && s.levelDbfs <= kMaxLevelDbfs, field("level_dbfs"),
          "a level from " + ShortNumber(kMinLevelDbfs) + " to " + ShortNumber(kMaxLevelDbfs) + " dBFS", s.levelDbfs);
}

// A signal is all or nothing: a field left out is an error, so the defaults of TSignalDescription
// do not slip in for what the manifest fails to say. Types are checked here; the ranges wait for
// CheckNumbers, which needs the sample rate beside the other values.
TSignalDescription ReadSignal(const TFields& f) {
  TSignalDescription s;
  const std::string fraction = f.Required(f.Text("baud_fraction"), "baud_fraction");
  if (!ParseFraction(fraction, s.baudNumerator, s.baudDenominator))
    throw std::runtime_error(f.Where("baud_fraction") + " is not a fraction such as 500/11: " + fraction);
  s.stopBits = f.Required(f.Number("stop_bits"), "stop_bits");
  s.markHz = f.Required(f.Number("mark_hz"), "mark_hz");
  s.spaceHz = f.Required(f.Number("space_hz"), "space_hz");
  s.offsetHz = f.Required(f.Number("offset_hz"), "offset_hz");
  s.reverse = f.Required(f.Flag("reverse"), "reverse");
  s.sentMarkHz = f.Required(f.Number("sent_mark_hz"), "sent_mark_hz");
  s.sentSpaceHz = f.Required(f.Number("sent_space_hz"), "sent_space_hz");
  s.unshiftOnSpace = f.Required(f.Flag("unshift_on_space"), "unshift_on_space");
  s.idleSeconds = f.Required(f.Number("idle_s"), "idle_s");
  s.idleCharacters = f.Required(f.Whole("idle_characters"), "idle_characters");
  s.levelDbfs = f.Required(f.Number("level_dbfs"), "level_dbfs");
  s.sampleRate = SampleRate(f);
  return s;
}

// The chain through the table of impairment kinds, each reading its own parameters.
TChannel ReadChannel(const json& channel, const TFields& entry) {
  // Tested by hand before channel["name"] is read, because operator[] on a const object needs the
  // key to exist.
  if (!channel.is_object() || !channel.contains("name") || !channel["name"].is_string())
    throw std::runtime_error(entry.Where("channel") + " has no name");
  const TFields f(channel, entry.Where("channel"));
  std::string name = channel["name"].get<std::string>();
  const std::optional<std::string> model = f.Text("model");
  // A name without a model is accepted: the channel keeps its name but is marked as not known,
  // with no impairments.
  if (!model) return {std::move(name), {}, false};
  // A single impairment has its parameters in the channel object itself, so f serves as their
  // reader; a chain has one object for each in "impairments".
  if (*model != "chain") return ChannelOfModel(std::move(name), *model, f);
  const json* list = f.Find("impairments");
  if (!list || !list->is_array()) throw std::runtime_error(f.Where("impairments") + " is not a list");
  TChannel chain{std::move(name), {}};
  for (std::size_t i = 0; i < list->size(); ++i) {
    const json& item = (*list)[i];
    const std::string where = f.Where("impairments") + " " + std::to_string(i + 1);
    if (!item.is_object()) throw std::runtime_error(where + " is not an object");
    const TFields g(item, where);
    // Read as a channel of its own under the chain's name, of which just the one impairment is
    // then taken over. The reader g makes a message name the item, counted from 1.
    const TChannel one = ChannelOfModel(chain.name, g.Required(g.Text("model"), "model"), g);
    // One item that is not known makes the whole chain not known, and the impairments gathered so
    // far are dropped: a shortened chain would pass for a different channel. If the second of
    // three fails so, the third is not looked at.
    if (!one.known || one.impairments.size() != 1) return {chain.name, {}, false};
    chain.impairments.push_back(one.impairments.front());
  }
  return chain;
}

// As with the signal, a description that is there must be complete. The two texts are taken as
// they stand, without a check against the known formats.
TAudioDescription ReadAudio(const TFields& f) {
  TAudioDescription a;
  a.format = f.Required(f.Text("format"), "format");
  a.sampleRate = SampleRate(f);
  a.samplesStoredAs = f.Required(f.Text("samples_stored_as"), "samples_stored_as");
  return a;
}

TRecording ReadRecording(const json& entry, std::size_t i, const std::filesystem::path& dir) {
  const std::string where = "recording " + std::to_string(i + 1);
  if (!entry.is_object()) throw std::runtime_error(where + " is not an object");
  const TFields f(entry, where);
  TRecording r;
  // Looked up without TFields, so that an id that is absent, null or of another type gives the
  // same message.
  const auto id = entry.find("id");
  if (id == entry.end() || !id->is_string()) throw std::runtime_error(where + " has no \"id\"");
  r.id = id->get<std::string>();
  // The id becomes file names in DIR/NAME/: it must not reach anywhere else.
  if (const auto problem = NameProblem(r.id)) throw std::runtime_error("recording id '" + r.id + "' " + *problem);
  if (!entry.contains("file")) throw std::runtime_error(where + " has no \"file\"");
  r.file = f.Required(f.Path("file", dir), "file");
  // Optional, unlike the file: without it r.text stays empty, and Parse finds no digest for it.
  r.text = f.Path("text", dir).value_or("");
  if (const json* channel = f.Find("channel")) r.channel = ReadChannel(*channel, f);
  // An axis point needs its parameter, unit and value together; one without the others is refused.
  if (const json* axis = f.Find("axis")) {
    if (!axis->is_object()) throw std::runtime_error(f.Where("axis") + " is not an object");
    const TFields a(*axis, f.Where("axis"));
    r.axis = TAxisPoint{a.Required(a.Text("parameter"), "parameter"), a.Required(a.Text("unit"), "unit"),
                        a.Required(a.Number("value"), "value")};
  }
  r.snrDb = f.Number("snr_db");
  r.snrBandwidthHz = f.Number("snr_bandwidth_hz");
  r.seed = f.Whole("seed");
  if (const json* signal = f.Find("signal")) {
    if (!signal->is_object()) throw std::runtime_error(f.Where("signal") + " is not an object");
    r.signal = ReadSignal(TFields(*signal, f.Where("signal")));
  }
  if (const json* audio = f.Find("audio")) {
    if (!audio->is_object()) throw std::runtime_error(f.Where("audio") + " is not an object");
    r.audio = ReadAudio(TFields(*audio, f.Where("audio")));
  }
  r.codesOnAir = f.Whole("codes_on_air");
  r.samples = f.Whole("samples");
  r.durationSeconds = f.Number("duration_s");
  r.clippedSamples = f.Whole("clipped_samples");
  // FindDecode compares this with the record's digest by plain !=, which works because both are
  // lowered on reading. Left empty, it switches that comparison off.
  r.sha256 = LowerCaseHex(f.Text("sha256").value_or(""));
  r.sha256Of = f.Text("sha256_of").value_or("");
  return r;
}

// The file is required because Parse ties a recording to its text by that path; name, digest and
// count may be missing.
TManifestText ReadText(const json& entry, std::size_t i, const std::filesystem::path& dir) {
  const std::string where = "text " + std::to_string(i + 1);
  if (!entry.is_object()) throw std::runtime_error(where + " is not an object");
  const TFields f(entry, where);
  TManifestText t;
  t.name = f.Text("name").value_or("");
  t.file = f.Required(f.Path("file", dir), "file");
  t.sha256 = LowerCaseHex(f.Text("sha256").value_or(""));
  t.codes = f.Whole("codes");
  return t;
}

TManifest Parse(const json& doc, const std::filesystem::path& dir) {
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kManifestFormat)
    throw std::runtime_error(std::string("not a sweep manifest (\"format\" is not \"") + kManifestFormat + "\")");
  const auto version = doc.find("version");
  // The version is settled before other fields are read, so that a manifest of a later format is
  // reported as such and not as a field of the wrong type.
  if (version == doc.end() || !version->is_number_integer() || *version < 1)
    throw std::runtime_error("\"version\" is not a version number");
  if (*version > kManifestVersion)
    throw std::runtime_error("version " + version->dump() + " is newer than this program reads (" +
                             std::to_string(kManifestVersion) + "); update varnock-sweep");
  // The list must be there but may be empty, while "texts" may be left out.
  const auto list = doc.find("recordings");
  if (list == doc.end() || !list->is_array()) throw std::runtime_error("\"recordings\" is not a list");

  const TFields top(doc, "the manifest");
  TManifest manifest;
  manifest.generator = top.Text("generator").value_or("");
  manifest.suite = top.Text("suite");
  if (const json* texts = top.Find("texts")) {
    if (!texts->is_array()) throw std::runtime_error("\"texts\" is not a list");
    for (std::size_t i = 0; i < texts->size(); ++i) manifest.texts.push_back(ReadText((*texts)[i], i, dir));
  }
  std::map<std::string, std::string> digests;  // of the texts, by file
  // Keyed by the path exactly as written, so a recording that spells the same file differently
  // gets no digest. If two texts name one file, the later digest wins.
  for (const TManifestText& text : manifest.texts)
    if (!text.sha256.empty()) digests[text.file] = text.sha256;

  std::set<std::string> ids;
  for (std::size_t i = 0; i < list->size(); ++i) {
    TRecording r = ReadRecording((*list)[i], i, dir);
    CheckNumbers(r, i);
    // insert reports false for an id already seen. Two recordings with one id would share their
    // files in a decoder's folder.
    if (!ids.insert(r.id).second) throw std::runtime_error("recording id '" + r.id + "' is used twice");
    // An empty r.text matches nothing, since a text's file is never empty.
    if (const auto digest = digests.find(r.text); digest != digests.end()) r.textSha256 = digest->second;
    manifest.recordings.push_back(std::move(r));
  }
  return manifest;
}

}  // namespace

TManifest ReadManifest(const std::filesystem::path& dir) {
  const std::filesystem::path path = ManifestPath(dir);
  const std::string name = platform::Utf8FromPath(path);
  std::string bytes;
  try {
    bytes = platform::ReadFile(path);
  } catch (const std::runtime_error&) {
    // Asked after the read has failed, just to choose the more helpful of two messages.
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec)) throw TFolderError(platform::Utf8FromPath(dir) + ": no such folder");
    throw TFolderError(name + ": cannot read it (is this a folder made by varnock-sweep make?)");
  }
  try {
    return Parse(json::parse(bytes), dir);
  } catch (const json::exception& e) {
    throw TFolderError(name + ": not valid JSON: " + e.what());
  } catch (const std::runtime_error& e) {
    throw TFolderError(name + ": " + e.what());
  }
}

}  // namespace varnock::sweep
