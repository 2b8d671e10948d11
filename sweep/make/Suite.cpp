#include "make/Suite.h"

#include <stdexcept>

#include "platform/UsageError.h"
#include "signal/SuiteTexts.h"

namespace varnock::sweep::make {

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
  return plan;
}

}  // namespace varnock::sweep::make
