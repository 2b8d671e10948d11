#pragma once
// Line and column of many characters of one text, without rescanning it for each.

#include <cstddef>
#include <string_view>
#include <vector>

#include "TextDecoding.h"

namespace varnock::cli {

class LineIndex {
 public:
  // Keeps where each line of the Windows-1252 text starts (lines end at line feeds).
  explicit LineIndex(std::string_view windows1252Text);

  // Where byte `index` of the text stands, in logarithmic time. Each byte is one
  // character of the file, so this is the position an editor shows for it.
  TextPosition PositionOf(std::size_t index) const;

 private:
  std::vector<std::size_t> lineStarts_;  // index of each line's first character
};

}  // namespace varnock::cli
