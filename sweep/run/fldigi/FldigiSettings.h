#pragma once
// What the fldigi decoder sets fldigi to: the options given after "fldigi:", and for each
// recording the settings they come to with the recording's signal. Only what fldigi 4.1's
// RTTY receiver acts on is offered (its configuration also holds a filter shape and a
// demodulator choice that this version's receiver does not read).

#include <optional>
#include <string>
#include <variant>

#include "run/Decoder.h"
#include "folder/Manifest.h"

namespace varnock::sweep::run::fldigi {

enum class TDecodeTones { Both, MarkOnly, SpaceOnly };  // fldigi's "selective decoding"
enum class TAfcSpeed { Slow, Normal, Fast };

// The options as given; what is not given follows the recording or fldigi's own default.
struct TFldigiOptions {
  std::optional<double> markHz, spaceHz;  // default: the tones in the recording
  std::optional<bool> reverse;            // default: as the tones say (fldigi's mark is the higher)
  std::optional<double> baud;             // default: the recording's
  std::optional<bool> unshiftOnSpace;     // default: as the recording was sent
  bool afc = true;                        // fldigi's default
  TAfcSpeed afcSpeed = TAfcSpeed::Normal;
  bool squelch = true;                    // fldigi's default, at level 5
  double squelchLevel = 5;
  TDecodeTones decode = TDecodeTones::Both;
  std::optional<bool> fast;               // default: fast when afc and squelch are off
};

// Throws platform::TUsageError naming the option, for an unknown key or a bad value, and for
// speed=fast with afc or squelch on: in its high-speed mode fldigi turns AFC off and feeds
// no waterfall, from which its squelch (and AFC) take the signal's level, so the squelch
// stays open; only the real-time pace decodes as fldigi does on the air with either on.
TFldigiOptions ParseFldigiOptions(const TBuiltinOptions& given);

// Everything fldigi is set to for one recording.
struct TFldigiSettings {
  // In fldigi_def.xml, fixed while fldigi runs.
  int shiftHz = 170;
  int shiftIndex = 3;   // RTTYSHIFT: a listed shift, or 10 for the custom one
  int baudIndex = 1;    // RTTYBAUD
  double baud = 45.45;
  int stopIndex = 1;    // RTTYSTOP: 1, 1.5, 2 stop bits
  double stopBits = 1.5;
  bool unshiftOnSpace = false;
  TAfcSpeed afcSpeed = TAfcSpeed::Normal;
  TDecodeTones decode = TDecodeTones::Both;
  // Set through XML-RPC for each recording.
  double markHz = 2125, spaceHz = 2295;
  int carrierHz = 2210;
  bool reverse = true;
  bool afc = true;
  bool squelch = true;
  double squelchLevel = 5;
  bool fast = false;
};

// The settings for a recording, or why fldigi cannot be set so (a baud rate or shift it
// does not offer, tones outside the 0 to 4000 Hz it hears).
std::variant<TFldigiSettings, std::string> ResolveSettings(const TFldigiOptions& options,
                                                           const TSignalDescription& signal);

// fldigi_def.xml for these settings: File I/O audio (no sound card), no RSID, no
// tooltips, the widest audio range, and the RTTY settings fixed while fldigi runs. Two recordings whose files are
// the same can share a running fldigi.
std::string FldigiDefXml(const TFldigiSettings& settings);

// The settings and fldigi's version, as a JSON object for the decode's record.
std::string SettingsJson(const TFldigiSettings& settings, const std::string& version);

}  // namespace varnock::sweep::run::fldigi
