#include "run/IdealBuiltin.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/Platform.h"
#include "platform/UsageError.h"
#include "ideal/IdealDetector.h"
#include "signal/Teleprinter.h"
#include "signal/FskModulator.h"
#include "signal/Ita2Sender.h"
#include "signal/Recording.h"
#include "signal/AudioFile.h"

namespace varnock::sweep::run {
namespace {

TSignalDescription Keyed(TSignalDescription signal, const TRational& baud) {
  signal.baudNumerator = baud.num;
  signal.baudDenominator = baud.den;
  return signal;
}

// What the channel's chain does to a sending of one LTRS at the manifest's keying: the
// rate the sender keyed (a baud-rate error), and whether it set a timing of its own.
TSending Probe(const TKeying& keying, const TChannel& channel) {
  TSending sending;
  sending.keying = keying;
  sending.halfBitLevels = HalfBitLevels({kCodeLetters}, keying.stopHalfBits);
  if (channel.known)
    for (const auto& impairment : channel.impairments) impairment->Send(sending);
  return sending;
}

// The sender's own timing, when the channel's chain changed it (stop elements, jitter,
// gaps): the ends of the half bits of the sending rebuilt as make made it, from the text,
// the idle, the chain and the seed; empty when the keying's timing holds (a baud-rate
// error alone changes only the rate). Throws std::runtime_error when the manifest cannot
// give it.
std::vector<std::uint64_t> SendersTiming(const TDecodeInput& recording, const TKeying& keying) {
  if (Probe(keying, recording.channel).halfBitEnds.empty()) return {};

  const TSignalDescription& s = recording.signal;
  if (recording.text.empty() || !recording.seed)
    throw std::runtime_error("the manifest gives no text or seed to rebuild the sender's timing from");
  TSignalSettings signal;
  signal.keying = keying;
  signal.markHz = s.markHz;
  signal.spaceHz = s.spaceHz;
  signal.offsetHz = s.offsetHz;
  signal.reverse = s.reverse;
  signal.unshiftOnSpace = s.unshiftOnSpace;
  signal.idleSeconds = s.idleSeconds;
  signal.levelDbfs = s.levelDbfs;
  const std::string textFile = platform::Utf8FromPath(recording.text);
  const std::vector<std::uint8_t> text =
      SendFileText(platform::ReadFile(recording.text), textFile, {signal.unshiftOnSpace});
  return Sending(CodesOnAir(text, signal), signal, recording.channel, *recording.seed).halfBitEnds;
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
    std::vector<std::uint64_t> halfBitEnds;
    try {
      halfBitEnds = SendersTiming(recording, settings.keying);
    } catch (const std::exception& e) {
      result.failure = e.what();
      return result;
    }
    settings.keying.baud = Probe(settings.keying, recording.channel).keying.baud;
    if (!FitsTheTimeAxis(settings.keying) || !(settings.markHz > 0) || !(settings.spaceHz > 0)) {
      result.failure = "the manifest's bit rate or tones cannot be used at this sample rate";
      return result;
    }
    const std::vector<std::uint8_t> codes = halfBitEnds.empty() ? ideal::DetectCodes(audio.samples, settings)
                                                                 : ideal::DetectCodes(audio.samples, settings, halfBitEnds);
    result.printout = TeleprinterText(codes, s.unshiftOnSpace);
    result.log = "ideal: " + std::to_string(codes.size()) + " character slots decided\n";
    nlohmann::ordered_json used{
        {"detector", "non-coherent, energy at each tone over each bit, the bit timing known"},
        {"mark_hz", settings.markHz},
        {"space_hz", settings.spaceHz},
        {"baud_fraction", Keyed(s, settings.keying.baud).BaudFraction()},
        {"stop_bits", settings.keying.stopHalfBits / 2.0},
        {"unshift_on_space", s.unshiftOnSpace},
        {"sample_rate", settings.keying.sampleRate}};
    if (!halfBitEnds.empty()) used["bit_timing"] = "the sender's, rebuilt from the text, the channel and the seed";
    result.settings = used.dump();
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
