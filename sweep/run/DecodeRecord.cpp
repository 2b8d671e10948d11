/*
 * Names the files of a decode, writes and reads its JSON record, and tells a rerun what is already
 * there. A record goes through ToJson into a partial file that is then renamed; reading goes
 * through FromJson, which gives nothing for a document it does not accept. LookUpDecode combines
 * the printout's presence with that record to choose a state. The failure text carries the outcome
 * throughout, since ok() is derived from it.
 */
#include "DecodeRecord.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "Platform.h"

namespace varnock::sweep::run {
namespace {

using nlohmann::json;

// Written in this order, for people who open the file.
nlohmann::ordered_json ToJson(const TDecodeRecord& r) {
  nlohmann::ordered_json j;
  j["format"] = kRecordFormat;
  j["version"] = kRecordVersion;
  j["decoder"] = r.decoder;
  j["recording"] = r.recording;
  j["command"] = r.command;
  j["shellCommand"] = r.shellCommand;
  j["ok"] = r.ok();
  j["failure"] = r.ok() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(r.failure);
  j["exitStatus"] = r.exitStatus ? nlohmann::ordered_json(*r.exitStatus) : nullptr;
  j["signal"] = r.signal ? nlohmann::ordered_json(*r.signal) : nullptr;
  j["timedOut"] = r.timedOut;
  j["seconds"] = r.seconds;
  j["started"] = r.started;
  // The settings are JSON text already; parsing them nests an object in the record instead of a
  // quoted string.
  if (!r.settings.empty()) j["settings"] = nlohmann::ordered_json::parse(r.settings);
  return j;
}

// The null that ToJson writes for an absent value is not an integer, so it reads back as nothing.
std::optional<int> OptionalInt(const json& j, const char* key) {
  const auto it = j.find(key);
  if (it == j.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int>();
}

// Nothing for a document that is not a record this program reads.
std::optional<TDecodeRecord> FromJson(const json& j) {
  // The order matters: a const json must not be indexed with a key it lacks, so contains comes
  // first. A newer version is refused: with kRecordVersion 1, a record of version 2 gives nothing.
  if (!j.is_object() || j.value("format", "") != kRecordFormat || !j.contains("version") ||
      !j["version"].is_number_integer() || j["version"].get<int>() > kRecordVersion ||
      !j.contains("ok") || !j["ok"].is_boolean())
    return std::nullopt;
  TDecodeRecord r;
  r.decoder = j.value("decoder", "");
  r.recording = j.value("recording", "");
  r.command = j.value("command", "");
  r.shellCommand = j.value("shellCommand", "");
  r.exitStatus = OptionalInt(j, "exitStatus");
  r.signal = OptionalInt(j, "signal");
  r.timedOut = j.value("timedOut", false);
  if (!j["ok"].get<bool>()) {
    const auto failure = j.find("failure");
    // An empty failure would make ok() true, so a failed record without usable text gets a general
    // word.
    r.failure = failure != j.end() && failure->is_string() && !failure->get<std::string>().empty()
                    ? failure->get<std::string>()
                    : "failed";
  }
  r.seconds = j.value("seconds", 0.0);
  r.started = j.value("started", "");
  // The json type sorts its keys, so the settings may come back in another order than they were
  // written.
  if (const auto settings = j.find("settings"); settings != j.end() && settings->is_object())
    r.settings = settings->dump();
  return r;
}

}  // namespace

TDecodePaths DecodePaths(const std::filesystem::path& decoderDir, const std::string& id) {
  // The extension is appended and replaces nothing, so the ID cq.5 gives cq.5.txt.
  const auto in = [&](const char* extension) { return decoderDir / platform::PathFromUtf8(id + extension); };
  return {in(".txt"), in(".err"), in(".out"), in(".json")};
}

std::filesystem::path PartialPath(const std::filesystem::path& path) {
  std::filesystem::path partial = path;
  partial += ".partial";
  return partial;
}

void WriteDecodeRecord(const std::filesystem::path& path, const TDecodeRecord& record) {
  const std::filesystem::path partial = PartialPath(path);
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out << ToJson(record).dump(2) << '\n';
    // Closing flushes what is still buffered, so the test below also catches a write that fails
    // this late, before the rename can replace an older record.
    out.close();
    if (!out) throw std::runtime_error(platform::Utf8FromPath(partial) + ": cannot write");
  }
  std::error_code ec;
  std::filesystem::rename(partial, path, ec);
  if (ec) throw std::runtime_error(platform::Utf8FromPath(path) + ": cannot write: " + ec.message());
}

std::optional<TDecodeRecord> ReadDecodeRecord(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  try {
    return FromJson(json::parse(bytes.str()));
  } catch (const json::exception&) {
    return std::nullopt;  // not whole JSON, or a field of the wrong type
  }
}

TDecodeStatus LookUpDecode(const TDecodePaths& paths) {
  std::error_code ec;
  // The printout is tested first, so it wins over a record of a failure, as when one is saved by
  // hand after a failed decode.
  if (std::filesystem::is_regular_file(paths.printout, ec)) return {DecodeState::Done, {}};
  if (const auto record = ReadDecodeRecord(paths.record); record && !record->ok())
    return {DecodeState::FailedBefore, record->failure};
  // A record that says "ok" without its printout: the printout was removed, so decode again.
  return {DecodeState::Missing, {}};
}

void MoveIntoPlace(const std::filesystem::path& from, const std::filesystem::path& to) {
  std::error_code ec;
  std::filesystem::rename(from, to, ec);
  if (ec) throw std::runtime_error(platform::Utf8FromPath(to) + ": cannot save: " + ec.message());
}

std::string UtcNow() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
#ifdef _WIN32
  // The two functions take their arguments in opposite order. Both fill the caller's own tm, so
  // workers in several threads do not share a result.
  gmtime_s(&utc, &now);
#else
  gmtime_r(&now, &utc);
#endif
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace varnock::sweep::run
