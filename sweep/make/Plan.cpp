#include "Plan.h"

#include <stdexcept>

#include "TextFile.h"
#include "signal/Ita2Sender.h"
#include "varnock/EncodedText.h"
#include "varnock/Text.h"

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
  // Checked as the scorer encodes it; the sender refuses exactly the same characters.
  const TEncodedText checked = EncodeFileText(varnock::DecodeText(bytes, TTextEncoding::Detect));
  if (!checked) throw std::runtime_error(checked.failure->InFile(displayName));
  text.codes = SendText(checked.text.chars, {signal.unshiftOnSpace});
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
