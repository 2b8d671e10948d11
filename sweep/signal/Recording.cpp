#include "signal/Recording.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "signal/DeterministicMath.h"
#include "signal/Ranges.h"

namespace varnock::sweep {
namespace {

constexpr std::size_t kBlock = 4096;

std::uint64_t DelayUnits(const TChannel& channel, int sampleRate) {
  const double units = channel.delayMs / 1000.0 * sampleRate * kTimeUnitsPerSample;
  return static_cast<std::uint64_t>(std::floor(units + 0.5));
}

}  // namespace

const std::vector<std::string>& StandardChannelNames() {
  static const std::vector<std::string> names{"awgn", "good", "moderate", "poor", "flutter"};
  return names;
}

std::optional<TChannel> StandardChannel(std::string_view name) {
  // Delay and Doppler spread of the CCIR 520 / ITU-R F.1487 conditions.
  if (name == "awgn") return TChannel{"awgn", false, 0, 0};
  if (name == "good") return TChannel{"good", true, 0.5, 0.1};
  if (name == "moderate") return TChannel{"moderate", true, 1.0, 0.5};
  if (name == "poor") return TChannel{"poor", true, 2.0, 1.0};
  if (name == "flutter") return TChannel{"flutter", true, 0.5, 10.0};
  if (name == "noise") return TChannel{"noise", false, 0, 0, true};
  return std::nullopt;
}

void CheckSettings(const TSignalSettings& signal, const TChannel& channel, const TNoise& noise) {
  const int rate = signal.keying.sampleRate;
  if (rate < kMinSampleRate || rate > kMaxSampleRate) throw std::invalid_argument("the sample rate must be 1000 to 384000 Hz");
  for (const double f : {signal.SentMarkHz(), signal.SentSpaceHz()})
    if (!ToneFits(f, rate))
      throw std::invalid_argument("the mark and space tones (with the offset) must lie between 0 Hz and half the sample rate");
  if (signal.SentMarkHz() == signal.SentSpaceHz())
    throw std::invalid_argument("mark and space must differ");
  if (signal.keying.baud.Value() * kSamplesPerBit > rate)
    throw std::invalid_argument("the bit rate must be at most a quarter of the sample rate");
  if (!FitsTheTimeAxis(signal.keying))
    throw std::invalid_argument("the bit rate's fraction has too many digits for this sample rate");
  const int stop = signal.keying.stopHalfBits;
  if (stop < kMinStopHalfBits || stop > kMaxStopHalfBits) throw std::invalid_argument("stop bits must be 1, 1.5 or 2");
  if (!(signal.idleSeconds >= 0 && signal.idleSeconds <= kMaxIdleSeconds))
    throw std::invalid_argument("the idle time must be 0 to 3600 s");
  if (!(signal.levelDbfs <= kMaxLevelDbfs && signal.levelDbfs >= kMinLevelDbfs))
    throw std::invalid_argument("the level must be -100 to 0 dBFS");
  if (channel.fading) {
    if (!(channel.spreadHz > 0 && channel.spreadHz <= 100))
      throw std::invalid_argument("the Doppler spread must be above 0 and at most 100 Hz");
    if (!(channel.delayMs >= 0 && channel.delayMs <= 100))
      throw std::invalid_argument("the path delay must be 0 to 100 ms");
  }
  if (noise.snrDb) {
    if (!SnrBandwidthFits(noise.bandwidthHz, rate))
      throw std::invalid_argument("the SNR bandwidth must be 1 Hz to half the sample rate");
    if (!(*noise.snrDb >= kMinSnrDb && *noise.snrDb <= kMaxSnrDb))
      throw std::invalid_argument("an SNR must be -100 to 200 dB");
  }
}

std::size_t IdleCharacters(const TSignalSettings& signal) {
  const double charSeconds = (12 + signal.keying.stopHalfBits) / 2.0 / signal.keying.baud.Value();
  return static_cast<std::size_t>(std::ceil(signal.idleSeconds / charSeconds - 1e-9));
}

std::vector<std::uint8_t> CodesOnAir(const std::vector<std::uint8_t>& textCodes,
                                     const TSignalSettings& signal) {
  const std::size_t idle = IdleCharacters(signal);
  std::vector<std::uint8_t> codes(idle, kCodeLetters);
  codes.insert(codes.end(), textCodes.begin(), textCodes.end());
  codes.insert(codes.end(), idle, kCodeLetters);
  return codes;
}

double SignalAmplitude(const TSignalSettings& signal) {
  // A sine's RMS is its amplitude over sqrt 2.
  return std::sqrt(2.0 * PowerRatioFromDb(signal.levelDbfs));
}

double NoiseSigma(const TSignalSettings& signal, const TNoise& noise) {
  if (!noise.snrDb) return 0;
  // White noise of variance v spreads over 0..rate/2, so a band B holds v 2B / rate
  // of it; that must be the signal power over the SNR.
  const double signalPower = PowerRatioFromDb(signal.levelDbfs);
  const double inBand = signalPower / PowerRatioFromDb(*noise.snrDb);
  return std::sqrt(inBand * signal.keying.sampleRate / (2.0 * noise.bandwidthHz));
}

TRecordingGenerator::TRecordingGenerator(const std::vector<std::uint8_t>& codes,
                                         const TSignalSettings& signal, const TChannel& channel,
                                         const TNoise& noise, std::uint64_t seed)
    : amplitude_((CheckSettings(signal, channel, noise), SignalAmplitude(signal))),
      noiseSigma_(NoiseSigma(signal, noise)),
      silent_(channel.noSignal),
      direct_(HalfBitLevels(codes, signal.keying.stopHalfBits), signal.keying,
              signal.SentMarkHz(), signal.SentSpaceHz()) {
  sampleCount_ = direct_.SampleCount();
  carrier1_.resize(kBlock);
  if (channel.fading) {
    delayed_.emplace(HalfBitLevels(codes, signal.keying.stopHalfBits), signal.keying,
                     signal.SentMarkHz(), signal.SentSpaceHz(),
                     DelayUnits(channel, signal.keying.sampleRate));
    // Two paths of equal power: together they carry the signal's average power.
    const int rate = signal.keying.sampleRate;
    path1_.emplace(channel.spreadHz, rate, 0.5, StreamGenerator(seed, TStream::Path1));
    path2_.emplace(channel.spreadHz, rate, 0.5, StreamGenerator(seed, TStream::Path2));
    carrier2_.resize(kBlock);
    gain1_.resize(kBlock);
    gain2_.resize(kBlock);
  }
  if (noise.snrDb) noise_.emplace(StreamGenerator(seed, TStream::Noise));
}

TRecordingGenerator::~TRecordingGenerator() = default;

std::size_t TRecordingGenerator::Generate(double* out, std::size_t count) {
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, sampleCount_ - done_));
  for (std::size_t start = 0; start < count; start += kBlock) {
    const std::size_t n = std::min(kBlock, count - start);
    double* y = out + start;
    direct_.Generate(carrier1_.data(), n);
    if (delayed_) {
      delayed_->Generate(carrier2_.data(), n);
      path1_->Generate(gain1_.data(), n);
      path2_->Generate(gain2_.data(), n);
      // The real part of g1 s(t) + g2 s(t - delay).
      for (std::size_t i = 0; i < n; ++i) {
        const double direct = gain1_[i].re * carrier1_[i].cos - gain1_[i].im * carrier1_[i].sin;
        const double late = gain2_[i].re * carrier2_[i].cos - gain2_[i].im * carrier2_[i].sin;
        y[i] = amplitude_ * (direct + late);
      }
    } else if (silent_) {
      std::fill(y, y + n, 0.0);
    } else {
      for (std::size_t i = 0; i < n; ++i) y[i] = amplitude_ * carrier1_[i].cos;
    }
    if (noise_)
      for (std::size_t i = 0; i < n; ++i) y[i] += noiseSigma_ * noise_->Next();
  }
  done_ += count;
  return count;
}

}  // namespace varnock::sweep
