#pragma once
// The report's outputs, each written from the same TReport: the terminal's tables, the
// CSV of the printouts, the JSON of everything, and the page (docs/sweep-report.md).

#include <ostream>
#include <string>
#include <string_view>

#include "report/Model.h"

namespace varnock::sweep::report {

// What each file output holds near its start, by which a later report knows it may
// replace it: the CSV's first columns, the JSON's format key, the page's generator mark.
inline constexpr std::string_view kCsvSignature = "decoder,recording,channel,snr_db,seed,";
inline constexpr std::string_view kJsonSignature = "\"format\": \"varnock-sweep-report\"";
inline constexpr std::string_view kHtmlSignature = "<meta name=\"generator\" content=\"varnock-sweep\">";

// The printouts' table, the curves, the crossings and the comparison, as plain text.
void WriteTerminal(const TReport& report, std::ostream& out);

// One header row and one row per printout.
std::string CsvText(const TReport& report);

// The printouts, curves with crossings, and the comparison, as one JSON document.
std::string JsonText(const TReport& report);

// A page that needs nothing else: a chart per channel, then the tables.
std::string HtmlPage(const TReport& report);

}  // namespace varnock::sweep::report
