// The receiver's IF filter: a band-pass (signal/BandPass.h) on the signal and the noise,
// centred midway between the tones the receiver is tuned to. An offset is the sender's
// mistuning, so the filter stays where the tones were set and the offset signal moves
// towards its skirt, as on the air.

#include <stdexcept>

#include "common/Number.h"
#include "signal/BandPass.h"
#include "signal/Channel.h"
#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

// Turns one width in Hz into a band-pass over the recording's real samples. The settings object
// stays immutable: Check tests the width against a signal, and Start builds a run with its own
// filter for one recording. Start and the factories below test nothing, so Check has to come
// first.
constexpr double kMinWidthHz = 50;

double CentreHz(const TSignalSettings& signal) { return (signal.markHz + signal.spaceHz) / 2; }

class TIfFilterRun final : public TImpairmentRun {
 public:
  TIfFilterRun(double lowHz, double highHz, int sampleRate) : filter_(lowHz, highHz, sampleRate) {}
  // Filters in place rather than adding, so it also shapes what earlier links of the chain put in
  // the samples; noise added by a later link's Noise passes unfiltered.
  void Noise(double* samples, std::size_t count) override { filter_.Filter(samples, count); }

 private:
  TBandPass filter_;
};

// ClosedForm is not overridden, so the base's None applies after this filter.
class TIfFilter final : public TImpairment {
 public:
  explicit TIfFilter(double widthHz) : widthHz_(widthHz) {}

  std::string_view Model() const override { return "if_filter"; }
  void Describe(TFieldWriter& out) const override {
    out.Number("width_hz", widthHz_);
    out.Text("filter_is",
             "8-pole Butterworth band-pass, -3 dB at the centre +- width_hz / 2, centred midway between mark_hz and "
             "space_hz (not following offset_hz)");
  }
  void Check(const TSignalSettings& signal) const override {
    // Negated so that a NaN width is refused too.
    if (!(widthHz_ >= kMinWidthHz)) throw std::invalid_argument("the IF filter's width must be at least 50 Hz");
    const double centre = CentreHz(signal), rate = signal.keying.sampleRate;
    // Tones of 2125 and 2295 Hz give a centre of 2210: at 8000 samples/s a width of 2400 spans
    // 1010 to 3410 and passes, while 4000 would reach 4210, above 4000, and throws.
    if (!(centre - widthHz_ / 2 > 0 && centre + widthHz_ / 2 < rate / 2))
      throw std::invalid_argument("the IF filter's band, " + ShortNumber(centre) + " +- " + ShortNumber(widthHz_ / 2) +
                                  " Hz, must lie between 0 Hz and half the sample rate (" + ShortNumber(rate / 2) +
                                  " Hz)");
  }

  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    const double centre = CentreHz(start.signal);
    return std::make_unique<TIfFilterRun>(centre - widthHz_ / 2, centre + widthHz_ / 2, start.signal.keying.sampleRate);
  }

 private:
  double widthHz_;
};

std::shared_ptr<const TImpairment> Make(const std::vector<double>& p) { return std::make_shared<TIfFilter>(p.at(0)); }

std::shared_ptr<const TImpairment> Read(const TFieldReader& fields) {
  // A missing width becomes 0, which Check then refuses.
  return std::make_shared<TIfFilter>(fields.Number("width_hz").value_or(0));
}

}  // namespace

TImpairmentKind IfFilterKind() {
  TImpairmentKind kind;
  kind.model = "if_filter";
  kind.help =
      "if250, if500, if1200, if2400: the receiver's IF filter of that width, 8-pole Butterworth, centred between the "
      "tones as set; if:WIDTH_HZ";
  // Built unchecked: whether a preset fits depends on the signal.
  for (const int width : {250, 500, 1200, 2400})
    kind.presets.push_back({"if" + std::to_string(width), {Make({static_cast<double>(width)})}});
  kind.form = "if";
  kind.parameters = {{"WIDTH_HZ", "Hz", "-3 dB width of the receiver's IF filter"}};
  kind.make = Make;
  kind.read = Read;
  return kind;
}

}  // namespace varnock::sweep
