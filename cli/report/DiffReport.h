#pragma once
// --diff: the expected text with the errors of each received file marked.

#include <ostream>

#include "report/Report.h"

namespace varnock::cli {

// For each scored file, "--- NAME: N errors (G garbled, M missed), X extra, W in the
// wrong shift", the expected text with its marks and an empty line. Plain marks:
// [R>T] garbled, {R} missed, <xy> extra, ~R~ wrong shift (see --help); with `color`,
// ANSI colours instead. Missed and wrong-shift runs go on across spaces, not across line
// ends. Written as the files come; the text report follows it at the end.
class TDiffReport : public TReportWriter {
 public:
  TDiffReport(std::ostream& out, bool color) : out_(out), color_(color) {}
  bool NeedsComparison() const override { return true; }
  void Add(const TFileResult& file) override;
  void End(const TTotal&) override {}

 private:
  std::ostream& out_;
  bool color_;
};

}  // namespace varnock::cli
