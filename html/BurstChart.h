#pragma once
// The burst-length histogram as a picture for the report page.

#include <cstddef>
#include <string>
#include <vector>

namespace varnock::html {

// An inline SVG bar chart of `burstLengths` (element L: runs of exactly L errors,
// element 0 unused, as TAlignmentFigures holds them): one bar per length from 1 to
// the longest, each with its count; past 15 the longer runs share one "16+" bar.
// Empty when there are no bursts.
std::string BurstChartSvg(const std::vector<std::size_t>& burstLengths);

}  // namespace varnock::html
