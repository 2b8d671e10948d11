/*
 * Reads the "signal" object of a manifest entry into a TSignalSettings. ReadSignalSettings goes
 * through the fields with three helpers: Number for those that must be there, NumberOr and FlagOr
 * for those with a fallback. A value of the wrong type met by a helper throws, with a message from
 * Where that names the recording and the key.
 */
#include "SignalSettings.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace varnock::sweep::run {
namespace {

using nlohmann::json;

// Messages count from 1: index 0 is "recording 1".
std::string Where(size_t index, const std::string& key) {
  return "recording " + std::to_string(index + 1) + ": \"signal\": \"" + key + "\"";
}

double Number(const json& signal, const char* key, size_t index) {
  const auto it = signal.find(key);
  if (it == signal.end() || !it->is_number()) throw std::runtime_error(Where(index, key) + " is not a number");
  return it->get<double>();
}

double NumberOr(const json& signal, const char* key, size_t index, double otherwise) {
  // contains must come first, since operator[] on a const json needs the key to exist. Missing and
  // null both give the fallback, but a string still throws through Number.
  return signal.contains(key) && !signal[key].is_null() ? Number(signal, key, index) : otherwise;
}

bool FlagOr(const json& signal, const char* key, size_t index, bool otherwise) {
  const auto it = signal.find(key);
  if (it == signal.end() || it->is_null()) return otherwise;
  if (!it->is_boolean()) throw std::runtime_error(Where(index, key) + " is not true or false");
  return it->get<bool>();
}

}  // namespace

std::optional<TSignalSettings> ReadSignalSettings(const json& entry, size_t index) {
  const auto signal = entry.find("signal");
  if (signal == entry.end() || signal->is_null()) return std::nullopt;
  if (!signal->is_object()) throw std::runtime_error("recording " + std::to_string(index + 1) + ": \"signal\" is not an object");
  const json& s = *signal;
  TSignalSettings t;
  t.baud = Number(s, "baud", index);
  // Optional: baudFraction stays empty unless a string is given.
  if (const auto fraction = s.find("baud_fraction"); fraction != s.end() && fraction->is_string())
    t.baudFraction = fraction->get<std::string>();
  t.stopBits = Number(s, "stop_bits", index);
  t.markHz = Number(s, "mark_hz", index);
  t.spaceHz = Number(s, "space_hz", index);
  t.offsetHz = NumberOr(s, "offset_hz", index, 0);
  t.reverse = FlagOr(s, "reverse", index, false);
  // Older writers may leave out what follows from the rest.
  const double mark = t.markHz + t.offsetHz, space = t.spaceHz + t.offsetHz;
  // Mark 2125, space 2295, offset 10 and reverse give a sent mark of 2305 and a sent space of
  // 2135. A value in the manifest goes before the derived one.
  t.sentMarkHz = NumberOr(s, "sent_mark_hz", index, t.reverse ? space : mark);
  t.sentSpaceHz = NumberOr(s, "sent_space_hz", index, t.reverse ? mark : space);
  t.unshiftOnSpace = FlagOr(s, "unshift_on_space", index, false);
  t.idleSeconds = NumberOr(s, "idle_s", index, 0);
  t.sampleRate = static_cast<int>(Number(s, "sample_rate", index));
  // The sample rate is tested after the cast, so 0.5, cut to 0, is refused.
  if (t.baud <= 0 || t.stopBits <= 0 || t.sampleRate <= 0)
    throw std::runtime_error(Where(index, "baud") + ", \"stop_bits\" and \"sample_rate\" must be positive");
  return t;
}

}  // namespace varnock::sweep::run
