// The CER chart: lines told apart without colour, names at the lines' ends that do not
// overlap, and the rates a log axis cannot hold (0) and the points without an SNR (clean)
// placed where a reader finds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "report/Chart.h"

namespace varnock::sweep::report {
namespace {

std::vector<std::string> All(const std::string& text, const std::string& pattern) {
  std::vector<std::string> found;
  const std::regex re(pattern);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator(); ++it)
    found.push_back((*it)[1].str());
  return found;
}

TChartPoint Point(std::optional<double> snr, double cer) { return {snr, cer, {cer / 2, cer * 2}, "tip"}; }

TEST(ReportChart, LinesDifferInMarkerAndDashAndCarryTheirNamesApart) {
  // Three decoders that end at the same point: their names must still be apart.
  std::vector<TChartSeries> series;
  for (const char* name : {"one", "two", "three"})
    series.push_back({name, {Point(-10, 0.3), Point(-5, 0.02), Point(0, 0.001)}});
  const std::string svg = CerChartSvg("Channel awgn", "SNR in dB", series);

  EXPECT_EQ(All(svg, "<polyline[^>]*stroke=\"([^\"]*)\"").size(), 3u);
  const std::vector<std::string> dashes = All(svg, "<polyline[^>]*?(stroke-dasharray=\"[^\"]*\"|/>)");
  EXPECT_EQ(std::set<std::string>(dashes.begin(), dashes.end()).size(), 3u) << svg;
  // Circle, square, triangle: three shapes, filled and open in turn.
  EXPECT_NE(svg.find("<circle"), std::string::npos);
  EXPECT_NE(svg.find("width=\"9.0\" height=\"9.0\""), std::string::npos);
  EXPECT_NE(svg.find("<polygon"), std::string::npos);
  EXPECT_NE(svg.find("fill=\"#fff\""), std::string::npos);

  const std::vector<std::string> ys = All(svg, "<text x=\"[^\"]*\" y=\"([^\"]*)\"[^>]*class=\"name\"");
  ASSERT_EQ(ys.size(), 3u);
  std::vector<double> y;
  for (const std::string& v : ys) y.push_back(std::stod(v));
  std::sort(y.begin(), y.end());
  EXPECT_GE(y[1] - y[0], 16.9);
  EXPECT_GE(y[2] - y[1], 16.9);
  EXPECT_NE(svg.find(">CER 1 %<"), std::string::npos);
}

TEST(ReportChart, ZeroSitsOnARowOfItsOwnAndCleanInAColumnOfItsOwn) {
  const std::vector<TChartSeries> series = {
      {"a", {Point(-5, 0.5), {0.0, 0, {0, 0.004}, "no errors"}, {std::nullopt, 0, {0, 0.004}, "clean"}}}};
  const std::string svg = CerChartSvg("Channel poor", "SNR in dB", series);
  EXPECT_NE(svg.find("text-anchor=\"end\">0</text>"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"middle\">clean</text>"), std::string::npos);
  // The line joins the measured SNRs only: the clean point stands alone.
  const std::vector<std::string> lines = All(svg, "<polyline points=\"([^\"]*)\"");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(std::count(lines[0].begin(), lines[0].end(), ','), 2);

  EXPECT_EQ(CerChartSvg("Channel poor", "SNR in dB", {{"a", {}}}), "");
}

TEST(ReportChart, LimitsAreThinNamedAndStopAtTheLowestDecade) {
  const std::vector<TChartSeries> series = {{"a", {Point(-10, 0.3), Point(-5, 0.02), Point(0, 0.001)}}};
  TChartOptions options;
  // Falls a decade per dB: it leaves the plot (lowest decade 0.0001, from the bars) at
  // -6 dB, between the points at -7 and -5.
  std::vector<std::pair<double, double>> steep;
  for (int snr = -10; snr <= 0; ++snr) steep.emplace_back(snr, std::pow(10.0, -(snr + 10) - 0.5) * 3.16227766);
  options.references = {{"limit", steep, ""}, {"far below", {{-10, 1e-12}, {0, 1e-14}}, "2 3"}};
  options.ebN0MinusSnrDb = 18.2;
  options.ebN0Label = "Eb/N0 in dB";
  const std::string svg = ChartSvg("Channel awgn", "SNR in dB", series, options);

  const std::vector<std::string> limits = All(svg, "<polyline class=\"limit\" points=\"([^\"]*)\"");
  ASSERT_EQ(limits.size(), 1u);
  // -10 to -7 dB, then the point where it crosses 0.0001 at -6 dB: five points.
  EXPECT_EQ(std::count(limits[0].begin(), limits[0].end(), ','), 5);
  const std::vector<std::string> xs = All(limits[0], " ([0-9.]+),[0-9.]+$");
  const std::vector<std::string> ticks = All(svg, "<text x=\"([0-9.]+)\" y=\"[0-9.]+\" text-anchor=\"middle\">-6</text>");
  ASSERT_EQ(xs.size(), 1u);
  ASSERT_EQ(ticks.size(), 1u);
  EXPECT_NEAR(std::stod(xs[0]), std::stod(ticks[0]), 0.11);
  EXPECT_NE(svg.find(">limit</text>"), std::string::npos);
  EXPECT_NE(svg.find(">far below (below the chart)</text>"), std::string::npos);
  // Eb/N0 over the plot: 8.2 at -10 dB SNR; its ticks at whole dB, 9 at SNR -9.2.
  EXPECT_NE(svg.find(">Eb/N0 in dB</text>"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"middle\">9</text>"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"middle\">18</text>"), std::string::npos);
  EXPECT_EQ(svg.find("text-anchor=\"middle\">19</text>"), std::string::npos);
}

TEST(ReportChart, ValuesAboveOneRaiseTheTopDecade) {
  // Extra characters per sent one can exceed 1: the axis then starts at the decade above.
  TChartOptions options;
  options.valueLabel = "extra per sent";
  options.levelLine = false;
  options.bars = false;
  const std::vector<TChartSeries> series = {{"junk", {{-5.0, 50, {50, 50}, ""}, {0.0, 0.02, {0.02, 0.02}, ""}}}};
  const std::string svg = ChartSvg("extra", "SNR in dB", series, options);
  EXPECT_NE(svg.find("text-anchor=\"end\">100</text>"), std::string::npos);
  EXPECT_NE(svg.find("text-anchor=\"end\">0.01</text>"), std::string::npos);
  EXPECT_EQ(svg.find("CER 1 %"), std::string::npos);
  EXPECT_NE(svg.find(">extra per sent</text>"), std::string::npos);
}

}  // namespace
}  // namespace varnock::sweep::report
