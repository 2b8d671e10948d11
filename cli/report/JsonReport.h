#pragma once
// The JSON output, for programs.

#include <ostream>

#include "report/Report.h"

namespace varnock::cli {

// One JSON document:
//   {"expected": {"file", "chars"},
//    "received": [{"file", "chars", "errors", "cer", "ber"} or {"file", "error"}, ...],
//    "total": {"files", "chars", "errors", "cer", "ber"}}
// A scored file with a comparison also has "alignment" (the figures of the alignment
// behind its count) and "errorList" (its missed and garbled characters with line and
// column). Numbers use a point whatever the locale. The rates are the stored
// single-precision values, written in the shortest form that reads back as the same
// float. Written as the files come, so a long error list is never held whole.
class TJsonReport : public TReportWriter {
 public:
  // With `withUnknown`, each scored file also has "unknownChars": its characters without a code.
  TJsonReport(std::ostream& out, bool withComparison, bool withUnknown = false);
  bool NeedsComparison() const override { return withComparison_; }
  void Begin(const std::string& expectedName, std::size_t expectedChars) override;
  void Add(const TFileResult& file) override;
  void End(const TTotal& total) override;

 private:
  std::ostream& out_;
  bool withComparison_;
  bool withUnknown_;
  std::size_t files_ = 0;
};

}  // namespace varnock::cli
