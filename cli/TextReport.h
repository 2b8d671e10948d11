#pragma once
// The text output, for people and for scripts that read the summary line.

#include <ostream>
#include <string_view>

#include "Report.h"

namespace varnock::cli {

// The window's summary line for one received file, and a line end.
void WriteSummaryLine(std::ostream& out, const Score& score, std::string_view decimalSeparator);

// A table for several received files: a header, one row per file in the order given
// (a file that was not scored keeps its row, with dashes), and a Total row when
// two or more files were scored. Columns are aligned for a terminal.
void WriteTable(std::ostream& out, const Report& report, std::string_view decimalSeparator);

}  // namespace varnock::cli
