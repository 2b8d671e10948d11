#pragma once
// The figures beyond the summary line (common/FigureRows.h), drawn for the Qt window.

#include <QString>
#include <vector>

#include "common/FigureRows.h"

namespace varnock::ui {

// The rows as a two-column rich-text table, for a tooltip. A row's name wears its
// mark's colours, so the table is also the key to the marks.
QString FiguresTable(const std::vector<TFigureRow>& rows);

}  // namespace varnock::ui
