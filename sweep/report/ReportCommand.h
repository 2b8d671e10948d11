#pragma once
// `varnock-sweep report`: every printout of a sweep folder scored against its recording's
// text, with CER curves, crossings and a paired comparison, on the terminal and as CSV,
// JSON and a page (docs/sweep-report.md).

#include <CLI/CLI.hpp>

#include <ostream>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace varnock::sweep::report {

// Exit statuses of a report.
enum class TReportStatus {
  Ok = 0,           // every recording has a scored printout from every decoder
  BadUsage = 2,     // a bad option, a folder or text that cannot be used, an output not written
  NotAllScored = 3  // some printouts failed, are missing or unreadable (everything else written)
};

struct TReportOptions {
  std::string dir;
  std::string html, csv, json;  // files to write; empty: none
  std::vector<std::string> compare;  // {"A,B"} or {"A", "B"}; empty: the first two decoders
  unsigned jobs = 0;            // printouts scored at once; 0: one per CPU
  // The decoders to report, in this order; empty: every folder of DIR with printouts or
  // decode records, by name. `all` gives the ones it ran.
  std::vector<std::string> decoders;
};

// Puts --html, --csv, --json and --compare on a (sub)command, for `all` to offer too.
void AddReportOptions(CLI::App& command, TReportOptions& options);

// Adds the `report` subcommand; its callback ends the program's parse with
// CLI::RuntimeError(status) unless the status is 0.
void AddReportCommand(CLI::App& app);

// Runs the report: the tables to `out`, messages to `err`.
TReportStatus RunReport(const TReportOptions& options, std::ostream& out, std::ostream& err);

// Refuses (platform::TUsageError) --html, --csv and --json where the report would replace a file
// of the sweep folder options.dir, a file that is no earlier report of its kind, or one
// another. `report` checks before scoring; `all` before it makes anything.
void CheckReportOutputs(const TReportOptions& options, const std::vector<std::string>& decoders);

// The decoders of --compare as the indices of two different decoders among `decoders`:
// {"A,B"}, read at whichever comma splits it into two of them (a name may hold a comma), or
// {"A", "B"}, each a whole name. Throws platform::TUsageError otherwise, and where A,B
// splits into two decoders at more than one comma.
std::pair<std::size_t, std::size_t> ParseCompare(const std::vector<std::string>& given,
                                                 const std::vector<std::string>& decoders);

// How the report computes what it shows, for the help of the commands that write one.
std::string ReportHelpFooter();

}  // namespace varnock::sweep::report
