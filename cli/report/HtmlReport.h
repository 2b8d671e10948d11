#pragma once
// --html: one self-contained page showing where the errors are, one section per
// received file: the two texts side by side with their marks, the figures, the
// confusion table and the burst lengths. Inline CSS and SVG, no script, nothing fetched.

#include <optional>
#include <string>
#include <vector>

#include "report/Report.h"

namespace varnock::cli {

class THtmlReport : public TReportWriter {
 public:
  // Rates are written with `decimalSeparator`, as in the summary line. The page is
  // written to `path` at the end, whole or not at all (see platform::WriteReportFile).
  THtmlReport(std::string path, std::string decimalSeparator);
  bool NeedsComparison() const override { return true; }
  void Begin(const std::string& expectedName, std::size_t expectedChars) override;
  void Add(const TFileResult& file) override;
  void End(const TTotal& total) override;

  // The page as End writes it.
  std::string Page(const TTotal& total) const;

 private:
  struct TRow {
    std::string name;
    std::optional<TScore> score;
  };
  std::string path_;
  std::string separator_;
  std::string expectedName_;
  std::size_t expectedChars_ = 0;
  std::vector<TRow> rows_;
  std::vector<std::string> sections_;
};

}  // namespace varnock::cli
