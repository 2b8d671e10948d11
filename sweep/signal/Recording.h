#pragma once
// One test recording's samples: the ITA2 sender, the FSK modulator, the channel
// (white noise alone, or two Watterson paths and noise) and the level, in blocks so
// that an hour of audio needs no more memory than a block.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "signal/Fading.h"
#include "signal/FskModulator.h"
#include "signal/Ita2Sender.h"
#include "signal/Gaussian.h"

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

// The channel: white Gaussian noise alone, or two equal-power Rayleigh paths with a
// Gaussian Doppler spectrum (spread as 2 sigma, see Fading.h), the second delayed; or no
// signal at all, only the noise that the SNR sets for the signal that is not sent (the
// same noise, for a seed, as on awgn), to see what a decoder prints on an empty band.
struct TChannel {
  std::string name = "awgn";
  bool fading = false;
  double delayMs = 0;
  double spreadHz = 0;
  bool noSignal = false;
};

// The standard channels by name: awgn, good, moderate, poor, flutter; and noise, which
// has no signal (StandardChannelNames leaves it out: it is no channel of the signal).
std::optional<TChannel> StandardChannel(std::string_view name);
const std::vector<std::string>& StandardChannelNames();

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
  std::uint64_t sampleCount_;
  std::uint64_t done_ = 0;
  double amplitude_;
  double noiseSigma_;
  bool silent_;  // no signal: the modulator only measures the recording's length
  TFskModulator direct_;
  std::optional<TFskModulator> delayed_;
  std::optional<TFadingPath> path1_, path2_;
  std::optional<TGaussian> noise_;
  std::vector<TCosSin> carrier1_, carrier2_;
  std::vector<TComplex> gain1_, gain2_;
};

}  // namespace varnock::sweep
