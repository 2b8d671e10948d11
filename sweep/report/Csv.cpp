// The printouts' table as CSV: a header row, then one row per printout, fields quoted only
// where they need it (RFC 4180), lines ended by LF. Rates in the digits a float needs.

#include "report/Format.h"
#include "report/Outputs.h"

namespace varnock::sweep::report {
namespace {

std::string Field(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

}  // namespace

std::string CsvText(const TReport& report) {
  std::string csv = std::string(kCsvSignature) +
                    "chars,errors,cer,ber,extra,unknown,decode_seconds,status,extra_per_sent,extra_per_minute,"
                    "axis_parameter,axis_unit,axis_value,floor_cer,floor_cer_low,floor_cer_high\n";
  for (const TPrintout& p : report.printouts) {
    const TRecording& r = report.recordings[p.recording];
    csv += Field(report.decoders[p.decoder]) + ',' + Field(r.id) + ',' + Field(r.channel.name) + ',' +
           (r.snrDb ? ShortNumber(*r.snrDb) : "") + ',' + (r.seed ? std::to_string(*r.seed) : "") + ',';
    const bool sent = !r.NoSignal();  // noise alone has no CER
    if (p.Scored())
      csv += std::to_string(p.chars) + ',' + std::to_string(p.errors) + ',' + (sent ? ShortNumber(p.rates.cer) : "") +
             ',' + (sent ? ShortNumber(p.rates.ber) : "") + ',' + std::to_string(p.extra) + ',' +
             std::to_string(p.unknown) + ',';
    else
      csv += ",,,,,,";
    csv += (p.seconds ? ShortNumber(*p.seconds) : "") + ',' + StatusName(p.status) + ',';
    const std::optional<double> perSent = ExtraPerSent(p, r), perMinute = ExtraPerMinute(p, r);
    csv += (perSent ? ShortNumber(*perSent) : "") + ',' + (perMinute ? ShortNumber(*perMinute) : "") + ',';
    csv += r.axis ? Field(r.axis->parameter) + ',' + Field(r.axis->unit) + ',' + ShortNumber(r.axis->value) + ','
                  : ",,,";
    // The floor of the printout's decoder and channel, on every row of that curve.
    const TCurve* curve = r.NoSignal() ? nullptr : CurveOf(report, p.decoder, r.channel.name);
    if (curve && curve->floor) {
      const TPooled& floor = curve->points[*curve->floor].pooled;
      csv += ShortNumber(ComputeRates(floor.counts.chars, floor.counts.errors).cer) + ',' +
             ShortNumber(floor.cer95.low) + ',' + ShortNumber(floor.cer95.high) + '\n';
    } else {
      csv += ",,\n";
    }
  }
  return csv;
}

}  // namespace varnock::sweep::report
