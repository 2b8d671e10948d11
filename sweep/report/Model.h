#pragma once
// A scored sweep as the outputs show it: the printouts, each decoder's CER curve per
// channel (against the SNR, or against the number of the channel that the sweep varied)
// with its 1 % and 5 % crossings, their distance from the ideal detector and its error
// floor, what each decoder prints on noise alone, and the paired comparison of two
// decoders. Built once (Summary.h, Limits.h); the terminal, CSV, JSON and HTML outputs
// only write it out.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "folder/Manifest.h"
#include "ideal/ClosedForms.h"
#include "report/Printouts.h"
#include "report/Statistics.h"

namespace varnock::sweep::report {

// The CER levels whose crossings are reported.
inline constexpr double kCrossingLevels[] = {0.01, 0.05};

// The axis a channel's curves run along when it is not the SNR: a number of the
// channel's form (make's --axis), at one SNR for the whole curve.
struct TCurveAxis {
  std::string parameter;        // "LEVEL_DB"
  std::string unit;             // "dB"
  std::string label;            // the horizontal axis's title: the form's meaning of it and the unit
  std::optional<double> snrDb;  // the curve's SNR; nothing when clean
};

// The printouts of one decoder on one channel at one SNR (or clean), or at one value of
// the channel's axis, pooled.
struct TPoint {
  std::optional<double> snrDb;  // nothing for the clean recordings
  std::optional<double> axisValue;  // on a channel with an axis: where on it
  std::size_t recordings = 0;   // printouts scored
  std::size_t notScored = 0;    // failed, missing or unreadable: left out
  TPooled pooled;
  std::size_t extra = 0;        // printed characters that stand for no sent one, summed

  // Extra printed characters per character sent, pooled as the CER is.
  double ExtraPerSent() const {
    return pooled.counts.chars == 0 ? 0.0 : static_cast<double>(extra) / static_cast<double>(pooled.counts.chars);
  }
  // Where the point lies on its curve: the axis value, else the SNR; nothing when clean.
  std::optional<double> X() const { return axisValue ? axisValue : snrDb; }
};

// How far a decoder's crossing lies from the ideal detector's at the same CER, in dB of
// SNR or in the unit of the curve's axis (positive: the decoder needs an easier
// condition, a higher SNR or, along a rising axis, a lower value). A curve that never
// reaches the level within the points measured gives a lower bound, one below it at
// every point an upper bound.
struct TDistance {
  enum class TKind { None, Exact, AtLeast, AtMost };
  TKind kind = TKind::None;
  double db = 0;  // in the axis's unit along an axis
};

struct TCurve {
  std::size_t decoder = 0;
  std::string channel;
  std::vector<TPoint> points;  // increasing SNR, the clean point last; or increasing axis value
  std::optional<TCurveAxis> axis;  // the channel's, when it is not the SNR
  // How the CER goes as x grows: falling along the SNR; along an axis, as the decoders
  // together show it at its two ends (Summarise), the same for every curve of a channel.
  TDirection direction = TDirection::Falling;
  TCrossing crossings[std::size(kCrossingLevels)];
  // From the closed form for white noise (awgn channels), and from the measured `ideal`
  // decoder's crossing on the same channel, where there is one.
  TDistance fromClosedForm[std::size(kCrossingLevels)];
  TDistance fromIdeal[std::size(kCrossingLevels)];
  // The error floor: the point where the curve is easiest (the highest SNR measured that
  // is not clean; along an axis, its easy end by `direction`), among those scored.
  std::optional<std::size_t> floor;

  // The unit of x: "dB" along the SNR.
  std::string Unit() const { return axis ? axis->unit : "dB"; }
};

// Which limit a curve's distances are measured from.
enum class TLimitSource {
  None,           // no closed form holds and the ideal decoder was not run
  ClosedForm,     // white noise along the SNR
  IdealMeasured,  // the built-in ideal detector run on the same recordings
};

// The closed form the report draws for a channel, if one holds.
enum class TLimitForm {
  None,          // no closed form: a fast-fading or late second path, or unknown settings
  WhiteNoise,    // awgn: non-coherent (and coherent) binary FSK
  SlowRayleigh,  // a Watterson channel slow and short enough (ideal::SlowFadingFit)
};

// What a channel's recordings share that the limits need.
struct TChannelLimit {
  std::string channel;
  TLimitForm form = TLimitForm::None;
  std::optional<double> baud;            // when every recording has the same
  std::optional<double> bandwidthHz;     // the SNR's reference bandwidth, likewise
  std::optional<double> ebN0MinusSnrDb;  // 10 log10(bandwidth / baud), when both are known
  std::optional<ideal::TFadingFit> fading;  // for a Watterson channel with known settings
  // The closed form's SNR at each crossing level (white noise only).
  std::optional<double> crossingDb[std::size(kCrossingLevels)];

  double EbN0Db(double snrDb) const { return snrDb + ebN0MinusSnrDb.value_or(0); }
};

// What one decoder printed on the noise channel (no signal), at one noise level or all.
struct TNoisePrinting {
  std::optional<double> snrDb;  // the level: the SNR the noise was set for; nothing for all
  std::size_t recordings = 0;   // printouts scored
  std::size_t notScored = 0;
  double seconds = 0;           // of noise, over the scored printouts
  std::size_t printed = 0;      // characters printed (all of them extra)

  double PerMinute() const { return seconds > 0 ? static_cast<double>(printed) * 60 / seconds : 0.0; }
};

struct TFalsePrinting {
  std::size_t decoder = 0;
  std::vector<TNoisePrinting> levels;  // increasing noise level (SNR)
  TNoisePrinting all;
};

// Decoder A against B at one channel and SNR (or axis value), over the recordings both
// printed.
struct TPairedRow {
  std::string channel;
  std::optional<double> snrDb;
  TPairedResult result;
  std::optional<TAxisPoint> axis;  // on a channel with an axis: where on it
};

// The paired test of two decoders (the report's --compare): a row per channel and SNR or
// axis value.
struct TPairedTest {
  std::size_t a = 0, b = 0;  // decoder indices
  TBootstrapSettings bootstrap;
  std::vector<TPairedRow> rows;  // by channel, then as the curves
};

struct TReport {
  std::filesystem::path dir;
  std::vector<TRecording> recordings;
  std::vector<std::string> decoders;
  std::vector<std::string> channels;  // in the manifest's order
  std::vector<TPrintout> printouts;   // decoder by decoder, in the manifest's order
  std::vector<TCurve> curves;         // decoder by decoder, channel by channel
  std::optional<TPairedTest> paired;      // with two decoders or more
  std::optional<double> snrBandwidthHz;   // when every recording gives the same
  std::vector<TChannelLimit> limits;      // one per channel, in the channels' order
  std::optional<std::size_t> idealDecoder;  // the built-in ideal detector, if it was run
  std::vector<TFalsePrinting> falsePrinting;  // per decoder, when there are noise recordings
};

// Not-scored printouts, all decoders together.
std::size_t NotScored(const TReport& report);

// Decoder `decoder`'s printout of recording `recording`.
const TPrintout& PrintoutOf(const TReport& report, std::size_t decoder, std::size_t recording);

// The limit of `channel` (one of report.channels).
const TChannelLimit& LimitOf(const TReport& report, const std::string& channel);

// Decoder `decoder`'s curve on `channel`; nothing for a channel without one (noise alone).
const TCurve* CurveOf(const TReport& report, std::size_t decoder, const std::string& channel);

// Where the distances the tables show for `curve` come from (see FromIdeal in Format.h).
TLimitSource LimitSourceOf(const TReport& report, const TCurve& curve);

// Whether any channel's curves run along an axis other than the SNR.
bool HasAxis(const TReport& report);

}  // namespace varnock::sweep::report
