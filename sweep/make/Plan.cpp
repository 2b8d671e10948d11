#include "make/Plan.h"

#include <stdexcept>

#include "folder/Layout.h"
#include "folder/Names.h"
#include "platform/UsageError.h"
#include "signal/Ita2Sender.h"

namespace varnock::sweep::make {

TPlanText MakeText(const std::string& name, std::string bytes, const std::string& displayName,
                   const TSignalSettings& signal) {
  TPlanText text;
  text.name = name;
  text.file = TextPath(text.name);
  text.codes = SendFileText(bytes, displayName, {signal.unshiftOnSpace});
  text.bytes = std::move(bytes);
  return text;
}

std::string TextName(const std::string& stem, std::size_t longestIdTail) {
  // Room for ".txt" in texts/, and for the longest tail in an id; at least one byte, with
  // which an id that is still too long is refused by RecordingId.
  const std::size_t room = std::min(kMaxNameBytes - 4, kMaxNameBytes - std::min(longestIdTail, kMaxNameBytes - 1));
  return SafeName(stem, room);
}

std::string RecordingIdTail(const TChannel& channel, const TSnr& snr, std::uint64_t seed) {
  const std::string snrPart = snr ? "snr" + SnrText(snr) : "clean";
  return "_" + channel.name + "_" + snrPart + "_seed" + std::to_string(seed);
}

std::string RecordingId(const std::string& text, const TChannel& channel, const TSnr& snr,
                        std::uint64_t seed) {
  const std::string id = text + RecordingIdTail(channel, snr, seed);
  if (id.size() > kMaxNameBytes)
    throw platform::TUsageError("the recording id '" + SafeName(id.substr(0, 40)) + "...' would be longer than " +
                      std::to_string(kMaxNameBytes) + " bytes: give the channel with fewer digits");
  return SafeName(id);
}

void PlanRecordings(TPlan& plan, const std::vector<TChannel>& channels,
                    const std::vector<TSnr>& snrs, const std::vector<std::uint64_t>& seeds) {
  for (std::size_t t = 0; t < plan.texts.size(); ++t)
    for (const TChannel& channel : channels)
      for (const TSnr& snr : snrs)
        for (const std::uint64_t seed : seeds)
          plan.recordings.push_back(
              {RecordingId(plan.texts[t].name, channel, snr, seed), t, channel, snr, seed});
}

}  // namespace varnock::sweep::make
