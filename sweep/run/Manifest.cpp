/*
 * Turns the bytes of DIR/manifest.json into checked TRecording values, stopping at the first
 * problem it meets. ReadManifest loads the file and hands the parsed document to Parse, which
 * checks format and version before it looks at the recordings, then builds each one through
 * RelativePath, ReadDescription and ReadSignalSettings. The helpers here throw a plain
 * std::runtime_error that says what is wrong; ReadManifest puts the file's name in front and
 * throws it on as InputError. Messages count recordings from 1, the code from 0.
 */
#include "Manifest.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "RunErrors.h"
#include "SafeName.h"
#include "Platform.h"

namespace varnock::sweep::run {
namespace {

using nlohmann::json;

// Gives back the manifest's own text, not the path made from it, so the caller keeps the UTF-8
// spelling. A missing key that is not required comes back as an empty string; a key that is there
// but null, empty or not a string is an error either way.
std::string RelativePath(const json& entry, const char* key, size_t index, bool required) {
  const auto it = entry.find(key);
  if (it == entry.end()) {
    if (!required) return {};
    throw std::runtime_error("recording " + std::to_string(index + 1) + " has no \"" + key +
                             "\"");
  }
  if (!it->is_string() || it->get_ref<const std::string&>().empty())
    throw std::runtime_error("recording " + std::to_string(index + 1) + ": \"" + key +
                             "\" is not a file name");
  const std::string& text = it->get_ref<const std::string&>();
  const std::filesystem::path path = platform::PathFromUtf8(text);
  // has_root_path also catches Windows forms that is_absolute would let through, such as
  // "C:x.wav", which need not stay under the folder when joined to it.
  if (path.has_root_path())
    throw std::runtime_error("recording " + std::to_string(index + 1) + ": \"" + key +
                             "\" is not relative to the folder: " + text);
  return text;
}

std::string Where(size_t index, const char* key) {
  return "recording " + std::to_string(index + 1) + ": \"" + key + "\"";
}

// A number, or nothing when the key is absent or null.
std::optional<double> OptionalNumber(const json& entry, const char* key, size_t index) {
  const auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return std::nullopt;
  if (!it->is_number()) throw std::runtime_error(Where(index, key) + " is not a number");
  return it->get<double>();
}

// The digests of the texts, by file.
std::map<std::string, std::string> TextDigests(const json& doc) {
  // Entries without a string file and sha256 are passed over, not refused: the digest is a label
  // for the report, and a recording can do without it. When two entries give the same file, the
  // later one wins.
  std::map<std::string, std::string> digests;
  const auto texts = doc.find("texts");
  if (texts == doc.end() || !texts->is_array()) return digests;
  for (const json& text : *texts)
    if (text.is_object() && text.contains("file") && text["file"].is_string() &&
        text.contains("sha256") && text["sha256"].is_string())
      digests[text["file"].get<std::string>()] = text["sha256"].get<std::string>();
  return digests;
}

// The fields the report labels and groups by.
void ReadDescription(const json& entry, size_t i, const std::map<std::string, std::string>& digests,
                     TRecording& r) {
  // Looks the digest up by r.text, so that field must be filled in before this call.
  if (const auto digest = digests.find(r.text); digest != digests.end()) r.textSha256 = digest->second;
  if (const auto channel = entry.find("channel"); channel != entry.end() && !channel->is_null()) {
    if (!channel->is_object() || !channel->contains("name") || !(*channel)["name"].is_string())
      throw std::runtime_error(Where(i, "channel") + " has no name");
    r.channel = (*channel)["name"].get<std::string>();
    if (const auto model = channel->find("model"); model != channel->end() && !model->is_null()) {
      if (!model->is_string()) throw std::runtime_error(Where(i, "channel") + "'s model is not a string");
      r.channelModel = model->get<std::string>();
    }
    r.delayMs = OptionalNumber(*channel, "delay_ms", i);
    r.spreadHz = OptionalNumber(*channel, "doppler_spread_hz", i);
  }
  r.durationS = OptionalNumber(entry, "duration_s", i);
  r.snrDb = OptionalNumber(entry, "snr_db", i);
  r.snrBandwidthHz = OptionalNumber(entry, "snr_bandwidth_hz", i);
  if (const auto seed = entry.find("seed"); seed != entry.end() && !seed->is_null()) {
    // The parser keeps 7 as unsigned but -7 as signed and 7.0 as floating point, so the last two
    // are refused.
    if (!seed->is_number_unsigned()) throw std::runtime_error(Where(i, "seed") + " is not a whole number");
    r.seed = seed->get<std::uint64_t>();
  }
}

std::vector<TRecording> Parse(const json& doc) {
  // contains comes first because operator[] on a const json must not be given a key that is
  // missing.
  if (!doc.is_object() || !doc.contains("format") || doc["format"] != kManifestFormat)
    throw std::runtime_error(std::string("not a sweep manifest (\"format\" is not \"") +
                             kManifestFormat + "\")");
  const auto version = doc.find("version");
  if (version == doc.end() || !version->is_number_integer() || *version < 1)
    throw std::runtime_error("\"version\" is not a version number");
  // Checked before the recordings, so a newer manifest is reported as newer and not as a faulty
  // entry.
  if (*version > kManifestVersion)
    throw std::runtime_error("version " + version->dump() +
                             " is newer than this program reads (" +
                             std::to_string(kManifestVersion) + "); update varnock-sweep");
  const auto list = doc.find("recordings");
  if (list == doc.end() || !list->is_array())
    throw std::runtime_error("\"recordings\" is not a list");

  const std::map<std::string, std::string> digests = TextDigests(doc);
  std::vector<TRecording> recordings;
  std::set<std::string> ids;
  for (size_t i = 0; i < list->size(); ++i) {
    const json& entry = (*list)[i];
    if (!entry.is_object())
      throw std::runtime_error("recording " + std::to_string(i + 1) + " is not an object");
    const auto id = entry.find("id");
    if (id == entry.end() || !id->is_string())
      throw std::runtime_error("recording " + std::to_string(i + 1) + " has no \"id\"");
    TRecording r;
    r.id = id->get<std::string>();
    // The id becomes file names in DIR/NAME/: it must not reach anywhere else.
    if (const auto problem = NameProblem(r.id))
      throw std::runtime_error("recording id '" + r.id + "' " + *problem);
    // The set refuses a second insert of the same id, since two recordings with one id would share
    // their file names.
    if (!ids.insert(r.id).second)
      throw std::runtime_error("recording id '" + r.id + "' is used twice");
    r.file = RelativePath(entry, "file", i, true);
    r.text = RelativePath(entry, "text", i, false);
    ReadDescription(entry, i, digests, r);
    r.signal = ReadSignalSettings(entry, i);
    recordings.push_back(std::move(r));
  }
  return recordings;
}

}  // namespace

std::vector<TRecording> ReadManifest(const std::filesystem::path& dir) {
  const std::filesystem::path path = dir / kManifestName;
  const std::string name = platform::Utf8FromPath(path);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::error_code ec;
    if (!std::filesystem::exists(dir, ec))
      throw InputError(platform::Utf8FromPath(dir) + ": no such folder");
    throw InputError(name + ": cannot read it (is this a folder made by varnock-sweep make?)");
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  try {
    // json::exception does not derive from std::runtime_error, so both handlers are needed; the
    // second takes what Parse and its helpers throw themselves.
    return Parse(json::parse(bytes.str()));
  } catch (const json::exception& e) {
    throw InputError(name + ": not valid JSON: " + e.what());
  } catch (const std::runtime_error& e) {
    throw InputError(name + ": " + e.what());
  }
}

}  // namespace varnock::sweep::run
