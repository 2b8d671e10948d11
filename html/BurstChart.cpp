/*
 * Draws a bar chart of how long runs of errors are, as one SVG string. The input is indexed by run
 * length and holds the number of runs of that length; index 0 is not read. Bars reduces it to at
 * most sixteen labelled counts, and BurstChartSvg scales them to the highest count and places them
 * from left to right.
 */
#include "BurstChart.h"

#include <algorithm>
#include <numeric>

namespace varnock::html {
namespace {

constexpr std::size_t kSingleBars = 15;  // lengths with a bar of their own
constexpr int kBarWidth = 26, kGap = 8, kLeft = 36, kTop = 22, kPlot = 120, kBottom = 40;

struct Bar {
  std::string label;  // length, or "16+"
  std::size_t count;
};

std::vector<Bar> Bars(const std::vector<std::size_t>& lengths) {
  std::vector<Bar> bars;
  const std::size_t longest = lengths.empty() ? 0 : lengths.size() - 1;
  // A length that no run has still gets its bar entry, so the labels go up without gaps.
  for (std::size_t l = 1; l <= std::min(longest, kSingleBars); ++l)
    bars.push_back({std::to_string(l), lengths[l]});
  // With runs of up to 20 errors, lengths 16 to 20 are added up into the one bar "16+".
  if (longest > kSingleBars)
    bars.push_back({std::to_string(kSingleBars + 1) + "+",
                    std::accumulate(lengths.begin() + kSingleBars + 1, lengths.end(),
                                    std::size_t{0})});
  return bars;
}

}  // namespace

std::string BurstChartSvg(const std::vector<std::size_t>& burstLengths) {
  const std::vector<Bar> bars = Bars(burstLengths);
  std::size_t most = 0;
  for (const Bar& b : bars) most = std::max(most, b.count);
  // No runs means no chart but an empty string. This also keeps the division by most below from
  // dividing by zero.
  if (most == 0) return {};

  // One bar needs only 36 + 34 + 8 = 78 units, so the minimum width of 150 holds for up to three
  // bars.
  const int n = static_cast<int>(bars.size());
  // Wide enough for the caption under a single bar.
  const int width = std::max(kLeft + n * (kBarWidth + kGap) + kGap, 150);
  const int height = kTop + kPlot + kBottom;
  // In SVG y grows downwards, so bars stand on base and their tops are at base - h.
  const int base = kTop + kPlot;
  const auto num = [](auto v) { return std::to_string(v); };

  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + num(width) +
                    "\" height=\"" + num(height) + "\" viewBox=\"0 0 " + num(width) + " " +
                    num(height) +
                    "\" role=\"img\" aria-label=\"Error bursts by length\" class=\"chart\">"
                    "<title>Error bursts by length</title>";
  // Axes, the highest count on the vertical one.
  svg += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(kTop) + "\" x2=\"" + num(kLeft) +
         "\" y2=\"" + num(base) + "\" stroke=\"#444\"/>";
  svg += "<line x1=\"" + num(kLeft) + "\" y1=\"" + num(base) + "\" x2=\"" + num(width) +
         "\" y2=\"" + num(base) + "\" stroke=\"#444\"/>";
  svg += "<text x=\"" + num(kLeft - 4) + "\" y=\"" + num(kTop + 4) +
         "\" text-anchor=\"end\">" + num(most) + "</text>";
  svg += "<text x=\"" + num(kLeft - 4) + "\" y=\"" + num(base) +
         "\" text-anchor=\"end\">0</text>";
  for (int k = 0; k < n; ++k) {
    const Bar& bar = bars[static_cast<std::size_t>(k)];
    const int x = kLeft + kGap + k * (kBarWidth + kGap);
    // Adding half of most rounds to the nearest unit: with most 7, a count of 4 gives (480 + 3) /
    // 7 = 69, where plain division gives 68. The highest bar fills kPlot exactly.
    const int h = static_cast<int>((bar.count * static_cast<std::size_t>(kPlot) + most / 2) / most);
    const int centre = x + kBarWidth / 2;
    // A length without runs gets no bar or number, but keeps its place and its label under the
    // axis.
    if (bar.count > 0) {
      svg += "<rect x=\"" + num(x) + "\" y=\"" + num(base - h) + "\" width=\"" + num(kBarWidth) +
             "\" height=\"" + num(h) + "\" fill=\"#5567a8\"><title>" + num(bar.count) +
             (bar.count == 1 ? " run" : " runs") + " of " + bar.label +
             (bar.label == "1" ? " error" : " errors") + "</title></rect>";
      svg += "<text x=\"" + num(centre) + "\" y=\"" + num(base - h - 4) +
             "\" text-anchor=\"middle\">" + num(bar.count) + "</text>";
    }
    svg += "<text x=\"" + num(centre) + "\" y=\"" + num(base + 16) +
           "\" text-anchor=\"middle\">" + bar.label + "</text>";
  }
  // The caption is centred between the vertical axis and the right edge, not on the whole picture.
  svg += "<text x=\"" + num(kLeft + (width - kLeft) / 2) + "\" y=\"" + num(height - 6) +
         "\" text-anchor=\"middle\">errors in a row</text>";
  svg += "</svg>";
  return svg;
}

}  // namespace varnock::html
