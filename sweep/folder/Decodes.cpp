/*
 * Saves the outcome of a decode as files and later tells from those files what a decoder's folder
 * holds for a recording. CommitDecode moves the partial outputs into place with the record written
 * before the printout; FindDecode reads both back and turns them into a state. The two rely on
 * that order: a printout in place stands for a finished decode, and an "ok" record alone for work
 * still to do. FindDecoders looks for the same names, as DecodePaths builds them.
 */
#include "folder/Decodes.h"

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <set>
#include <system_error>

#include "common/Sha256.h"
#include "folder/Files.h"
#include "folder/Layout.h"
#include "folder/Names.h"
#include "platform/Platform.h"

namespace varnock::sweep {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Written in this order, for people who open the file.
nlohmann::ordered_json ToJson(const TDecodeRecord& r) {
  nlohmann::ordered_json j;
  j["format"] = kRecordFormat;
  j["version"] = kRecordVersion;
  j["decoder"] = r.decoder;
  j["recording"] = r.recording;
  j["recordingSha256"] = r.recordingSha256.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.recordingSha256);
  j["command"] = r.command;
  j["shellCommand"] = r.shellCommand;
  j["ok"] = r.ok();
  j["failure"] = r.ok() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.failure);
  j["exitStatus"] = r.exitStatus ? nlohmann::ordered_json(*r.exitStatus) : nullptr;
  j["signal"] = r.signal ? nlohmann::ordered_json(*r.signal) : nullptr;
  j["timedOut"] = r.timedOut;
  j["seconds"] = r.seconds;
  j["started"] = r.started;
  // Parsed so that it lands in the record as a nested object and not as a quoted string; settings
  // that are not valid JSON make parse throw.
  if (!r.settings.empty()) j["settings"] = nlohmann::ordered_json::parse(r.settings);
  return j;
}

std::optional<int> OptionalInt(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

// Takes null, which ToJson writes for an unknown digest or for the failure of a good decode, as
// empty text; j.value would throw on it.
std::string OptionalText(const json& j, const char* key) {
  const auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Nothing for a document that is not a record this program reads.
std::optional<TDecodeRecord> FromJson(const json& j) {
  if (!j.is_object() || j.value("format", "") != kRecordFormat || !j.contains("version") ||
      !j["version"].is_number_integer() || j["version"].get<int>() > kRecordVersion ||
      !j.contains("ok") || !j["ok"].is_boolean())
    return std::nullopt;
  TDecodeRecord r;
  r.decoder = j.value("decoder", "");
  r.recording = j.value("recording", "");
  r.recordingSha256 = LowerCaseHex(OptionalText(j, "recordingSha256"));
  r.command = j.value("command", "");
  r.shellCommand = j.value("shellCommand", "");
  r.exitStatus = OptionalInt(j, "exitStatus");
  r.signal = OptionalInt(j, "signal");
  r.timedOut = j.value("timedOut", false);
  // ok() means an empty failure, so a failed record without a reason is given one: {"ok": false,
  // "failure": null} reads as "failed" and not as a success.
  if (!j["ok"].get<bool>()) {
    const std::string failure = OptionalText(j, "failure");
    r.failure = failure.empty() ? "failed" : failure;
  }
  r.seconds = j.value("seconds", 0.0);
  r.started = j.value("started", "");
  if (const auto settings = j.find("settings"); settings != j.end() && settings->is_object())
    r.settings = settings->dump();
  return r;
}

}  // namespace

TDecodePaths DecodePaths(const fs::path& decoderDir, const std::string& id) {
  const auto in = [&](const char* extension) { return decoderDir / platform::PathFromUtf8(id + extension); };
  return {in(".txt"), in(".err"), in(".out"), in(".json")};
}

fs::path RunLockPath(const fs::path& decoderDir) { return decoderDir / ".lock"; }

void WriteDecodeRecord(const fs::path& path, const TDecodeRecord& record) {
  WriteWhole(path, ToJson(record).dump(2) + "\n");
}

namespace {

void Rename(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (ec) throw TFolderError(platform::Utf8FromPath(to) + ": cannot save: " + ec.message());
}

void CommitOutputs(const TDecodePaths& paths, const TDecodeRecord& record, const fs::path& printed) {
  Rename(PartialPath(paths.errors), paths.errors);
  std::error_code ec;
  // On an error file_size returns the largest uintmax_t, which passes > 0; the !ec after it is
  // what rules out a missing printout.
  if (!record.ok() && fs::file_size(printed, ec) > 0 && !ec) {
    // What a failed decoder printed is kept for a look, under a name no scoring reads.
    Rename(printed, paths.failedOutput);
  } else {
    // An ID.out from an earlier failed decode must not outlast this one, which succeeded or
    // printed nothing.
    RemoveFile(paths.failedOutput);
    if (!record.ok()) RemoveFile(printed);
  }
  WriteDecodeRecord(paths.record, record);
  if (record.ok()) Rename(printed, paths.printout);
}

}  // namespace

void CommitDecode(const TDecodePaths& paths, const TDecodeRecord& record) {
  const fs::path printed = PartialPath(paths.printout);
  try {
    CommitOutputs(paths, record, printed);
  } catch (const TFolderError&) {
    std::error_code ignored;
    // The non-throwing overload, so that a failure here cannot take the place of the error being
    // rethrown.
    fs::remove(printed, ignored);
    throw;
  }
}

std::optional<TDecodeRecord> ReadDecodeRecord(const fs::path& path) {
  try {
    return FromJson(json::parse(platform::ReadFile(path)));
  } catch (const std::exception&) {
    return std::nullopt;  // none, unreadable, not whole JSON, or a field of the wrong type
  }
}

TDecodeFound FindDecode(const TDecodePaths& paths, const TRecording& recording) {
  TDecodeFound found;
  found.record = ReadDecodeRecord(paths.record);
  // A record of another recording: this one was made anew since (make --force), and what
  // lies here is not its printout.
  if (found.record && !found.record->recordingSha256.empty() && !recording.sha256.empty() &&
      found.record->recordingSha256 != recording.sha256) {
    // Returns before the printout is looked at, so the state stays Missing even when an ID.txt
    // lies there.
    found.record.reset();
    found.ofAnotherRecording = true;
    return found;
  }
  std::error_code ec;
  // Looked at before the failure record: a printout saved by hand beside one counts as Printed,
  // while found.record still tells of the failure.
  if (fs::is_regular_file(paths.printout, ec))
    found.state = TDecodeState::Printed;
  else if (found.record && !found.record->ok())
    found.state = TDecodeState::Failed;
  // A record that says "ok" without its printout: the printout was removed, so decode again.
  return found;
}

void RemoveDecode(const TDecodePaths& paths) {
  // The printout goes first: if a later removal throws, no ID.txt is left without its record,
  // which would pass for one saved by hand.
  for (const fs::path& path : {paths.printout, paths.errors, paths.failedOutput, paths.record}) RemoveFile(path);
}

// A file directly in DIR counts too: FirstFolder of "r01.wav" is "r01.wav" itself, so a decoder of
// that name clashes.
std::optional<std::string> RecordingsFolderClash(const std::string& name, const std::vector<TRecording>& recordings) {
  for (const TRecording& r : recordings)
    for (const std::string* file : {&r.file, &r.text})
      if (!file->empty() && SameNameIgnoringCase(name, FirstFolder(*file))) return *file;
  for (const char* folder : {kAudioFolder, kTextsFolder})
    if (SameNameIgnoringCase(name, folder)) return std::string(folder) + "/";
  return std::nullopt;
}

std::vector<std::string> FindDecoders(const fs::path& dir, const std::vector<TRecording>& recordings) {
  std::set<std::string> names;
  std::error_code ec;
  // ec belongs to the listing alone; trouble with one entry goes to typeError and does not end the
  // loop. A listing that breaks off throws below, so a partial list is not returned.
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    const std::string name = platform::Utf8FromPath(it->path().filename());
    // Hidden folders and names `run` would refuse are no decoders of the sweep.
    if (NameProblem(name) || RecordingsFolderClash(name, recordings)) continue;
    for (const TRecording& r : recordings) {
      const TDecodePaths paths = DecodePaths(it->path(), r.id);
      if (fs::exists(paths.printout, typeError) || fs::exists(paths.record, typeError)) {
        names.insert(name);
        break;
      }
    }
  }
  if (ec) throw TFolderError(platform::Utf8FromPath(dir) + ": cannot list it: " + ec.message());
  return {names.begin(), names.end()};
}

std::string UtcNow() {
  using namespace std::chrono;
  const auto now = floor<seconds>(system_clock::now());
  // Cutting to whole days leaves the time of day as the difference: for 12:34:56 it is 45296 s,
  // which hh_mm_ss splits into 12 h, 34 min and 56 s.
  const auto day = floor<days>(now);
  const year_month_day date{day};
  const hh_mm_ss time{now - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

}  // namespace varnock::sweep
