#pragma once
// What a make run produces: the texts, the signal settings, and one planned
// recording for each text, channel, SNR and seed.

#include <cstdint>
#include <string>
#include <vector>

#include "Lists.h"
#include "signal/AudioFile.h"
#include "signal/Recording.h"

namespace varnock::sweep {

struct TText {
  std::string name;         // file stem, used in recording ids
  std::string file;         // its copy, relative to the output folder
  std::string bytes;        // the file as read
  std::vector<std::uint8_t> codes;  // sent codes, without the idle
};

struct TRecordingPlan {
  std::string id;
  std::size_t text = 0;  // index into TPlan::texts
  TChannel channel;
  TSnr snr;
  std::uint64_t seed = 1;
};

struct TPlan {
  std::string suite;  // empty unless a fixed suite
  TSignalSettings signal;
  double snrBandwidthHz = 3000;
  TAudioFormat format = TAudioFormat::Wav16;
  std::vector<TText> texts;
  std::vector<TRecordingPlan> recordings;
};

// A text from its file's bytes: `displayName` names the file in messages. Throws
// std::runtime_error("NAME:LINE:COL: Character not in Baudot table: 0xHH").
TText MakeText(const std::string& name, std::string bytes, const std::string& displayName,
               const TSignalSettings& signal);

// The recordings of every text x channel x SNR x seed, in that order of nesting.
void PlanRecordings(TPlan& plan, const std::vector<TChannel>& channels,
                    const std::vector<TSnr>& snrs, const std::vector<std::uint64_t>& seeds);

// "fox_poor_snr-12_seed2": only letters, digits and . _ - so it can name a file.
std::string RecordingId(const std::string& text, const TChannel& channel, const TSnr& snr,
                        std::uint64_t seed);

}  // namespace varnock::sweep
