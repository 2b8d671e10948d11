/*
 * Reads the make step's command-line values into exact integers and fractions, and writes such
 * values back as text for ids and messages. ParseFixed turns a decimal into a scaled integer and
 * FixedText reverses it; ParseList builds the SNR and axis lists on the two. Both channel list
 * parsers send each item through ParseItem, which tries presets first and then the forms with
 * numbers. Input that does not fit ends in a TUsageError that quotes it.
 */
#include "make/Lists.h"

#include <numeric>
#include <stdexcept>

#include "common/Number.h"
#include "platform/UsageError.h"

namespace varnock::sweep::make {
namespace {

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one, so a caller sees a
// missing item and can refuse it. The parts are views into the caller's text and must not outlive
// it.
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
  // Without a dot `dot` is npos, and substr then takes the whole rest.
  const std::string_view whole = text.substr(0, dot);
  const std::string_view fraction = dot == std::string_view::npos ? "" : text.substr(dot + 1);
  // A lone "." or sign is refused, while ".5" and "5." pass. Nine whole digits and six fraction
  // digits stay below 10^15, so the sums and steps made from list values cannot overflow 64 bits.
  if ((whole.empty() && fraction.empty()) || whole.size() > 9 ||
      fraction.size() > static_cast<std::size_t>(digits))
    return std::nullopt;
  std::int64_t value = 0;
  for (const char c : whole) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Missing fraction digits count as zeros, which brings every number to the same scale: "2.5"
  // with 6 digits becomes 2, then 25, and at last 2500000.
  for (int i = 0; i < digits; ++i) {
    const char c = i < static_cast<int>(fraction.size()) ? fraction[static_cast<std::size_t>(i)] : '0';
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

// The reverse of ParseFixed, without trailing zeros: -2500000 with 6 digits gives "-2.5". Equal
// values therefore have one spelling, however the user wrote them.
std::string FixedText(std::int64_t value, int digits) {
  std::string text = value < 0 ? "-" : "";
  // The sign is removed in unsigned arithmetic, because the magnitude of the smallest int64 does
  // not fit the signed type.
  const std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::uint64_t scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  text += std::to_string(magnitude / scale);
  // Adding `scale` puts a 1 in front that keeps the leading zeros, and substr drops it again: for
  // 0.05, 50000 + 1000000 gives "1050000", then "050000", which is trimmed to "05".
  std::string fraction = std::to_string(magnitude % scale + scale).substr(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();
  if (!fraction.empty()) text += "." + fraction;
  return text;
}

// Six decimals: lists and ranges step exactly in millionths.
constexpr int kListDigits = 6;

// What a list's messages call it: "--snr" (numbers of dB, and none) or "--axis SPREAD_HZ".
struct TListRule {
  std::string option;
  std::string number;
  // When false, "none" goes on to ListValue like any other word and is refused there as not a
  // number.
  bool none = false;
};

// `text` is the number to read and `item` the whole list item it came from, so a bad bound is
// reported with its full range.
std::int64_t ListValue(std::string_view text, std::string_view item, const TListRule& rule) {
  const auto value = ParseFixed(text, kListDigits);
  if (!value)
    throw platform::TUsageError(rule.option + ": not " + rule.number + " (at most 6 decimals): '" + std::string(item) + "'");
  return *value;
}

// "-15:10:1" (from, to, step; both ends included), "-5,0", and "none" where the rule has it.
std::vector<std::optional<std::int64_t>> ParseList(std::string_view list, const TListRule& rule) {
  std::vector<std::optional<std::int64_t>> values;
  auto text = [](const std::optional<std::int64_t>& v) { return v ? FixedText(*v, kListDigits) : "none"; };
  auto add = [&](std::optional<std::int64_t> value) {
    // Values are compared in millionths and not as text, so "5,5.0" and "0:2:1,1" are both
    // refused, as is a second "none".
    for (const auto& v : values)
      if (v == value) throw platform::TUsageError(rule.option + ": " + text(value) + " is listed twice");
    values.push_back(value);
  };
  for (const std::string_view item : Split(list, ',')) {
    if (rule.none && item == "none") {
      add(std::nullopt);
      continue;
    }
    const std::vector<std::string_view> range = Split(item, ':');
    if (range.size() == 1) {
      add(ListValue(item, item, rule));
    } else if (range.size() == 3) {
      const std::int64_t from = ListValue(range[0], item, rule), to = ListValue(range[1], item, rule),
                         step = ListValue(range[2], item, rule);
      // This must come before the division below, which needs a step other than zero.
      if (step <= 0 || to < from)
        throw platform::TUsageError(rule.option + ": a range is FROM:TO:STEP with FROM <= TO and STEP > 0: '" +
                                    std::string(item) + "'");
      // The quotient is one less than the number of values: 0:9999:1 gives 9999 and passes with
      // 10000 values, 0:10000:1 is refused. The limit holds for each range, not for the whole
      // list.
      if ((to - from) / step >= 10000)
        throw platform::TUsageError(rule.option + ": more than 10000 values in '" + std::string(item) + "'");
      // TO is reached only when a step lands on it: 0:1:0.4 gives 0, 0.4 and 0.8.
      for (std::int64_t v = from; v <= to; v += step) add(v);
    } else {
      throw platform::TUsageError(rule.option + ": expected a number, FROM:TO:STEP" + (rule.none ? " or none" : "") +
                                  ": '" + std::string(item) + "'");
    }
  }
  return values;
}

// The forms that take a number of this name: "custom:DELAY_MS:SPREAD_HZ".
std::string FormsWith(std::string_view parameter) {
  // An empty result doubles as the test that no form has a number of this name; ParseItem and
  // ParseAxis rely on it.
  std::string forms;
  for (const TImpairmentKind& kind : ImpairmentKinds())
    for (const TParameter& p : kind.parameters)
      if (p.name == parameter) forms += (forms.empty() ? "" : ", ") + kind.FormText();
  return forms;
}

// The channel of one --channel item: presets and forms joined by '+', in order. Where a
// form's number is the axis's name (when there is an axis), it takes `value`, and
// `found` the form's parameter, once for each place.
TChannel ParseItem(std::string_view item, std::string_view axis, double value, std::vector<TParameter>& found) {
  TChannel channel{std::string(item), {}};
  const std::vector<std::string_view> parts = Split(item, '+');
  for (const std::string_view part : parts) {
    // A message about one part of a chain names the chain too.
    const std::string in = parts.size() > 1 ? " in '" + std::string(item) + "'" : "";
    if (part.empty()) throw platform::TUsageError("--channel: an empty part" + in + " (join channels with one +)");
    // Presets are tried before the forms, so a part that names a preset is never read as a form. A
    // preset may bring several impairments, which keep their order in the chain.
    if (const std::optional<TChannel> preset = StandardChannel(part)) {
      channel.impairments.insert(channel.impairments.end(), preset->impairments.begin(), preset->impairments.end());
      continue;
    }
    // A kind's form with parameters: "custom:DELAY_MS:SPREAD_HZ", numbers in its places.
    const TImpairmentKind* form = nullptr;
    // The colon belongs to the comparison, so "custom" does not match "customary:1". The first
    // kind that matches is kept, and kinds without a form are passed over.
    for (const TImpairmentKind& kind : ImpairmentKinds())
      if (!form && !kind.form.empty() && part.substr(0, kind.form.size() + 1) == kind.form + ":") form = &kind;
    if (!form)
      throw platform::TUsageError("--channel: unknown channel '" + std::string(part) + "'" + in + " (" + ChannelNames() + ")");
    const std::vector<std::string_view> given = Split(part.substr(form->form.size() + 1), ':');
    const std::string shape = "--channel: a " + form->form + " channel is " + form->FormText() + ": '" + std::string(part) + "'" + in;
    // The counts must agree before the loop, which uses one index for both the given numbers and
    // the form's parameters.
    if (given.size() != form->parameters.size()) throw platform::TUsageError(shape);
    std::vector<double> numbers;
    for (std::size_t i = 0; i < given.size(); ++i) {
      const TParameter& parameter = form->parameters[i];
      if (const auto number = ParseNumber(given[i])) {
        numbers.push_back(*number);
      } else if (!axis.empty() && given[i] == axis) {
        // The axis's name counts only in its own place: with the axis SPREAD_HZ,
        // "custom:SPREAD_HZ:1" is refused because DELAY_MS stands first in that form.
        if (parameter.name != axis)
          throw platform::TUsageError("--axis " + std::string(axis) + ": '" + std::string(part) + "'" + in + " has it in the place of " +
                                      parameter.name + " (" + form->FormText() + ")");
        numbers.push_back(value);
        found.push_back(parameter);
      } else if (FormsWith(given[i]).empty()) {
        // A word that is no form's number gets the general shape message; the branch below handles
        // a real parameter name that is not being swept, and points to --axis.
        throw platform::TUsageError(shape);
      } else {
        throw platform::TUsageError("--channel: " + std::string(given[i]) + " in '" + std::string(part) + "'" + in +
                                    " stands for a number: give one, or sweep it with --axis " + std::string(given[i]) + "=LIST");
      }
    }
    channel.impairments.push_back(form->make(numbers));
  }
  return channel;
}

// Compares only the last channel with those before it, so it has to be called after every push.
// Names are compared as written.
void RefuseTwice(const std::vector<TChannel>& channels) {
  for (std::size_t i = 0; i + 1 < channels.size(); ++i)
    if (channels[i].name == channels.back().name)
      throw platform::TUsageError("--channel: " + channels[i].name + " is listed twice");
}

}  // namespace

// The only list that accepts "none", which becomes nullopt.
std::vector<TSnr> ParseSnrList(std::string_view list) { return ParseList(list, {"--snr", "a number of dB", true}); }

std::string SnrText(const TSnr& snr) { return snr ? FixedText(*snr, kListDigits) : "none"; }

std::optional<double> SnrDb(const TSnr& snr) {
  if (!snr) return std::nullopt;
  return static_cast<double>(*snr) / 1e6;
}

// The name is checked against the forms before the values are read, so an unknown name is reported
// even when its list is faulty too.
TAxis ParseAxis(std::string_view text) {
  const std::size_t equals = text.find('=');
  const std::string name(text.substr(0, equals));
  if (equals == std::string_view::npos || name.empty())
    throw platform::TUsageError("--axis: expected NAME=LIST, e.g. SPREAD_HZ=0.5:5:0.5: '" + std::string(text) + "'");
  if (FormsWith(name).empty()) {
    std::string names;
    for (const TImpairmentKind& kind : ImpairmentKinds())
      for (const TParameter& p : kind.parameters)
        if (names.find(p.name) == std::string::npos) names += (names.empty() ? "" : ", ") + p.name;
    throw platform::TUsageError("--axis: " + name + " is no number of a channel's form (" + names + ")");
  }
  TAxis axis{name, {}};
  // The rule does not allow "none", so every value is present and can be dereferenced.
  for (const auto& value : ParseList(text.substr(equals + 1), {"--axis " + name, "a number", false})) axis.values.push_back(*value);
  return axis;
}

std::string AxisValueText(std::int64_t value) { return FixedText(value, kListDigits); }

double AxisValue(std::int64_t value) { return static_cast<double>(value) / 1e6; }

std::vector<TChannel> ParseChannelList(std::string_view list) {
  std::vector<TChannel> channels;
  std::vector<TParameter> none;
  for (const std::string_view item : Split(list, ',')) {
    // An empty axis name tells ParseItem that no sweep is on: a parameter's name in place of a
    // number is then an error, and `none` stays empty.
    channels.push_back(ParseItem(item, "", 0, none));
    RefuseTwice(channels);
  }
  return channels;
}

// Parses the list afresh for one point of the axis. The value goes into the impairments but not
// into the channel's name, so a channel is named alike at every point.
std::vector<TChannelOnAxis> ParseChannelList(std::string_view list, const std::string& axis, std::int64_t value) {
  std::vector<TChannelOnAxis> onAxis;
  // Kept beside `onAxis` only because RefuseTwice works on plain channels.
  std::vector<TChannel> channels;
  for (const std::string_view item : Split(list, ',')) {
    std::vector<TParameter> found;
    channels.push_back(ParseItem(item, axis, AxisValue(value), found));
    RefuseTwice(channels);
    // A channel without the axis's number would be the same at every point of the curve.
    if (found.empty())
      throw platform::TUsageError("--axis " + axis + ": every channel must hold " + axis + " in place of its number (" +
                                  FormsWith(axis) + "); '" + std::string(item) + "' does not");
    if (found.size() > 1)
      throw platform::TUsageError("--axis " + axis + ": '" + std::string(item) + "' holds " + axis +
                                  " more than once; a curve varies one number");
    onAxis.push_back({channels.back(), found.front()});
  }
  return onAxis;
}

// The special case goes by the exact text "45.45"; another spelling such as "45.450" is read as
// the plain decimal.
TRational ParseBaud(std::string_view text) {
  const std::string message = "--baud: expected a positive rate such as 45.45, 50 or 100/3: '" + std::string(text) + "'";
  // The amateur 45.45 baud is the name of the 22 ms bit, 1000/22 = 45.4545... baud.
  if (text == "45.45") return MakeRational(500, 11);
  const std::size_t slash = text.find('/');
  if (slash != std::string_view::npos) {
    // Zero fraction digits are allowed here, so both sides must be whole numbers, of nine digits
    // at most.
    const auto num = ParseFixed(text.substr(0, slash), 0), den = ParseFixed(text.substr(slash + 1), 0);
    if (!num || !den || *num <= 0 || *den <= 0) throw platform::TUsageError(message);
    return MakeRational(static_cast<std::uint64_t>(*num), static_cast<std::uint64_t>(*den));
  }
  const auto micro = ParseFixed(text, 6);
  if (!micro || *micro <= 0) throw platform::TUsageError(message);
  // The decimal is exact as millionths: 56.875 is passed on as 56875000/1000000.
  return MakeRational(static_cast<std::uint64_t>(*micro), 1000000);
}

std::string RationalText(const TRational& r) {
  return r.den == 1 ? std::to_string(r.num) : std::to_string(r.num) + "/" + std::to_string(r.den);
}

// Half bits keep 1.5 an integer. The text must match exactly, so "1.0" is refused.
int ParseStopBits(std::string_view text) {
  if (text == "1") return 2;
  if (text == "1.5") return 3;
  if (text == "2") return 4;
  throw platform::TUsageError("--stop-bits: expected 1, 1.5 or 2: '" + std::string(text) + "'");
}

}  // namespace varnock::sweep::make
