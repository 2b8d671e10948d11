#include "run/IdealBuiltin.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Platform.h"
#include "platform/UsageError.h"
#include "ideal/IdealDetector.h"
#include "signal/Teleprinter.h"
#include "signal/FskModulator.h"
#include "signal/AudioFile.h"

namespace varnock::sweep::run {
namespace {

TSignalDescription Keyed(TSignalDescription signal, const TRational& baud) {
  signal.baudNumerator = baud.num;
  signal.baudDenominator = baud.den;
  return signal;
}

// The bit rate the sender keyed: the manifest's, after the channel's changes to what is
// sent (a baud-rate error), made on a sending of no characters. Of the other faults of
// the sender's timing it knows nothing: those need the codes sent.
TRational KeyedRate(const TKeying& keying, const TChannel& channel) {
  TSending sending;
  sending.keying = keying;
  if (channel.known)
    for (const auto& impairment : channel.impairments) impairment->Send(sending);
  return sending.keying.baud;
}

class TIdealDecoder : public TDecoderInstance {
 public:
  TDecodeOutput Decode(const TDecodeInput& recording, const TDecodeLimits&) override {
    TDecodeOutput result;
    const TSignalDescription& s = recording.signal;
    ideal::TIdealSettings settings{s.sentMarkHz, s.sentSpaceHz, {}};
    // The exact rate: a decimal approximation would let the bits drift off their windows.
    settings.keying.baud = MakeRational(s.baudNumerator, s.baudDenominator);
    settings.keying.stopHalfBits = static_cast<int>(std::lround(2 * s.stopBits));
    if (settings.keying.stopHalfBits < 2 || settings.keying.stopHalfBits > 4 || 2 * s.stopBits != settings.keying.stopHalfBits) {
      result.failure = "the manifest's stop bits are not 1, 1.5 or 2";
      return result;
    }
    TAudioSamples audio;
    try {
      audio = ReadMonoAudio(platform::Utf8FromPath(recording.audio));
    } catch (const std::runtime_error& e) {
      result.failure = e.what();
      return result;
    }
    if (audio.sampleRate != s.sampleRate) {
      result.failure = "the recording's sample rate is " + std::to_string(audio.sampleRate) + " Hz, the manifest's " +
                       std::to_string(s.sampleRate) + " Hz";
      return result;
    }
    settings.keying.sampleRate = audio.sampleRate;
    settings.keying.baud = KeyedRate(settings.keying, recording.channel);
    if (!FitsTheTimeAxis(settings.keying) || !(settings.markHz > 0) || !(settings.spaceHz > 0)) {
      result.failure = "the manifest's bit rate or tones cannot be used at this sample rate";
      return result;
    }
    const std::vector<std::uint8_t> codes = ideal::DetectCodes(audio.samples, settings);
    result.printout = TeleprinterText(codes, s.unshiftOnSpace);
    result.log = "ideal: " + std::to_string(codes.size()) + " character slots decided\n";
    result.settings = nlohmann::ordered_json{
        {"detector", "non-coherent, energy at each tone over each bit, the bit timing known"},
        {"mark_hz", settings.markHz},
        {"space_hz", settings.spaceHz},
        {"baud_fraction", Keyed(s, settings.keying.baud).BaudFraction()},
        {"stop_bits", settings.keying.stopHalfBits / 2.0},
        {"unshift_on_space", s.unshiftOnSpace},
        {"sample_rate", settings.keying.sampleRate}}.dump();
    return result;
  }
};

class TIdealKind : public TDecoderKind {
 public:
  std::unique_ptr<TDecoderInstance> Start(TWorkerShared&) const override { return std::make_unique<TIdealDecoder>(); }
};

}  // namespace

std::shared_ptr<const TDecoderKind> MakeIdealDecoder(const TBuiltinOptions& options) {
  if (!options.empty())
    throw platform::TUsageError("--decoder: ideal takes no options ('" + options.front().first +
                     "'): it knows the recording's settings from the manifest");
  return std::make_shared<TIdealKind>();
}

}  // namespace varnock::sweep::run
