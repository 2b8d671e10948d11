#pragma once
// The text output, for people and for scripts that read the summary line.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "report/Report.h"

namespace varnock::cli {

// For one received file, the window's summary line (nothing when it was not scored);
// for several, a table: a header, one row per file in the order given (a file that was
// not scored keeps its row, with dashes), and a Total row when two or more files were
// scored. Columns are aligned for a terminal. Written at the end.
class TTextReport : public TReportWriter {
 public:
  TTextReport(std::ostream& out, std::string decimalSeparator, bool oneFile);
  void Add(const TFileResult& file) override;
  void End(const TTotal& total) override;

 private:
  struct TRow {
    std::string name;
    std::optional<TScore> score;
  };
  std::ostream& out_;
  std::string separator_;
  bool oneFile_;
  std::vector<TRow> rows_;
};

}  // namespace varnock::cli
