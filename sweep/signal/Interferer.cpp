// A second RTTY station beside ours, as in a contest: ITA2 FSK at its own centre offset and
// level, keyed from a start of its own (so neither its characters nor its bits line up with
// ours), with its own bit rate, shift and stop bits when given, and on request faded on a
// Rayleigh path of its own. It sends a text of the suite, repeated, from the first sample
// to the last.

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string>

#include "common/Number.h"
#include "signal/Channel.h"
#include "signal/Ita2Sender.h"
#include "signal/Ranges.h"
#include "signal/Recording.h"
#include "signal/SuiteTexts.h"

namespace varnock::sweep {
namespace {

// What it sends when nothing says otherwise: the impairment cannot see our text, so one
// fixed text; a QSO's calls, reports and figures key both tones as ours do.
constexpr const char* kDefaultText = "qso.txt";
constexpr double kMinLevelDb = -10;
constexpr double kMaxLevelDb = 30;
constexpr double kMaxSpreadHz = 100;

// Its settings; a zero of the last four is "as ours" (no fading for the spread).
struct TInterference {
  double offsetHz = 0;
  double levelDb = 0;
  double baud = 0;
  double shiftHz = 0;
  double stopBits = 0;
  double spreadHz = 0;
  std::string text = kDefaultText;
};

TKeying Keying(const TInterference& q, const TKeying& ours) {
  TKeying keying = ours;
  if (q.baud > 0)
    // 45.45 is the name of the 22 ms bit, as make's --baud takes it; else to a millionth.
    keying.baud = q.baud == 45.45 ? MakeRational(500, 11)
                                  : MakeRational(static_cast<std::uint64_t>(std::llround(q.baud * 1e6)), 1000000);
  if (q.stopBits > 0) keying.stopHalfBits = static_cast<int>(std::lround(2 * q.stopBits));
  return keying;
}

// Its mark and space: its shift about our centre (the tones a receiver is tuned to) plus
// the offset, its mark on the side of ours.
struct TTones {
  double markHz, spaceHz;
};
TTones Tones(const TInterference& q, const TSignalSettings& signal) {
  const double mark = signal.SentMarkHz(), space = signal.SentSpaceHz();
  const double centre = (mark + space) / 2 + q.offsetHz;
  const double half = (q.shiftHz > 0 ? q.shiftHz : std::abs(space - mark)) / 2;
  return mark < space ? TTones{centre - half, centre + half} : TTones{centre + half, centre - half};
}

// Its text's codes, repeated and cut to `characters`.
std::vector<std::uint8_t> Codes(const std::string& text, bool unshiftOnSpace, std::size_t characters) {
  // The suite's texts are ASCII: the sender takes their bytes as they are.
  const std::string_view bytes = SuiteFile(text).value();
  // Sent whole, so the shifts stay right across the joins.
  const std::size_t copies = characters / SendText(bytes, {unshiftOnSpace}).size() + 1;
  std::string repeated;
  for (std::size_t i = 0; i < copies; ++i) repeated += bytes;
  std::vector<std::uint8_t> codes = SendText(repeated, {unshiftOnSpace});
  codes.resize(characters);
  return codes;
}

class TInterfererRun final : public TImpairmentRun {
 public:
  TInterfererRun(const TInterference& q, const TImpairmentStart& start)
      : modulator_(Modulator(q, start)),
        amplitude_(std::sqrt(PowerRatioFromDb(q.levelDb))) {
    if (q.spreadHz > 0)
      fading_.emplace(q.spreadHz, start.sending.keying.sampleRate, 1.0, start.Stream("fading"));
  }

  void Complex(TComplex* signal, std::size_t count) override {
    if (tone_.size() < count) {
      tone_.resize(count);
      gain_.resize(count);
    }
    modulator_.Generate(tone_.data(), count);
    if (fading_) {
      fading_->Generate(gain_.data(), count);
      for (std::size_t i = 0; i < count; ++i) {
        const TComplex g = gain_[i];
        const TCosSin c = tone_[i];
        signal[i].re += amplitude_ * (g.re * c.cos - g.im * c.sin);
        signal[i].im += amplitude_ * (g.re * c.sin + g.im * c.cos);
      }
      return;
    }
    for (std::size_t i = 0; i < count; ++i) {
      signal[i].re += amplitude_ * tone_[i].cos;
      signal[i].im += amplitude_ * tone_[i].sin;
    }
  }

 private:
  // Keyed from a random time within its first character (mark before it), so both its
  // character and its bit edges fall anywhere against ours; long enough to reach past
  // our last sample.
  static TFskModulator Modulator(const TInterference& q, const TImpairmentStart& start) {
    const TKeying keying = Keying(q, start.sending.keying);
    const double characterUnits = (12 + keying.stopHalfBits) / 2.0 / keying.baud.Value() * keying.sampleRate *
                                  kTimeUnitsPerSample;
    TXoshiro256 stream = start.Stream("start");
    const auto delay = static_cast<std::uint64_t>(stream.Uniform() * characterUnits);
    const double ourSamples = static_cast<double>(start.sending.Modulator().SampleCount());
    const auto characters = static_cast<std::size_t>(ourSamples * kTimeUnitsPerSample / characterUnits) + 2;
    const TTones tones = Tones(q, start.signal);
    return TFskModulator(HalfBitLevels(Codes(q.text, start.signal.unshiftOnSpace, characters), keying.stopHalfBits),
                         keying, tones.markHz, tones.spaceHz, delay);
  }

  TFskModulator modulator_;
  double amplitude_;  // relative to ours, which is 1 here
  std::optional<TFadingPath> fading_;
  std::vector<TCosSin> tone_;
  std::vector<TComplex> gain_;
};

class TInterferer final : public TImpairment {
 public:
  explicit TInterferer(TInterference q) : q_(std::move(q)) {}

  std::string_view Model() const override { return "qrm"; }
  // The last four only when given: absent is "as ours", no fading.
  void Describe(TFieldWriter& out) const override {
    out.Text("text", q_.text);
    out.Number("offset_hz", q_.offsetHz);
    out.Number("level_db", q_.levelDb);
    if (q_.baud != 0) out.Number("baud", q_.baud);
    if (q_.shiftHz != 0) out.Number("shift_hz", q_.shiftHz);
    if (q_.stopBits != 0) out.Number("stop_bits", q_.stopBits);
    if (q_.spreadHz != 0) out.Number("doppler_spread_hz", q_.spreadHz);
  }
  void Check(const TSignalSettings& signal) const override {
    if (!SuiteFile(q_.text)) throw std::invalid_argument("the interferer's text " + q_.text + " is not one of the suite's");
    if (!(q_.levelDb >= kMinLevelDb && q_.levelDb <= kMaxLevelDb))
      throw std::invalid_argument("the interferer's level must be -10 to +30 dB relative to the signal");
    // Given to a millionth of a baud; refused above a quarter of the rate before it is made a fraction.
    if (!(q_.baud == 0 || q_.baud >= 1e-6))
      throw std::invalid_argument("the interferer's bit rate must be positive (0: the signal's)");
    if (q_.baud * kSamplesPerBit > signal.keying.sampleRate)
      throw std::invalid_argument("the interferer's bit rate must be at most a quarter of the sample rate");
    if (!(q_.shiftHz >= 0)) throw std::invalid_argument("the interferer's shift must be positive (0: the signal's)");
    if (!(q_.stopBits == 0 || q_.stopBits == 1 || q_.stopBits == 1.5 || q_.stopBits == 2))
      throw std::invalid_argument("the interferer's stop bits must be 1, 1.5 or 2 (0: the signal's)");
    if (!(q_.spreadHz >= 0 && q_.spreadHz <= kMaxSpreadHz))
      throw std::invalid_argument("the interferer's Doppler spread must be 0 (no fading) to 100 Hz");
    const TKeying keying = Keying(q_, signal.keying);
    if (!FitsTheTimeAxis(keying))
      throw std::invalid_argument("the interferer's bit rate's fraction has too many digits for this sample rate");
    const TTones tones = Tones(q_, signal);
    if (!(std::isfinite(q_.offsetHz) && ToneFits(tones.markHz, keying.sampleRate) &&
          ToneFits(tones.spaceHz, keying.sampleRate)))
      throw std::invalid_argument("the interferer's tones (" + ShortNumber(tones.markHz) + " and " +
                                  ShortNumber(tones.spaceHz) +
                                  " Hz with its offset) must lie between 0 Hz and half the sample rate");
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    return std::make_unique<TInterfererRun>(q_, start);
  }

 private:
  TInterference q_;
};

std::shared_ptr<const TImpairment> MakeShort(const std::vector<double>& p) {
  return std::make_shared<TInterferer>(TInterference{p.at(0), p.at(1)});
}

std::shared_ptr<const TImpairment> MakeFull(const std::vector<double>& p) {
  return std::make_shared<TInterferer>(TInterference{p.at(0), p.at(1), p.at(2), p.at(3), p.at(4), p.at(5)});
}

std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  TInterference q;
  q.text = fields.Text("text").value_or(kDefaultText);
  q.offsetHz = fields.Number("offset_hz").value_or(0);
  q.levelDb = fields.Number("level_db").value_or(0);
  q.baud = fields.Number("baud").value_or(0);
  q.shiftHz = fields.Number("shift_hz").value_or(0);
  q.stopBits = fields.Number("stop_bits").value_or(0);
  q.spreadHz = fields.Number("doppler_spread_hz").value_or(0);
  return std::make_shared<TInterferer>(std::move(q));
}

}  // namespace

// Two kinds of one model: the short form, with the presets, and the full one.
TImpairmentKind InterfererKind() {
  TImpairmentKind kind;
  kind.model = "qrm";
  kind.help =
      "qrm170 (+170 Hz, 0 dB), qrm250 (+250 Hz, +10 dB), qrm500 (+500 Hz, +20 dB): a second RTTY signal "
      "sending qso.txt at that offset from our centre and level relative to ours, otherwise as ours; "
      "qrm:OFFSET_HZ:LEVEL_DB";
  kind.presets = {{"qrm170", {MakeShort({170, 0})}}, {"qrm250", {MakeShort({250, 10})}}, {"qrm500", {MakeShort({500, 20})}}};
  kind.form = "qrm";
  kind.parameters = {{"OFFSET_HZ", "Hz", "interferer's centre offset from ours"},
                     {"LEVEL_DB", "dB", "interferer's power relative to ours"}};
  kind.make = MakeShort;
  kind.read = Read;
  return kind;
}

TImpairmentKind InterfererFullKind() {
  TImpairmentKind kind = InterfererKind();
  kind.help =
      "qrm-full:OFFSET_HZ:LEVEL_DB:BAUD:SHIFT_HZ:STOP_BITS:SPREAD_HZ: the same with its own bit rate, shift and stop "
      "bits (0: as ours) and Rayleigh fading of that Doppler spread (0: none)";
  kind.presets.clear();
  kind.form = "qrm-full";
  kind.parameters.push_back({"BAUD", "Bd", "interferer's bit rate (0: ours)"});
  kind.parameters.push_back({"SHIFT_HZ", "Hz", "interferer's shift (0: ours)"});
  kind.parameters.push_back({"STOP_BITS", "bits", "interferer's stop bits (0: ours)"});
  kind.parameters.push_back({"SPREAD_HZ", "Hz", "interferer's Doppler spread, as 2 sigma (0: no fading)"});
  kind.make = MakeFull;
  return kind;
}

}  // namespace varnock::sweep
