/*
 * Builds the parts of a plan: encoded texts, channel and SNR combinations, and recordings with
 * their ids. Settings or AxisSettings lists the combinations, and PlanRecordings crosses them with
 * the seeds and the texts already in the plan, so the texts have to be added first. An id is the
 * text's name plus a tail: TextName leaves room for the longest tail, and RecordingId refuses an
 * id that is still too long.
 */
#include "make/Plan.h"

#include <stdexcept>

#include "folder/Layout.h"
#include "folder/Names.h"
#include "make/Lists.h"
#include "platform/UsageError.h"
#include "signal/Ita2Sender.h"

namespace varnock::sweep::make {

TPlanText MakeText(const std::string& name, std::string bytes, const std::string& displayName,
                   const TSignalSettings& signal) {
  TPlanText text;
  text.name = name;
  text.file = TextPath(text.name);
  text.codes = SendFileText(bytes, displayName, {signal.unshiftOnSpace});
  // Moved only after SendFileText has read the bytes; the other way round it would encode a
  // moved-from string.
  text.bytes = std::move(bytes);
  return text;
}

// A longest tail of 18 bytes, such as "_poor_snr-12_seed2", leaves kMaxNameBytes - 18 for the
// name. The inner minimum keeps the unsigned subtraction from wrapping round when the tail alone
// exceeds the limit.
std::string TextName(const std::string& stem, std::size_t longestIdTail) {
  // Room for ".txt" in texts/, and for the longest tail in an id; at least one byte, with
  // which an id that is still too long is refused by RecordingId.
  const std::size_t room = std::min(kMaxNameBytes - 4, kMaxNameBytes - std::min(longestIdTail, kMaxNameBytes - 1));
  return SafeName(stem, room);
}

std::vector<TSetting> Settings(const std::vector<TChannel>& channels, const std::vector<TSnr>& snrs) {
  std::vector<TSetting> settings;
  for (const TChannel& channel : channels)
    for (const TSnr& snr : snrs) settings.push_back({channel, snr, std::nullopt});
  return settings;
}

// A sweep along --axis: each channel at each of its values, at the one SNR.
std::vector<TSetting> AxisSettings(const std::string& axisText, const std::string& channels, const std::string& snrText) {
  const TAxis axis = ParseAxis(axisText);
  const std::vector<TSnr> snrs = ParseSnrList(snrText);
  if (snrs.size() != 1)
    throw platform::TUsageError("--snr: with --axis give one SNR or none, as a curve is along one axis: '" + snrText + "'");
  // Each value into every channel (the channels' errors come first), then channel by channel.
  std::vector<std::vector<TChannelOnAxis>> made;
  for (const std::int64_t value : axis.values) made.push_back(ParseChannelList(channels, axis.parameter, value));
  std::vector<TSetting> settings;
  // made is indexed by value, then channel, so these loops swap the nesting: channels A and B at
  // values 1 and 2 come out as A1, A2, B1, B2. front() needs at least one value.
  for (std::size_t c = 0; c < made.front().size(); ++c)
    for (std::size_t v = 0; v < axis.values.size(); ++v) {
      const TChannelOnAxis& at = made[v][c];
      settings.push_back({at.channel, snrs.front(), TAxisStep{axis.parameter, at.parameter.unit, axis.values[v]}});
    }
  return settings;
}

// Without an SNR the middle part is "clean", as in "_awgn_clean_seed1".
std::string RecordingIdTail(const TSetting& setting, std::uint64_t seed) {
  const std::string snrPart = setting.snr ? "snr" + SnrText(setting.snr) : "clean";
  const std::string axisPart = setting.axis ? "_" + setting.axis->parameter + AxisValueText(setting.axis->value) : "";
  return "_" + setting.channel.name + "_" + snrPart + axisPart + "_seed" + std::to_string(seed);
}

std::string RecordingId(const std::string& text, const TSetting& setting, std::uint64_t seed) {
  const std::string id = text + RecordingIdTail(setting, seed);
  if (id.size() > kMaxNameBytes)
    throw platform::TUsageError("the recording id '" + SafeName(id.substr(0, 40)) + "...' would be longer than " +
                      std::to_string(kMaxNameBytes) + " bytes: give the channel with fewer digits");
  return SafeName(id);
}

// Appends, so recordings already planned keep their places: 5 texts, 130 settings and 3 seeds add
// 1950.
void PlanRecordings(TPlan& plan, const std::vector<TSetting>& settings, const std::vector<std::uint64_t>& seeds) {
  for (std::size_t t = 0; t < plan.texts.size(); ++t)
    for (const TSetting& s : settings)
      for (const std::uint64_t seed : seeds)
        plan.recordings.push_back({RecordingId(plan.texts[t].name, s, seed), t, s.channel, s.snr, seed, s.axis});
}

}  // namespace varnock::sweep::make
