#pragma once
// The words and numbers the report's outputs share, so the terminal, the CSV, the JSON
// and the page say the same thing the same way. Numbers always with a point.

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "report/Model.h"

namespace varnock::sweep::report {

// JSON with keys in the order written and numbers held as float: the rates are single
// precision, and a float is written with the digits a float needs (0.33333334, not
// 0.3333333432674408), as varnock-cli writes them.
using TJson = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t,
                                   std::uint64_t, float>;

// A number in the fewest digits that read back as the same float ("-12", "2.5",
// "0.0033745782"): how the CSV writes what the JSON writes.
std::string ShortNumber(double value);

// A number with `decimals` decimals: "0.41", "-3.2".
std::string Fixed(double value, int decimals);

// "-12", "2.5", or "clean".
std::string SnrText(std::optional<double> snrDb);

// A signed CER difference with four decimals: "+0.0125", "-0.0030", "0.0000".
std::string SignedRate(double value);

// The interval of such a difference, "-0.3412 to -0.2863", or "one recording" without one.
std::string SignedInterval(const std::optional<TInterval>& interval);

// "-3.2 dB", "not reached", "below -15 dB" (at or below the level at every SNR), "below
// at every point" (clean recordings only, all at or below it) or "no data"; along an axis
// in its unit ("12.5 dB", "below 30 dB": at or below even at its hard end).
std::string CrossingText(const TCrossing& crossing, const TCurve& curve);

// "minimodem better", "cannot tell", "minimodem fewer errors but more extra",
// "minimodem fewer errors but not beyond chance".
std::string VerdictText(TVerdict verdict, const TReport& report);

// Extra printed characters per sent character: "0.0843", "0", "1024.3".
std::string ExtraText(double perSent);

// "+1.8 dB", "more than +9.1 dB", "at most -2.0 dB", or "-" when there is no distance;
// in `unit` along an axis.
std::string DistanceText(const TDistance& distance, const std::string& unit = "dB");

// A place on an axis: "250 Hz", "-10 dB".
std::string AxisValueText(const TAxisPoint& at);

// Where a point lies: "-5 dB", "clean", or its axis value ("250 Hz").
std::string PointText(const TPoint& point, const TCurve& curve);

// The error floor: "0.0312 (0.0055 to 0.1573) at 10 dB", or "-" without one.
std::string FloorText(const TCurve& curve);

// "closed form", "ideal detector, measured", "none".
std::string LimitSourceText(TLimitSource source);

// How curves along an axis other than the SNR are read, in a few sentences.
std::string AxisRuleText();

// What the floor is, in one sentence.
std::string FloorRuleText();

// The verdict rule in a few sentences, for the help and the page.
std::string VerdictRuleText();

// The distance from the ideal detector that the tables show at crossing level `level`:
// from the closed form on a white-noise channel, else from the measured ideal decoder.
const TDistance& FromIdeal(const TReport& report, const TCurve& curve, std::size_t level);

// Where the distances from the ideal detector come from, in one sentence.
std::string DistanceRuleText();

// Per channel, which decoder is better where: "awgn: a better at -6 to -4 dB; b better
// at clean; cannot tell at -15 to -7 dB and 0 to 10 dB". Runs of neighbouring SNRs with
// the same verdict are written as one range.
std::string VerdictSummary(const TPairedTest& comparison, const std::string& channel, const TReport& report);

// A printout's extra characters per sent character, and per minute of its recording;
// nothing where they do not apply (not scored, nothing sent, no duration in the manifest).
std::optional<double> ExtraPerSent(const TPrintout& p, const TRecording& r);
std::optional<double> ExtraPerMinute(const TPrintout& p, const TRecording& r);

// What each decoder printed on noise alone, as the terminal and the page show it: a row per
// decoder and noise level (and "all" over several levels) under these columns; `none` stands
// in the last column where no recording was scored.
inline const std::vector<std::string> kFalsePrintingColumns = {"Decoder", "Noise",   "Recordings",
                                                              "Minutes", "Printed", "Per minute"};
std::vector<std::vector<std::string>> FalsePrintingRows(const TReport& report, const std::string& none);

// A channel's name as tables show it ("-" for a manifest that names none).
std::string ChannelName(const std::string& channel);

// How the curves, crossings and comparison are computed, in a few sentences, for the
// help and the page.
std::string MethodText();

}  // namespace varnock::sweep::report
