#include "make/Lists.h"

#include <numeric>
#include <stdexcept>

#include "common/Number.h"
#include "platform/UsageError.h"

namespace varnock::sweep::make {
namespace {

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t at = text.find(separator);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// A decimal with at most `digits` fraction digits as an integer in units of
// 10^-digits; nullopt when the text is not such a number or is too large.
std::optional<std::int64_t> ParseFixed(std::string_view text, int digits) {
  bool negative = false;
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  const std::size_t dot = text.find('.');
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  if ((whole.empty() && fraction.empty()) || whole.size() > 9 ||
      fraction.size() > static_cast<std::size_t>(digits))
    return std::nullopt;
  std::int64_t value = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  for (int i = 0; i < digits; ++i) {
    const char c = i < static_cast<int>(fraction.size()) ? fraction[static_cast<std::size_t>(i)] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::string FixedText(std::int64_t value, int digits) {
  std::string text = value < 0 ? "-" : "";
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::uint64_t scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  text += std::to_string(magnitude / scale);
  std::string fraction = std::to_string(magnitude % scale + scale).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

constexpr int kSnrDigits = 6;

std::int64_t SnrValue(std::string_view text, std::string_view item) {
  const auto value = ParseFixed(text, kSnrDigits);
  if (!value) throw platform::TUsageError("--snr: not a number of dB (at most 6 decimals): '" + std::string(item) + "'");
  return *value;
}

}  // namespace

std::vector<TSnr> ParseSnrList(std::string_view list) {
  std::vector<TSnr> snrs;
  auto add = [&](TSnr snr) {
    for (const TSnr& s : snrs)
      if (s == snr) throw platform::TUsageError("--snr: " + SnrText(snr) + " is listed twice");
    snrs.push_back(snr);
  };
  for (const std::string_view item : Split(list, ',')) {
    if (item == "none") {
      add(std::nullopt);
      continue;
    }
    const std::vector<std::string_view> range = Split(item, ':');
    if (range.size() == 1) {
      add(SnrValue(item, item));
    } else if (range.size() == 3) {
      const std::int64_t from = SnrValue(range[0], item), to = SnrValue(range[1], item),
                         step = SnrValue(range[2], item);
      if (step <= 0 || to < from)
        throw platform::TUsageError("--snr: a range is FROM:TO:STEP with FROM <= TO and STEP > 0: '" + std::string(item) + "'");
      if ((to - from) / step >= 10000) throw platform::TUsageError("--snr: more than 10000 values in '" + std::string(item) + "'");
      for (std::int64_t v = from; v <= to; v += step) add(v);
    } else {
      throw platform::TUsageError("--snr: expected a number, FROM:TO:STEP or none: '" + std::string(item) + "'");
    }
  }
  return snrs;
}

std::string SnrText(const TSnr& snr) { return snr ? FixedText(*snr, kSnrDigits) : "none"; }

std::optional<double> SnrDb(const TSnr& snr) {
  if (!snr) return std::nullopt;
  return static_cast<double>(*snr) / 1e6;
}

std::vector<TChannel> ParseChannelList(std::string_view list) {
  std::vector<TChannel> channels;
  for (const std::string_view item : Split(list, ',')) {
    std::optional<TChannel> channel = StandardChannel(item);
    // A kind's form with parameters: "custom:DELAY_MS:SPREAD_HZ", numbers in its places.
    for (const TImpairmentKind& kind : ImpairmentKinds()) {
      const std::string head = kind.form + ":";
      if (channel || kind.form.empty() || item.substr(0, head.size()) != head) continue;
      const std::vector<std::string_view> given = Split(item.substr(head.size()), ':');
      std::vector<double> parameters;
      for (const std::string_view text : given)
        if (const auto number = ParseNumber(text)) parameters.push_back(*number);
      if (parameters.size() != given.size() || given.size() != kind.parameters.size())
        throw platform::TUsageError("--channel: a " + kind.form + " channel is " + kind.FormText() + ": '" +
                                    std::string(item) + "'");
      channel = TChannel{std::string(item), {kind.make(parameters)}};
    }
    if (!channel)
      throw platform::TUsageError("--channel: unknown channel '" + std::string(item) + "' (" + ChannelNames() + ")");
    for (const TChannel& c : channels)
      if (c.name == channel->name) throw platform::TUsageError("--channel: " + c.name + " is listed twice");
    channels.push_back(*channel);
  }
  return channels;
}

TRational ParseBaud(std::string_view text) {
  const std::string message = "--baud: expected a positive rate such as 45.45, 50 or 100/3: '" + std::string(text) + "'";
  // The amateur 45.45 baud is the name of the 22 ms bit, 1000/22 = 45.4545... baud.
  if (text == "45.45") return MakeRational(500, 11);
  const std::size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    const auto num = ParseFixed(text.substr(0, slash), 0), den = ParseFixed(text.substr(slash + 1), 0);
    if (!num || !den || *num <= 0 || *den <= 0) throw platform::TUsageError(message);
    return MakeRational(static_cast<std::uint64_t>(*num), static_cast<std::uint64_t>(*den));
  }
  const auto micro = ParseFixed(text, 6);
  if (!micro || *micro <= 0) throw platform::TUsageError(message);
  return MakeRational(static_cast<std::uint64_t>(*micro), 1000000);
}

std::string RationalText(const TRational& r) {
  return r.den == 1 ? std::to_string(r.num) : std::to_string(r.num) + "/" + std::to_string(r.den);
}

int ParseStopBits(std::string_view text) {
  if (text == "1") return 2;
  if (text == "1.5") return 3;
  if (text == "2") return 4;
  throw platform::TUsageError("--stop-bits: expected 1, 1.5 or 2: '" + std::string(text) + "'");
}

}  // namespace varnock::sweep::make
