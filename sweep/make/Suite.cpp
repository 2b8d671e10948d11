#include "make/Suite.h"

#include <stdexcept>

#include "platform/UsageError.h"
#include "signal/SuiteTexts.h"

namespace varnock::sweep::make {
namespace {

// The conditions where decoders differ, each swept along the SNR or along its own number.
struct TConditionSweep {
  const char* channels;
  const char* axis;  // empty: along the SNR
  const char* snrs;
};

// -3 dB: a few dB above the SNR where decoders that come close to the limit reach 1 % on
// awgn (the ideal detector at -7.8 dB), so what is lost is the condition's doing.
constexpr TConditionSweep kConditions[] = {
    {"selective,hl-moderate,hl-disturbed,ll-disturbed", "", "-6:20:2"},
    {"qrm:85:LEVEL_DB,qrm:170:LEVEL_DB,qrm:250:LEVEL_DB,qrm:-250:LEVEL_DB,qrm:350:LEVEL_DB,qrm:500:LEVEL_DB",
     "LEVEL_DB=-10:30:10", "-3"},
    {"carrier-mark,carrier-space,carrier-centre,carrier-250,mark-only,space-only", "", "-3"},
    // Clicks up to 18 dB over this noise, whose peaks still fit in a 16-bit file.
    {"clicks:5:1:LEVEL_DB", "LEVEL_DB=6,12,18", "-3"},
    {"imbalance:SPACE_DB", "SPACE_DB=-20:0:5", "-3"},
    {"baud-error:ERROR_PCT", "ERROR_PCT=-1.5:1.5:0.5", "-3"},
    {"stop:STOP_MS", "STOP_MS=22,44,66,110", "-3"},
    {"stop-random:MAX_MS", "MAX_MS=44,66,110", "-3"},
    {"jitter:JITTER_MS", "JITTER_MS=0.5:2:0.5", "-3"},
    {"gap:GAP_MS,gap-ltrs:GAP_MS", "GAP_MS=50,100,150", "-3"},
    {"drift:HZ_PER_MIN", "HZ_PER_MIN=10,20,40", "-3"},
    {"shift:SHIFT_HZ", "SHIFT_HZ=150,183,200,230", "-3"},
    {"if:WIDTH_HZ", "WIDTH_HZ=250,500,1200,2400", "-3"},
    {"qrm:400:LEVEL_DB+if1200+agc", "LEVEL_DB=0:30:10", "-3"},
};

}  // namespace

bool IsSuite(std::string_view name) { return name == "standard"; }

TPlan SuitePlan(std::string_view name) {
  if (!IsSuite(name)) throw platform::TUsageError("--suite: unknown suite '" + std::string(name) + "' (standard)");
  TPlan plan;
  plan.suite = std::string(name);
  for (const std::string_view stem : {"ryry", "fox", "qso", "contest", "groups"}) {
    const std::string fileName = std::string(stem) + ".txt";
    if (const auto bytes = SuiteFile(fileName))
      plan.texts.push_back(MakeText(std::string(stem), std::string(*bytes), fileName, plan.signal));
  }
  if (plan.texts.size() != 5) throw std::logic_error("a suite text is missing from the build");
  std::vector<TChannel> channels;
  for (const char* channel : {"awgn", "good", "moderate", "poor", "flutter"}) channels.push_back(*StandardChannel(channel));
  PlanRecordings(plan, Settings(channels, ParseSnrList("-15:10:1")), {1, 2, 3});
  // Noise alone, for what decoders print on an empty band: added after the rest. The
  // recordings of one seed share their noise (scaled to the level, cut to the length), so
  // independent noise needs seeds, not texts or levels: the longest text's length, twenty
  // seeds, a loud and a quiet level.
  const std::size_t fox = 1;  // ryry, fox, ...
  if (plan.texts[fox].name != "fox") throw std::logic_error("the suite's texts are out of order");
  const TChannel noise = *StandardChannel("noise");
  for (const TSnr& snr : ParseSnrList("-10,10"))
    for (std::uint64_t seed = 1; seed <= kSuiteNoiseSeeds; ++seed)
      plan.recordings.push_back({RecordingId(plan.texts[fox].name, {noise, snr, std::nullopt}, seed), fox, noise, snr, seed, std::nullopt});
  // Then the conditions, fox alone (its own plan, appended, so that nothing before moves).
  TPlan conditions;
  conditions.texts = {plan.texts[fox]};
  for (const TConditionSweep& sweep : kConditions) {
    const std::vector<TSetting> settings = *sweep.axis == '\0'
                                               ? Settings(ParseChannelList(sweep.channels), ParseSnrList(sweep.snrs))
                                               : AxisSettings(sweep.axis, sweep.channels, sweep.snrs);
    PlanRecordings(conditions, settings, {1, 2, 3});
  }
  for (TRecordingPlan& recording : conditions.recordings) {
    recording.text = fox;
    plan.recordings.push_back(std::move(recording));
  }
  return plan;
}

}  // namespace varnock::sweep::make
