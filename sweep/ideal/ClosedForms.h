#pragma once
// What an ideal detector of the bench's signal achieves, in closed form: binary FSK of
// start-stop characters, a character right when its five data bits are. The report draws
// these beside the measured curves and measures each decoder's distance from them.
//
// Eb/N0 comes from the bench's SNR (signal power over the noise in a reference bandwidth
// B): Eb = P / baud and N0 = N_B / B, so Eb/N0 = SNR x B / baud.

#include <optional>

namespace varnock::sweep::ideal {

// Eb/N0 in dB of a signal at `snrDb` (noise in `bandwidthHz`) sent at `baud`.
double EbN0Db(double snrDb, double bandwidthHz, double baud);
// The SNR in dB that gives `ebN0Db`.
double SnrDbForEbN0(double ebN0Db, double bandwidthHz, double baud);

// Bit error probabilities of orthogonal binary FSK at Eb/N0 `ebN0` (a ratio, not dB).
// Non-coherent detection on white Gaussian noise: 1/2 exp(-Eb/2N0).
double NoncoherentBer(double ebN0);
// Coherent detection (the receiver knows each tone's phase): Q(sqrt(Eb/N0)).
double CoherentBer(double ebN0);
// Non-coherent detection under flat Rayleigh fading of mean Eb/N0 `meanEbN0`, the
// fading independent from bit to bit: 1 / (2 + mean Eb/N0).
double RayleighNoncoherentBer(double meanEbN0);

// A character is right when its five data bits are; bits independent: 1 - (1 - p)^5.
double CerFromBer(double ber);

// The CER of non-coherent detection under slow flat Rayleigh fading, the fading constant
// over a character and independent between characters: the mean over the exponentially
// distributed Eb/N0 g of 1 - (1 - 1/2 exp(-g/2))^5, which is
//   1 - sum over k = 0..5 of C(5,k) (-1/2)^k / (1 + k meanEbN0 / 2).
// Bit errors within a character come together, so this is below CerFromBer of the
// per-bit figure above.
double SlowRayleighNoncoherentCer(double meanEbN0);

// The SNR in dB at which non-coherent detection on white Gaussian noise reaches `cer`:
// the inverse of CerFromBer(NoncoherentBer(...)), for 0 < cer < 1 - 2^-5 (a bit error
// probability below one half); NaN outside.
double NoncoherentSnrDbForCer(double cer, double bandwidthHz, double baud);

// Whether SlowRayleighNoncoherentCer describes a two-path Watterson channel, and how
// closely: it holds when the fading barely moves within a character and the second path
// is late by a small part of a bit (then each tone sees one Rayleigh gain of the whole
// mean power, and the detector sees the tone of the bit sent). Both limits below.
struct TFadingFit {
  double characterCorrelation = 0;  // the gain's autocorrelation over one character
  double delayShareOfBit = 0;       // the second path's delay over the bit length
  bool holds = false;
};
inline constexpr double kMinCharacterCorrelation = 0.8;
inline constexpr double kMaxDelayShareOfBit = 0.1;
// `spreadHz` is the Doppler spread as 2 sigma of a Gaussian Doppler spectrum, so the
// gain's autocorrelation is exp(-2 pi^2 sigma^2 tau^2); `characterBits` the bits of a
// character, stop bits included (7.5 for 1.5 stop bits).
TFadingFit SlowFadingFit(double delayMs, double spreadHz, double baud, double characterBits);

}  // namespace varnock::sweep::ideal
