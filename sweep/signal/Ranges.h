#pragma once
// The ranges of a recording's settings, in one place: `make` refuses to make a recording
// outside them (CheckSettings), and the manifest reader refuses a manifest that says one
// was made so.

namespace varnock::sweep {

inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 384000;
// The bit rate is at most the sample rate over this: two samples per half bit, so one
// sample never holds two edges.
inline constexpr double kSamplesPerBit = 4;
inline constexpr double kMaxIdleSeconds = 3600;
inline constexpr double kMinLevelDbfs = -100;
inline constexpr double kMaxLevelDbfs = 0;
inline constexpr double kMinSnrDb = -100;
inline constexpr double kMaxSnrDb = 200;

// Stop bits are 1, 1.5 or 2: whole half bits from this to that.
inline constexpr int kMinStopHalfBits = 2;
inline constexpr int kMaxStopHalfBits = 4;

// The tones as sent lie between 0 Hz and half the sample rate; the band the SNR is
// measured in is from 1 Hz (the narrowest convention, carrier over noise density) to half
// the sample rate wide: a narrower one makes noise that only clips.
inline constexpr double kMinSnrBandwidthHz = 1;
inline bool ToneFits(double hz, int sampleRate) { return hz > 0 && hz < sampleRate / 2.0; }
inline bool SnrBandwidthFits(double hz, int sampleRate) { return hz >= kMinSnrBandwidthHz && hz <= sampleRate / 2.0; }

}  // namespace varnock::sweep
