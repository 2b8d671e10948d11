/*
 * Takes fldigi's options from text to a start configuration. ParseFldigiOptions checks what can be
 * judged without a recording and leaves open what the recording may decide; ResolveSettings fills
 * those gaps from the signal description and maps the values to fldigi's list positions.
 * FldigiDefXml and SettingsJson then write the result, one for fldigi to start with and one as a
 * record. A bad option throws TUsageError, while a recording that fldigi cannot take comes back
 * from ResolveSettings as a sentence saying why.
 */
#include "run/fldigi/FldigiSettings.h"

#include <cmath>
#include <iterator>
#include <nlohmann/json.hpp>

#include "common/Number.h"
#include "platform/UsageError.h"
#include "run/Format.h"

namespace varnock::sweep::run::fldigi {
namespace {

// fldigi 4.1's RTTY lists (rtty.cxx).
constexpr int kShifts[] = {23, 85, 160, 170, 182, 200, 240, 350, 425, 850};
// One past the last index of kShifts (0 to 9); the shift itself then goes in RTTYCUSTOMSHIFT.
constexpr int kCustomShift = 10;
// The configuration carries positions in this list and in kShifts, not values, so the order must
// stay as it is: 45.45 is 1, 50 is 2.
constexpr double kBauds[] = {45, 45.45, 50, 56, 75, 100, 110, 150, 200, 300};
// fldigi's audio range, the widest it offers: its RTTY receiver works on 8000 samples a
// second and its waterfall ends at 4000 Hz. It keeps its carrier half the shift inside
// this range, moving it there without a word (by default the range ends at 3000 Hz).
constexpr int kLowestHz = 0, kHighestHz = 4000;
// A recording's rate matches a listed one within this: 500/11 Bd is fldigi's 45.45, whose
// bit is the same 176 samples at 8 kHz.
constexpr double kBaudTolerance = 0.002;

// Being [[noreturn]], it lets callers such as OnOff and Baud end on it without returning a value.
[[noreturn]] void Bad(const std::string& key, const std::string& value, const std::string& expected) {
  throw platform::TUsageError("--decoder: fldigi: " + key + "=" + value + ": " + expected);
}

bool OnOff(const std::string& key, const std::string& value) {
  if (value == "on") return true;
  if (value == "off") return false;
  Bad(key, value, "give on or off");
}

double Number(const std::string& key, const std::string& value, double low, double high) {
  const std::optional<double> x = ParseNumber(value);
  // Both ends of the range are allowed.
  if (!x || *x < low || *x > high) {
    char range[64];
    std::snprintf(range, sizeof range, "give a number from %g to %g", low, high);
    Bad(key, value, range);
  }
  return *x;
}

// "45, 45.45, ... and 300": fldigi's rates, as a message lists them.
std::string Rates() {
  std::string text;
  for (std::size_t i = 0; i < std::size(kBauds); ++i)
    text += (i == 0 ? "" : i + 1 == std::size(kBauds) ? " and " : ", ") + ShortNumber(kBauds[i]);
  return text;
}

// A rate given as an option: one of fldigi's, as it lists them.
double Baud(const std::string& key, const std::string& value) {
  // Compared exactly, unlike a recording's own rate: baud=45.4545 is refused here, though
  // ResolveSettings takes a recording at 500/11 Bd as 45.45.
  if (const std::optional<double> x = ParseNumber(value))
    for (const double b : kBauds)
      if (*x == b) return b;
  Bad(key, value, "fldigi's rates are " + Rates() + " Bd");
}

// Why fldigi cannot be tuned to these tones, or nothing.
std::optional<std::string> ShiftProblem(double mark, double space) {
  // The limits apply to the rounded shift, so 9.5 Hz passes as 10 and 1000.5 Hz fails as 1001.
  const long shift = std::lround(std::fabs(space - mark));
  if (shift < 10 || shift > 1000) return "fldigi takes a shift from 10 to 1000 Hz, not " + ShortNumber(std::fabs(space - mark)) + " Hz";
  return std::nullopt;
}

// Why fldigi cannot be set to these tones, or what it hears cannot hold the recording's.
std::optional<std::string> RangeProblem(const TFldigiSettings& s, const TSignalDescription& signal) {
  // The recording's tones are checked apart from the tuned ones, as options may tune elsewhere.
  // The second check doubles both sides to stay in whole numbers with an odd shift. Rounding can
  // tip it: tones of 3829 and 4000 Hz give carrier 3915 and shift 171, and 7830 + 171 is above
  // 8000, so they are refused.
  const std::string range = " from " + std::to_string(kLowestHz) + " to " + std::to_string(kHighestHz) + " Hz";
  for (const double tone : {signal.sentMarkHz, signal.sentSpaceHz})
    if (!(tone >= kLowestHz && tone <= kHighestHz))
      return "fldigi hears" + range + " (it works on 8000 samples a second); the recording's tones are " +
             ShortNumber(signal.sentMarkHz) + " and " + ShortNumber(signal.sentSpaceHz) + " Hz";
  // fldigi's own rule, on the carrier and shift it is given.
  if (2 * s.carrierHz - s.shiftHz < 2 * kLowestHz || 2 * s.carrierHz + s.shiftHz > 2 * kHighestHz)
    return "fldigi tunes to tones" + range + ", not " + ShortNumber(s.markHz) + " and " + ShortNumber(s.spaceHz) + " Hz";
  return std::nullopt;
}

const char* Name(TAfcSpeed s) { return s == TAfcSpeed::Slow ? "slow" : s == TAfcSpeed::Fast ? "fast" : "normal"; }
const char* Name(TDecodeTones d) { return d == TDecodeTones::MarkOnly ? "mark" : d == TDecodeTones::SpaceOnly ? "space" : "both"; }

}  // namespace

TFldigiOptions ParseFldigiOptions(const TBuiltinOptions& given) {
  TFldigiOptions o;
  for (const auto& [key, value] : given) {
    if (key == "mark") o.markHz = Number(key, value, kLowestHz, kHighestHz);
    else if (key == "space") o.spaceHz = Number(key, value, kLowestHz, kHighestHz);
    else if (key == "reverse") o.reverse = OnOff(key, value);
    else if (key == "baud") o.baud = Baud(key, value);
    else if (key == "unshift") o.unshiftOnSpace = OnOff(key, value);
    else if (key == "afc") o.afc = OnOff(key, value);
    else if (key == "afcspeed") {
      if (value == "slow") o.afcSpeed = TAfcSpeed::Slow;
      else if (value == "normal") o.afcSpeed = TAfcSpeed::Normal;
      else if (value == "fast") o.afcSpeed = TAfcSpeed::Fast;
      else Bad(key, value, "give slow, normal or fast");
    } else if (key == "squelch") {
      // "on" and "off" leave the level at its default. A number sets the level and also turns the
      // squelch on, so squelch=0 means on at level 0, not off.
      if (value == "on" || value == "off") o.squelch = value == "on";
      else {
        o.squelch = true;
        o.squelchLevel = Number(key, value, 0, 100);
      }
    } else if (key == "decode") {
      if (value == "both") o.decode = TDecodeTones::Both;
      else if (value == "mark") o.decode = TDecodeTones::MarkOnly;
      else if (value == "space") o.decode = TDecodeTones::SpaceOnly;
      else Bad(key, value, "give both, mark or space");
    } else if (key == "speed") {
      // Left unset when the option is absent, which lets ResolveSettings choose the speed.
      if (value == "fast" || value == "realtime") o.fast = value == "fast";
      else Bad(key, value, "give fast or realtime");
    } else {
      throw platform::TUsageError("--decoder: fldigi: unknown option '" + key +
                       "' (the options: mark, space, reverse, baud, unshift, afc, afcspeed, squelch, decode, speed)");
    }
  }
  // With only one tone given, the other comes from the recording, and ResolveSettings makes this
  // check then.
  if (o.markHz && o.spaceHz)
    if (const auto problem = ShiftProblem(*o.markHz, *o.spaceHz))
      throw platform::TUsageError("--decoder: fldigi: mark=" + ShortNumber(*o.markHz) + ",space=" + ShortNumber(*o.spaceHz) + ": " + *problem);
  // Only an explicit speed=fast conflicts; with the speed left out, AFC or squelch simply leads to
  // real time.
  if ((o.afc || o.squelch) && o.fast.value_or(false))
    throw platform::TUsageError("--decoder: fldigi: speed=fast needs afc=off and squelch=off: faster than real time fldigi "
                     "turns AFC off and its squelch never closes (both read the waterfall, which it then skips)");
  return o;
}

std::variant<TFldigiSettings, std::string> ResolveSettings(const TFldigiOptions& o, const TSignalDescription& signal) {
  TFldigiSettings s;
  s.markHz = o.markHz.value_or(signal.sentMarkHz);
  s.spaceHz = o.spaceHz.value_or(signal.sentSpaceHz);
  // fldigi with the upper side band takes the higher tone as mark unless reversed.
  s.reverse = o.reverse.value_or(s.markHz < s.spaceHz);
  // The carrier is the midpoint of the tones. Mark 2125 and space 2295 give carrier 2210, shift
  // 170 (index 3) and, unless the option says otherwise, reverse on, since mark is the lower tone.
  s.carrierHz = static_cast<int>(std::lround((s.markHz + s.spaceHz) / 2));
  if (const auto problem = ShiftProblem(s.markHz, s.spaceHz)) return *problem;
  s.shiftHz = static_cast<int>(std::lround(std::fabs(s.spaceHz - s.markHz)));
  // Reads carrierHz and shiftHz, so both must be set before this call.
  if (const auto problem = RangeProblem(s, signal)) return *problem;
  // Stays when no listed shift matches: 183 Hz gives index 10, while 182 gives 4.
  s.shiftIndex = kCustomShift;
  for (int i = 0; i < static_cast<int>(std::size(kShifts)); ++i)
    if (kShifts[i] == s.shiftHz) s.shiftIndex = i;

  const double baud = o.baud.value_or(signal.Baud());
  // The tolerance is relative. For 500/11 Bd it is about 0.09, so 45.45 matches and 45, some 0.45
  // away, does not. Listed rates lie far enough apart that at most one can match.
  s.baudIndex = -1;
  for (int i = 0; i < static_cast<int>(std::size(kBauds)); ++i)
    if (std::fabs(kBauds[i] - baud) <= kBaudTolerance * baud) s.baudIndex = i;
  if (s.baudIndex < 0)
    return "fldigi has no " + ShortNumber(baud) + " Bd setting; it offers " + Rates();
  // From here on the rate is fldigi's listed one, not the recording's. TFldigiSession::Decode
  // derives its final waits from it: 24 bits at 45.45 Bd are about 0.53 s.
  s.baud = kBauds[s.baudIndex];

  s.stopBits = signal.stopBits;
  if (signal.stopBits == 1) s.stopIndex = 0;
  else if (signal.stopBits == 1.5) s.stopIndex = 1;
  else if (signal.stopBits == 2) s.stopIndex = 2;
  else return "fldigi takes 1, 1.5 or 2 stop bits, not " + ShortNumber(signal.stopBits);

  s.unshiftOnSpace = o.unshiftOnSpace.value_or(signal.unshiftOnSpace);
  s.afcSpeed = o.afcSpeed;
  s.decode = o.decode;
  s.afc = o.afc;
  s.squelch = o.squelch;
  s.squelchLevel = o.squelchLevel;
  // Agrees with the check in ParseFldigiOptions: fast is the default only when AFC and squelch are
  // both off.
  s.fast = o.fast.value_or(!o.afc && !o.squelch);
  return s;
}

// Carrier, reverse, AFC on or off, and squelch are left out because TFldigiSession::ResetReceiver
// sets them over XML-RPC before each recording. A session keeps this text as its configuration, so
// settings that differ only in those values yield the same text.
std::string FldigiDefXml(const TFldigiSettings& s) {
  const auto element = [](const char* tag, const std::string& value) {
    return std::string("<") + tag + ">" + value + "</" + tag + ">\n";
  };
  std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<FLDIGI_DEFS>\n";
  xml += element("AUDIOIO", "3");  // File I/O: no sound card
  xml += element("RECEIVERSID", "0");
  xml += element("TOOLTIPS", "0");
  xml += element("LOWFREQCUTOFF", std::to_string(kLowestHz));
  xml += element("HIGHFREQCUTOFF", std::to_string(kHighestHz));
  xml += element("RTTYSHIFT", std::to_string(s.shiftIndex));
  xml += element("RTTYCUSTOMSHIFT", std::to_string(s.shiftHz));
  xml += element("RTTYBAUD", std::to_string(s.baudIndex));
  xml += element("RTTYBITS", "0");  // 5 bits, Baudot
  xml += element("RTTYPARITY", "0");
  xml += element("RTTYSTOP", std::to_string(s.stopIndex));
  xml += element("UOSRX", s.unshiftOnSpace ? "1" : "0");
  // The enumerators' numeric values go straight into the file, here and for the AFC speed, so
  // reordering either enum would change what fldigi is told.
  xml += element("RTTYCWI", std::to_string(static_cast<int>(s.decode)));
  xml += element("RTTYAFCSPEED", std::to_string(static_cast<int>(s.afcSpeed)));
  return xml + "</FLDIGI_DEFS>\n";
}

std::string SettingsJson(const TFldigiSettings& s, const std::string& version) {
  // ordered_json keeps the keys in the order they are added here; a plain json object would sort
  // them by name.
  nlohmann::ordered_json j;
  j["decoder"] = "fldigi";
  j["version"] = version;
  j["mark_hz"] = s.markHz;
  j["space_hz"] = s.spaceHz;
  j["carrier_hz"] = s.carrierHz;
  j["shift_hz"] = s.shiftHz;
  j["reverse"] = s.reverse;
  j["baud"] = s.baud;
  j["stop_bits"] = s.stopBits;
  j["unshift_on_space"] = s.unshiftOnSpace;
  j["afc"] = s.afc;
  j["afc_speed"] = Name(s.afcSpeed);
  j["squelch"] = s.squelch;
  j["squelch_level"] = s.squelchLevel;
  j["decode"] = Name(s.decode);
  j["speed"] = s.fast ? "fast" : "realtime";
  return j.dump();
}

}  // namespace varnock::sweep::run::fldigi
