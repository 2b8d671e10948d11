#pragma once
// --html: one self-contained page showing where the errors are, one section per
// received file: the two texts side by side with their marks, the figures, the
// confusion table and the burst lengths. Inline CSS and SVG, no script, nothing fetched.

#include <string>
#include <vector>

#include "Comparison.h"
#include "Report.h"

namespace varnock::cli {

class HtmlReport {
 public:
  // Rates are written with `decimalSeparator`, as in the summary line.
  explicit HtmlReport(std::string decimalSeparator);

  // Sections in the order of the report's received files, one call for each.
  void AddScored(const std::string& name, const Score& score, const Comparison& comparison);
  void AddNotScored(const std::string& name, const std::string& why);

  // The page, with an overview of all files when there are several.
  std::string Page(const Report& report) const;

 private:
  std::string separator_;
  std::vector<std::string> sections_;
};

}  // namespace varnock::cli
