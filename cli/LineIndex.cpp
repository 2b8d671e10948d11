/*
 * Turns byte offsets into line and column by searching a list of line starts built once.
 */
#include "LineIndex.h"

#include <algorithm>

namespace varnock::cli {

LineIndex::LineIndex(std::string_view text) {
  lineStarts_.push_back(0);
  for (std::size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
    lineStarts_.push_back(i + 1);
}

TextPosition LineIndex::PositionOf(std::size_t index) const {
  // The last line starting at or before the index.
  const auto after = std::upper_bound(lineStarts_.begin(), lineStarts_.end(), index);
  const auto line = static_cast<std::size_t>(after - lineStarts_.begin());
  return {line, index - lineStarts_[line - 1] + 1};
}

}  // namespace varnock::cli
