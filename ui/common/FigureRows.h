#pragma once
// The figures beyond the summary line, worded for a window's status line tooltip.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <varnock/AlignmentFigures.h>
#include <varnock/Marks.h>

namespace varnock::ui {

struct TFigureRow {
  std::string name;               // UTF-8
  std::string value;              // UTF-8
  std::optional<TMarkKind> mark;  // the mark that shows these characters in the boxes
};

// One row each: what is counted and its value, rates with four decimals and
// `decimalSeparator` as in the summary line.
std::vector<TFigureRow> FigureRows(const TAlignmentFigures& figures, std::string_view decimalSeparator);

// The rows as plain "name: value" lines joined by "\n", for a plain tooltip and for
// screen readers.
std::string FiguresLines(const std::vector<TFigureRow>& rows);

}  // namespace varnock::ui
