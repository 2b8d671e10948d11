/*
 * Picks the channel, signal and duration fields out of one manifest entry, leaving a field empty
 * when its key is absent or null. ReadRecordingSignal finds values through Find and Number; a
 * value of the wrong type throws with the recording's number, counted from 1, and its key. A
 * "channel" or "signal" that is not an object reads as if it held nothing.
 */
#include "RecordingSignal.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace varnock::sweep::run {
namespace {

using nlohmann::json;

std::string Where(std::size_t index, const char* object, const char* key) {
  return "recording " + std::to_string(index + 1) + ": \"" + object + "\".\"" + key + "\"";
}

// The pointer leads into the given object, so it is good only while that object lives unchanged.
const json* Find(const json& object, const char* key) {
  if (!object.is_object()) return nullptr;
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// name is the enclosing object's key and serves the message alone.
std::optional<double> Number(const json& object, const char* name, const char* key, std::size_t index) {
  const json* value = Find(object, key);
  if (!value) return std::nullopt;
  if (!value->is_number()) throw std::runtime_error(Where(index, name, key) + " is not a number");
  return value->get<double>();
}

// "500/11" or "50": digits only, both parts above 0.
bool ParseFraction(const std::string& text, std::uint64_t& num, std::uint64_t& den) {
  // The digit test keeps out signs, blanks and a second slash; from_chars then refuses a number
  // too large for 64 bits. "500/11" gives 500 and 11, "50" gives 50 and 1, while "500/" and "0/11"
  // are refused.
  const auto whole = [](std::string_view part, std::uint64_t& value) {
    if (part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos) return false;
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    return ec == std::errc() && end == part.data() + part.size() && value > 0;
  };
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) {
    den = 1;
    return whole(text, num);
  }
  return whole(std::string_view(text).substr(0, slash), num) && whole(std::string_view(text).substr(slash + 1), den);
}

}  // namespace

TRecordingSignal ReadRecordingSignal(const json& entry, std::size_t index) {
  TRecordingSignal s;
  if (const json* channel = Find(entry, "channel")) {
    if (const json* model = Find(*channel, "model")) {
      if (!model->is_string()) throw std::runtime_error(Where(index, "channel", "model") + " is not a string");
      s.channelModel = model->get<std::string>();
    }
    s.delayMs = Number(*channel, "channel", "delay_ms", index);
    s.spreadHz = Number(*channel, "channel", "doppler_spread_hz", index);
  }
  if (const json* signal = Find(entry, "signal")) {
    s.baud = Number(*signal, "signal", "baud", index);
    if (const json* fraction = Find(*signal, "baud_fraction")) {
      // Copied to s once both parts have parsed, so baudNum and baudDen are set together or not at
      // all.
      std::uint64_t num = 0, den = 0;
      if (!fraction->is_string() || !ParseFraction(fraction->get<std::string>(), num, den))
        throw std::runtime_error(Where(index, "signal", "baud_fraction") + " is not NUM/DEN");
      s.baudNum = num;
      s.baudDen = den;
    }
    s.stopBits = Number(*signal, "signal", "stop_bits", index);
    s.markHz = Number(*signal, "signal", "sent_mark_hz", index);
    s.spaceHz = Number(*signal, "signal", "sent_space_hz", index);
    if (const json* unshift = Find(*signal, "unshift_on_space")) {
      if (!unshift->is_boolean()) throw std::runtime_error(Where(index, "signal", "unshift_on_space") + " is not true or false");
      s.unshiftOnSpace = unshift->get<bool>();
    }
    if (const json* rate = Find(*signal, "sample_rate")) {
      // The upper bound keeps the value within int for the get below; 48000.0 is refused, as it
      // parses as floating point.
      if (!rate->is_number_integer() || rate->get<std::int64_t>() <= 0 || rate->get<std::int64_t>() > 10000000)
        throw std::runtime_error(Where(index, "signal", "sample_rate") + " is not a sample rate");
      s.sampleRate = rate->get<int>();
    }
  }
  if (const json* duration = Find(entry, "duration_s")) {
    if (!duration->is_number()) throw std::runtime_error("recording " + std::to_string(index + 1) + ": \"duration_s\" is not a number");
    s.durationS = duration->get<double>();
  }
  return s;
}

}  // namespace varnock::sweep::run
