#pragma once
// The figures beyond the summary line, worded for the window.

#include <QLocale>
#include <QString>
#include <optional>
#include <vector>

#include <varnock/AlignmentFigures.h>
#include <varnock/Marks.h>

namespace varnock::ui {

struct TFigureRow {
  QString name;
  QString value;
  std::optional<TMarkKind> mark;  // the mark that shows these characters in the boxes
};

// One row each: what is counted and its value, rates with `locale`'s decimal separator
// as in the summary line.
std::vector<TFigureRow> FigureRows(const TAlignmentFigures& figures, const QLocale& locale);

// The rows as a two-column rich-text table, for a tooltip. A row's name wears its
// mark's colours, so the table is also the key to the marks.
QString FiguresTable(const std::vector<TFigureRow>& rows);

// The rows as plain "name: value" lines, for screen readers.
QString FiguresLines(const std::vector<TFigureRow>& rows);

}  // namespace varnock::ui
