#include "Plan.h"

#include <stdexcept>

#include "TextFile.h"
#include "varnock/Text.h"
#include "signal/Ita2Sender.h"
#include "varnock/TextToBaudot.h"

namespace varnock::sweep {
namespace {

std::string SafeName(std::string name) {
  for (char& c : name) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '.' || c == '-' || c == '_';
    if (!keep) c = '-';
  }
  return name;
}

}  // namespace

TText MakeText(const std::string& name, std::string bytes, const std::string& displayName,
               const TSignalSettings& signal) {
  TText text;
  text.name = SafeName(name);
  text.file = "texts/" + text.name + ".txt";
  const std::string windows1252 = varnock::DecodeText(bytes, TTextEncoding::Detect);
  try {
    text.codes = SendText(windows1252, {signal.unshiftOnSpace});
  } catch (const TBaudotError& e) {
    const TTextPosition at = PositionOf(windows1252, e.position());
    throw std::runtime_error(displayName + ":" + std::to_string(at.line) + ":" +
                             std::to_string(at.column) + ": " + e.what());
  }
  text.bytes = std::move(bytes);
  return text;
}

std::string RecordingId(const std::string& text, const TChannel& channel, const TSnr& snr,
                        std::uint64_t seed) {
  const std::string snrPart = snr ? "snr" + SnrText(snr) : "clean";
  return SafeName(text + "_" + channel.name + "_" + snrPart + "_seed" + std::to_string(seed));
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

}  // namespace varnock::sweep
