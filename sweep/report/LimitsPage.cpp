/*
 * Turns the limits already computed for a report into chart lines, caption sentences and an
 * explanatory HTML section. LimitCurves and LimitCaption both branch on the channel's form, so the
 * words and the drawn lines must be changed together. Caption pieces begin with a space because
 * they are joined to text before them. Decoder names and axis parameters are escaped before they
 * enter the markup, while the fixed prose is already HTML.
 */
#include "report/LimitsPage.h"

#include <cmath>

#include "html/Escape.h"
#include "report/Format.h"
#include "ideal/ClosedForms.h"

namespace varnock::sweep::report {

using html::Escaped;

std::vector<TChartReference> LimitCurves(const TChannelLimit& limit, double snrMin, double snrMax) {
  std::vector<TChartReference> references;
  // Written as a negation so that a NaN bound is refused as well as an empty or reversed range.
  if (limit.form == TLimitForm::None || !(snrMax > snrMin)) return references;
  // MakeLimit sets a form only once this offset is known; a limit filled in any other way must
  // keep to that, or this dereference is undefined.
  const double offset = *limit.ebN0MinusSnrDb;
  // `cer` takes Eb/N0 as a plain ratio, while the x of each sample stays the SNR in dB that the
  // chart is drawn against.
  const auto sample = [&](auto cer) {
    std::vector<std::pair<double, double>> points;
    const int steps = 400;
    // Both ends are included, which makes 401 points: from -10 to 10 dB they lie 0.05 dB apart.
    for (int i = 0; i <= steps; ++i) {
      const double snr = snrMin + (snrMax - snrMin) * i / steps;
      // With an offset of 17 dB, an SNR of -10 dB is an Eb/N0 of 7 dB, a ratio of about 5.01. The
      // non-coherent formula then gives p = 0.041 and a CER of about 0.19.
      points.emplace_back(snr, cer(std::pow(10, (snr + offset) / 10)));
    }
    return points;
  };
  using namespace ideal;
  if (limit.form == TLimitForm::WhiteNoise) {
    // The last string is the line's dash pattern, empty for a solid line. LimitCaption calls these
    // lines solid, dotted and dashed.
    references.push_back({"non-coherent limit", sample([](double e) { return CerFromBer(NoncoherentBer(e)); }), ""});
    references.push_back({"coherent limit", sample([](double e) { return CerFromBer(CoherentBer(e)); }), "2 3"});
  } else {
    // Only SlowRayleigh gets here, since None has returned above; a form added to the enum would
    // be drawn as this one until it has its own branch.
    references.push_back(
        {"slow Rayleigh (approx.)", sample([](double e) { return SlowRayleighNoncoherentCer(e); }), "7 3"});
  }
  return references;
}

std::string LimitCaption(const TReport& report, const TChannelLimit& limit) {
  // Empty when the ideal decoder was not run, so every branch can append it without asking again.
  const std::string ideal =
      report.idealDecoder ? " The decoder <code>" + Escaped(report.decoders[*report.idealDecoder]) +
                                "</code> is the ideal non-coherent detector, measured on these recordings."
                          : "";
  switch (limit.form) {
    case TLimitForm::WhiteNoise:
      return " Thin lines: the closed forms for an ideal detector of this signal on white noise, non-coherent "
             "(solid) and coherent (dotted); see below." + ideal;
    case TLimitForm::SlowRayleigh:
      return " Thin dashed line: non-coherent detection under slow flat Rayleigh fading, an approximation on this "
             "two-path channel (see below)." + ideal;
    // Leaves the switch for the two texts below, which tell apart the reasons for having no curve.
    case TLimitForm::None: break;
  }
  // MakeLimit keeps the fading fit even where it sets no form, and its presence selects this text
  // over the one about the bit rate and bandwidth.
  if (limit.fading)
    return " No closed form holds here (the fading moves within a character or the second path is late by "
           "more than a tenth of a bit): only a measured ideal detector shows the limit." + ideal;
  return " No closed form drawn: the recordings do not give the bit rate and the SNR's bandwidth alike." + ideal;
}

std::string AxisCaption(const TReport& report, const TCurveAxis& axis) {
  // An axis without an SNR gives the word "clean" and no unit.
  std::string caption = " All at SNR " + (axis.snrDb ? Escaped(ShortNumber(*axis.snrDb)) + " dB" : "clean") +
                        "; no closed form holds along " + Escaped(axis.parameter) + ".";
  if (report.idealDecoder)
    return caption + " The limit is the line of <code>" + Escaped(report.decoders[*report.idealDecoder]) +
           "</code>, the ideal non-coherent detector measured on these recordings.";
  return caption + " The ideal decoder was not run: no limit is drawn.";
}

void LimitsSection(const TReport& report, std::string& page) {
  bool any = false;
  // A fading fit counts even when no curve is drawn, because the caption then cites the conditions
  // that this section explains.
  for (const TChannelLimit& limit : report.limits) any = any || limit.form != TLimitForm::None || limit.fading;
  if (!any && !report.idealDecoder) return;
  page += "<h2>The ideal detector</h2>\n<div class=\"method\">\n";
  // The correlation threshold is inserted from its constant, but the other figures are plain text
  // and must be edited by hand if the rules behind them change. The 0.06 is |sin(3.74&pi;) /
  // (3.74&pi;)|, about 0.73 / 11.75. For the CER formula, p = 0.01 gives 1 - 0.99^5, about 4.9 %.
  page +=
      "<p>The limits are those of an ideal detector of this very signal: it knows the tones, the bit rate and "
      "where every bit lies (the recordings' exact timing), and decides each data bit by comparing the energy "
      "at the mark and space tones over exactly that bit, without knowing their phase (non-coherent). "
      "Knowing the timing it needs no start or stop bit, so a character is right when its five data bits "
      "are: CER = 1 &minus; (1 &minus; p)<sup>5</sup> for a bit error probability p, the bits independent. "
      "Eb/N0 = SNR + 10&nbsp;log<sub>10</sub>(B / baud), B the SNR's reference bandwidth: the SNR is the "
      "signal's power over the noise in B, and a bit carries the power for 1/baud seconds.</p>\n"
      "<ul>\n<li>White noise (awgn): non-coherent binary FSK, p = &frac12; exp(&minus;Eb / 2N<sub>0</sub>), "
      "solid; coherent FSK (the phase known too), p = Q(&radic;(Eb/N<sub>0</sub>)), dotted, for comparison: "
      "about 1 dB better, and no receiver of this signal can count on the phase. Both assume orthogonal "
      "tones; 170 Hz at 45.45 baud is 3.74 times the bit rate, so the tones correlate slightly over a bit "
      "(|&rho;| = 0.06), which puts the exact non-coherent figure 1 to 4 % above the closed form at these "
      "rates, under 0.05 dB.</li>\n"
      "<li>Slow flat Rayleigh fading: per bit p = 1 / (2 + mean Eb/N<sub>0</sub>). With the fading constant "
      "over a character, a character's bit errors come together, and its CER is the mean over the fading, "
      "1 &minus; &Sigma;<sub>k=0..5</sub> C(5,k) (&minus;&frac12;)<sup>k</sup> / (1 + k&middot;mean "
      "Eb/N<sub>0</sub>/2), dashed; lower than 1 &minus; (1 &minus; p)<sup>5</sup>. The Watterson channels "
      "have two paths, the second delayed, so they are frequency-selective: each tone still sees one "
      "Rayleigh gain of the whole mean power, but the late path spills into the next bit and the fading "
      "moves within a character. The curve is drawn only where that is small (the gain's correlation over "
      "a character at least " +
      Fixed(ideal::kMinCharacterCorrelation, 1) + ", the delay at most a tenth of a bit: at 45.45 baud good, "
      "moderate and poor) and even there is an approximation; it is not drawn for flutter, where the gain "
      "changes within a bit. There only the measured ideal detector shows the limit.</li>\n</ul>\n"
      "<p>The decoder <code>ideal</code> (<code>--decoder NAME=ideal</code>) is that detector, run on the "
      "recordings themselves, on every channel: on white noise its curve agrees with the closed form (a test "
      "of the bench checks it, and with it the SNR calibration), and on the fading channels it is the limit "
      "where no closed form holds. It has no squelch: it prints a character in every character slot of a "
      "recording, noise alone included, so its extra characters and its false printing are not a target. "
      "The count can score a little below the share of wrong characters (a wrong character that happens to "
      "fit the alignment is not counted), which shows only at high CER.</p>\n";
  // The rule arrives as plain text, hence the escaping; this line also closes the div opened with
  // the heading.
  page += "<p>" + Escaped(DistanceRuleText()) + "</p>\n</div>\n";
}

}  // namespace varnock::sweep::report
