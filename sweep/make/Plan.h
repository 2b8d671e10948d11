#pragma once
// What a make run produces: the texts, the signal settings, and one planned
// recording for each text, channel, SNR and seed.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "make/Lists.h"
#include "signal/AudioFile.h"
#include "signal/Recording.h"

namespace varnock::sweep::make {

// A text to send, as the plan holds it (the core's TText is a text as compared).
struct TPlanText {
  std::string name;         // used in recording ids; the folder's naming rule holds
  std::string file;         // its copy in the folder: texts/NAME.txt
  std::string bytes;        // the file as read
  std::vector<std::uint8_t> codes;  // sent codes, without the idle
};

// A recording's point on make's --axis: the form's number by its name, its unit, and the
// value in millionths (as the list gave it).
struct TAxisStep {
  std::string parameter;
  std::string unit;
  std::int64_t value = 0;
};

struct TRecordingPlan {
  std::string id;
  std::size_t text = 0;  // index into TPlan::texts
  TChannel channel;
  TSnr snr;
  std::uint64_t seed = 1;
  std::optional<TAxisStep> axis;  // nothing when the SNR is the only axis
};

// What a recording is made under besides its text and seed: a channel at an SNR, and at a
// point of the axis when the sweep has one.
struct TSetting {
  TChannel channel;
  TSnr snr;
  std::optional<TAxisStep> axis;
};

// Every channel at every SNR, in that order of nesting.
std::vector<TSetting> Settings(const std::vector<TChannel>& channels, const std::vector<TSnr>& snrs);

// A sweep along --axis ("SPREAD_HZ=0.5:5:0.5"): each channel of the list, whose items hold
// the axis's name in a number's place, at each of its values, at the one SNR of `snrs`.
// Throws platform::TUsageError as make's options are refused.
std::vector<TSetting> AxisSettings(const std::string& axis, const std::string& channels, const std::string& snrs);

struct TPlan {
  std::string suite;  // empty unless a fixed suite
  TSignalSettings signal;
  double snrBandwidthHz = 3000;
  TAudioFormat format = TAudioFormat::Wav16;
  std::vector<TPlanText> texts;
  std::vector<TRecordingPlan> recordings;
};

// A text from its file's bytes, named `name` (which the naming rule must let through;
// see TextName): `displayName` names the file in messages. Throws
// std::runtime_error("NAME:LINE:COL: Character not in Baudot table: 0xHH").
TPlanText MakeText(const std::string& name, std::string bytes, const std::string& displayName,
                   const TSignalSettings& signal);

// The name of a text file with stem `stem` in recording ids and in texts/: the folder's
// naming rule applied, and cut short where needed, so that every id of the text (whose
// longest tail after the name is `longestIdTail` bytes) stays within the rule's length.
std::string TextName(const std::string& stem, std::size_t longestIdTail);

// The recordings of every text x setting x seed, in that order of nesting.
void PlanRecordings(TPlan& plan, const std::vector<TSetting>& settings, const std::vector<std::uint64_t>& seeds);

// What follows the text's name in a recording id: "_poor_snr-12_seed2"; on an axis, its
// name and value before the seed: "_custom-2-SPREAD_HZ_snr10_SPREAD_HZ1.5_seed1".
std::string RecordingIdTail(const TSetting& setting, std::uint64_t seed);

// "fox_poor_snr-12_seed2": a name the folder's naming rule lets through. Throws
// platform::TUsageError when it would be too long for it (a custom channel given with very
// many digits).
std::string RecordingId(const std::string& text, const TSetting& setting, std::uint64_t seed);

}  // namespace varnock::sweep::make
