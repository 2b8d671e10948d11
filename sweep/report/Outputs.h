#pragma once
// The report's outputs, each written from the same TReport: the terminal's tables, the
// CSV of the printouts, the JSON of everything, and the page (docs/sweep-report.md).

#include <ostream>
#include <string>

#include "report/Summary.h"

namespace varnock::sweep::report {

// The printouts' table, the curves, the crossings and the comparison, as plain text.
void WriteTerminal(const TReport& report, std::ostream& out);

// One header row and one row per printout.
std::string CsvText(const TReport& report);

// The printouts, curves with crossings, and the comparison, as one JSON document.
std::string JsonText(const TReport& report);

// A page that needs nothing else: a chart per channel, then the tables.
std::string HtmlPage(const TReport& report);

}  // namespace varnock::sweep::report
