#pragma once
// One test recording's samples: the ITA2 sender, the FSK modulator, the channel's chain
// of impairments (signal/Channel.h), the level and the white noise, in blocks so that an
// hour of audio needs no more memory than a block.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signal/Channel.h"
#include "signal/FskModulator.h"
#include "signal/Gaussian.h"
#include "signal/Ita2Sender.h"

namespace varnock::sweep {

struct TSignalSettings {
  TKeying keying;                // bit rate, stop bits, sample rate
  double markHz = 2125;          // before offset and polarity
  double spaceHz = 2295;
  double offsetHz = 0;           // tuning offset, added to both tones
  bool reverse = false;          // mark and space swapped
  bool unshiftOnSpace = false;
  double idleSeconds = 2;        // LTRS before and after the text, at least this long
  double levelDbfs = -35;        // RMS of the signal (averaged over fading), dB full scale

  double SentMarkHz() const { return (reverse ? spaceHz : markHz) + offsetHz; }
  double SentSpaceHz() const { return (reverse ? markHz : spaceHz) + offsetHz; }
};

struct TNoise {
  std::optional<double> snrDb;  // none: a clean recording
  double bandwidthHz = 3000;    // reference bandwidth of the noise power
};

// Checks settings that would give no valid recording; throws std::invalid_argument
// with a message for the user.
void CheckSettings(const TSignalSettings& signal, const TChannel& channel, const TNoise& noise);

// LTRS characters in `idleSeconds` (rounded up).
std::size_t IdleCharacters(const TSignalSettings& signal);

// Codes on air: idle, the text's codes, idle.
std::vector<std::uint8_t> CodesOnAir(const std::vector<std::uint8_t>& textCodes,
                                     const TSignalSettings& signal);

// Amplitude of the unfaded signal in full-scale units, and the noise's standard deviation.
// What the transmitter sends of `codes` (the codes on air) after every Send of the chain:
// the generator's sending, for a recording's seed.
TSending Sending(const std::vector<std::uint8_t>& codes, const TSignalSettings& signal, const TChannel& channel,
                 std::uint64_t seed);
// The place of the chain's impairment `index` among those of its kind, from 0.
std::uint8_t PlaceInChain(const TChannel& channel, std::size_t index);

double SignalAmplitude(const TSignalSettings& signal);
double NoiseSigma(const TSignalSettings& signal, const TNoise& noise);

class TRecordingGenerator {
 public:
  // `codes` are the codes on air (see CodesOnAir); the same seed gives the same fading
  // and the same noise shape, whatever the SNR.
  TRecordingGenerator(const std::vector<std::uint8_t>& codes, const TSignalSettings& signal,
                      const TChannel& channel, const TNoise& noise, std::uint64_t seed);
  ~TRecordingGenerator();

  std::uint64_t SampleCount() const { return sampleCount_; }

  // The next samples, in full-scale units (1.0 is full scale). Returns how many were
  // written: `count` until the end of the recording.
  std::size_t Generate(double* out, std::size_t count);

 private:
  TSending sending_;  // after the chain's changes to it
  std::uint64_t sampleCount_;
  std::uint64_t done_ = 0;
  double amplitude_;
  double noiseSigma_;
  TFskModulator modulator_;
  std::vector<std::unique_ptr<TImpairmentRun>> impairments_;  // in the chain's order
  std::optional<TGaussian> noise_;
  std::vector<TCosSin> carrier_;
  std::vector<TComplex> signal_;
};

}  // namespace varnock::sweep
