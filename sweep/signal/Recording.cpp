/*
 * Turns a list of codes into samples of a keyed two-tone signal, with its impairments and noise.
 * The settings are checked first, then each impairment may alter what is sent, the modulator is
 * built from the result, and each impairment may start a run of its own. Generate then takes the
 * samples block by block through those runs. Modulator, runs and noise generator carry their state
 * from block to block, so a recording comes out once, in order.
 */
#include "signal/Recording.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "signal/DeterministicMath.h"
#include "signal/Ranges.h"

namespace varnock::sweep {
namespace {

constexpr std::size_t kBlock = 4096;

}  // namespace

// The impairments change one shared sending in channel order, so each starts from the tones and
// levels that those before it left.
TSending Sending(const std::vector<std::uint8_t>& codes, const TSignalSettings& signal, const TChannel& channel,
                 std::uint64_t seed) {
  TSending sending;
  sending.halfBitLevels = HalfBitLevels(codes, signal.keying.stopHalfBits);
  sending.keying = signal.keying;
  sending.markHz = signal.SentMarkHz();
  sending.spaceHz = signal.SentSpaceHz();
  sending.seed = seed;
  for (std::size_t i = 0; i < channel.impairments.size(); ++i) {
    sending.place = PlaceInChain(channel, i);
    channel.impairments[i]->Send(sending);
  }
  return sending;
}

// Counts the earlier impairments of the same model: in a chain a, b, a the places are 0, 0 and 1.
// The index must be that of an impairment in the channel.
std::uint8_t PlaceInChain(const TChannel& channel, std::size_t index) {
  std::uint8_t place = 0;
  for (std::size_t j = 0; j < index; ++j) place += channel.impairments[j]->Model() == channel.impairments[index]->Model();
  return place;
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
  // A negated range also refuses NaN, which fails both comparisons.
  if (!(signal.idleSeconds >= 0 && signal.idleSeconds <= kMaxIdleSeconds))
    throw std::invalid_argument("the idle time must be 0 to 3600 s");
  if (!(signal.levelDbfs <= kMaxLevelDbfs && signal.levelDbfs >= kMinLevelDbfs))
    throw std::invalid_argument("the level must be -100 to 0 dBFS");
  channel.Check(signal);
  // Without an SNR the bandwidth goes unchecked, as NoiseSigma returns 0 before dividing by it.
  if (noise.snrDb) {
    if (!SnrBandwidthFits(noise.bandwidthHz, rate))
      throw std::invalid_argument("the SNR bandwidth must be 1 Hz to half the sample rate");
    if (!(*noise.snrDb >= kMinSnrDb && *noise.snrDb <= kMaxSnrDb))
      throw std::invalid_argument("an SNR must be -100 to 200 dB");
  }
}

// A character is 12 half bits (start and five code bits) plus its stop. At 50 baud with 3 stop
// half bits it lasts 0.15 s, so 1 s of idle rounds up to 7.
std::size_t IdleCharacters(const TSignalSettings& signal) {
  const double charSeconds = (12 + signal.keying.stopHalfBits) / 2.0 / signal.keying.baud.Value();
  // The small subtraction keeps a rounding error from adding a character when the idle time is a
  // whole number of them.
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

// The level is an RMS one: -3.01 dBFS gives a peak of about 1, and 0 dBFS one of 1.414.
double SignalAmplitude(const TSignalSettings& signal) {
  // A sine's RMS is its amplitude over sqrt 2.
  return std::sqrt(2.0 * PowerRatioFromDb(signal.levelDbfs));
}

double NoiseSigma(const TSignalSettings& signal, const TNoise& noise) {
  if (!noise.snrDb) return 0;
  // White noise of variance v spreads over 0..rate/2, so a band B holds v 2B / rate
  // of it; that must be the signal power over the SNR.
  const double signalPower = PowerRatioFromDb(signal.levelDbfs);
  // At 0 dBFS, 10 dB SNR in 2500 Hz and 8000 samples a second, the variance is 0.1 * 8000 / 5000 =
  // 0.16, so sigma is 0.4.
  const double inBand = signalPower / PowerRatioFromDb(*noise.snrDb);
  return std::sqrt(inBand * signal.keying.sampleRate / (2.0 * noise.bandwidthHz));
}

// The comma operator runs the checks before anything is built from the settings.
TRecordingGenerator::TRecordingGenerator(const std::vector<std::uint8_t>& codes,
                                         const TSignalSettings& signal, const TChannel& channel,
                                         const TNoise& noise, std::uint64_t seed)
    : sending_((CheckSettings(signal, channel, noise), Sending(codes, signal, channel, seed))),
      amplitude_(SignalAmplitude(signal)),
      noiseSigma_(NoiseSigma(signal, noise)),
      modulator_(sending_.Modulator()) {
  sampleCount_ = modulator_.SampleCount();
  for (std::size_t i = 0; i < channel.impairments.size(); ++i) {
    const TImpairmentStart start{sending_, signal, amplitude_, noiseSigma_, seed, PlaceInChain(channel, i)};
    // An impairment that returns no run is left out here; what it did through Send is already in
    // the modulator.
    if (auto run = channel.impairments[i]->Start(start)) impairments_.push_back(std::move(run));
  }
  if (noise.snrDb) noise_.emplace(StreamGenerator(seed, StreamTag("noise")));
  carrier_.resize(kBlock);
  signal_.resize(kBlock);
}

TRecordingGenerator::~TRecordingGenerator() = default;

// Gives fewer samples than asked at the end of the recording, then 0. A call for 10000 runs as
// blocks of 4096, 4096 and 1808.
std::size_t TRecordingGenerator::Generate(double* out, std::size_t count) {
  count = static_cast<std::size_t>(std::min<std::uint64_t>(count, sampleCount_ - done_));
  for (std::size_t start = 0; start < count; start += kBlock) {
    const std::size_t n = std::min(kBlock, count - start);
    double* y = out + start;
    modulator_.Generate(carrier_.data(), n);
    for (std::size_t i = 0; i < n; ++i) signal_[i] = {carrier_[i].cos, carrier_[i].sin};
    for (const auto& impairment : impairments_) impairment->Complex(signal_.data(), n);
    // Complex runs see the signal before its level is applied, with both parts there to rotate;
    // real runs get the scaled real part alone.
    for (std::size_t i = 0; i < n; ++i) y[i] = amplitude_ * signal_[i].re;
    for (const auto& impairment : impairments_) impairment->Real(y, n);
    if (noise_)
      for (std::size_t i = 0; i < n; ++i) y[i] += noiseSigma_ * noise_->Next();
    // Runs even when there is no SNR, and after the noise is added, so it acts on signal and noise
    // together.
    for (const auto& impairment : impairments_) impairment->Noise(y, n);
  }
  done_ += count;
  return count;
}

}  // namespace varnock::sweep
