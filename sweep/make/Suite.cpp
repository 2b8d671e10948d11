#include "Suite.h"

#include <stdexcept>

namespace varnock::sweep {

bool IsSuite(std::string_view name) { return name == "standard"; }

TPlan SuitePlan(std::string_view name) {
  if (!IsSuite(name)) throw std::invalid_argument("--suite: unknown suite '" + std::string(name) + "' (standard)");
  TPlan plan;
  plan.suite = std::string(name);
  for (const std::string_view stem : {"ryry", "fox", "qso", "contest", "groups"}) {
    const std::string fileName = std::string(stem) + ".txt";
    for (const TSuiteFile& file : SuiteFiles())
      if (file.name == fileName)
        plan.texts.push_back(MakeText(std::string(stem), std::string(file.bytes), fileName, plan.signal));
  }
  if (plan.texts.size() != 5) throw std::logic_error("a suite text is missing from the build");
  std::vector<TChannel> channels;
  for (const std::string& channel : StandardChannelNames()) channels.push_back(*StandardChannel(channel));
  PlanRecordings(plan, channels, ParseSnrList("-15:10:1"), {1, 2, 3});
  // Noise alone, for what decoders print on an empty band: added after the rest.
  PlanRecordings(plan, {*StandardChannel("noise")}, ParseSnrList("-15:10:5"), {1, 2, 3});
  return plan;
}

}  // namespace varnock::sweep
