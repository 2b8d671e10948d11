#pragma once
// One impairment of the channel, a link of its chain (signal/Channel.h): what it does to a
// recording, its parameters as the manifest describes them and their check, and which
// closed form of the ideal detector's error rate still holds with it. A kind of impairment
// is one file, with its entry in the table of kinds (signal/Channel.cpp).

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signal/Fading.h"
#include "signal/FskModulator.h"
#include "signal/Gaussian.h"

namespace varnock::sweep {

struct TSignalSettings;

// Where an impairment writes its parameters (the manifest's channel object, key by key in
// the order written), and reads them back; a reader throws on a value of the wrong type.
class TFieldWriter {
 public:
  virtual ~TFieldWriter() = default;
  virtual void Number(const char* key, double value) = 0;
  virtual void Text(const char* key, const std::string& value) = 0;
};
class TFieldReader {
 public:
  virtual ~TFieldReader() = default;
  virtual std::optional<double> Number(const char* key) const = 0;
  virtual std::optional<std::string> Text(const char* key) const = 0;
};

// The closed form of the ideal detector's error rate that holds on a channel: white
// noise's, slow Rayleigh fading's (two paths of `delayMs`, each spread by `spreadHz` as
// 2 sigma; whether the fading is slow enough is the ideal detector's to say), or none.
struct TClosedForm {
  enum class TKind { WhiteNoise, SlowRayleigh, None };
  TKind kind = TKind::WhiteNoise;
  double delayMs = 0;
  double spreadHz = 0;
  bool operator==(const TClosedForm&) const = default;
};

// What is sent, before the chain's impairments of the codes, their timing or the tones
// change it: the codes as keyed (half bits of mark, 1, and space, 0), their keying and
// the tones as sent.
struct TSending {
  std::vector<std::uint8_t> halfBitLevels;
  TKeying keying;
  double markHz = 0;
  double spaceHz = 0;
  // The end of each half bit in 2^-32 samples, once an impairment of the sender's timing
  // has set them (signal/SenderTiming.h); empty while every half bit lasts as the keying says.
  std::vector<std::uint64_t> halfBitEnds;
  // For an impairment's Send: the recording's seed and its place among those of its kind.
  std::uint64_t seed = 0;
  std::uint8_t place = 0;

  // A random stream of the impairment at work in Send, as TImpairmentStart::Stream.
  TXoshiro256 Stream(std::string_view name) const { return StreamGenerator(seed, StreamTag(name, place)); }

  // Its analytic signal, `delay` (in 2^-32 samples) late.
  TFskModulator Modulator(std::uint64_t delay = 0) const {
    if (!halfBitEnds.empty()) return TFskModulator(halfBitLevels, halfBitEnds, keying, markHz, spaceHz, delay);
    return TFskModulator(halfBitLevels, keying, markHz, spaceHz, delay);
  }
};

// An impairment at work on one recording, block by block. At each step every impairment
// of the chain acts in the chain's order.
class TImpairmentRun {
 public:
  virtual ~TImpairmentRun() = default;
  // The analytic signal as it reaches the receiver, unit amplitude as sent.
  virtual void Complex(TComplex* /*signal*/, std::size_t /*count*/) {}
  // Its real part at the recording's level, before the noise.
  virtual void Real(double* /*samples*/, std::size_t /*count*/) {}
  // The samples with the white noise of the SNR in them: noise of its own to add.
  virtual void Noise(double* /*samples*/, std::size_t /*count*/) {}
};

// What an impairment starts a recording from.
struct TImpairmentStart {
  const TSending& sending;  // after the whole chain's changes to it
  const TSignalSettings& signal;  // as asked for: the tones a receiver is tuned to
  double amplitude;               // of the unfaded signal in the samples, full scale 1
  double noiseSigma;              // of the SNR's white noise in the samples; 0 without
  std::uint64_t seed;       // the recording's
  std::uint8_t place;       // among the chain's impairments of the same kind, from 0

  // A random stream of its own, named (at most 7 bytes) apart from the kind's others: the
  // same for a seed whatever else the chain holds.
  TXoshiro256 Stream(std::string_view name) const { return StreamGenerator(seed, StreamTag(name, place)); }
};

class TImpairment {
 public:
  virtual ~TImpairment() = default;

  // Its kind, as the manifest's "model" names it.
  virtual std::string_view Model() const = 0;
  // Its parameters, as the manifest has them after the channel's "paths".
  virtual void Describe(TFieldWriter& /*out*/) const {}
  // Throws std::invalid_argument, with a message for the user, when its parameters give
  // no valid recording with this signal.
  virtual void Check(const TSignalSettings& /*signal*/) const {}

  // The signal paths that reach the receiver after it, of `paths` before (0: no signal).
  virtual int Paths(int paths) const { return paths; }
  // The closed form that holds after it, of `before`; none unless it says otherwise.
  virtual TClosedForm ClosedForm(const TClosedForm& /*before*/) const { return {TClosedForm::TKind::None}; }

  // What it changes in what is sent, before any sample is made; every change lives in the
  // sending, so a path of the channel that regenerates it (Modulator) has it too.
  virtual void Send(TSending& /*sending*/) const {}
  // Its work on one recording; nothing when it only changes what is sent.
  virtual std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& /*start*/) const { return nullptr; }
};

}  // namespace varnock::sweep
