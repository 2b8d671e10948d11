#pragma once
// The one interface every report implements: the text line or table, JSON, the marked
// text of --diff and the --html page are all told the same things in the same order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "varnock/Comparison.h"

namespace varnock::cli {

// Where the errors of one received file are, for the reports that show them: the two
// texts, the alignment of their comparison and the figures read off it.
struct TAlignedTexts {
  const TText& expected;
  const TText& received;
  const TAlignment& alignment;
  const TAlignmentFigures& figures;
};

// All scored files taken together: their summed errors against the expected characters
// times the number of files, so the CER is the files' mean CER. No files give zeros.
struct TTotal {
  std::size_t files = 0;
  std::size_t chars = 0;    // expected characters times files
  std::int64_t errors = 0;  // summed over the files
  TRates rates;
};

// One received file as the reports see it.
struct TFileResult {
  std::string name;             // as given on the command line ("-": standard input)
  std::optional<TScore> score;  // nothing when the file could not be read or encoded
  std::string problem;          // why not, when there is no score
  // Where the errors are; given (with a score) when any report asked for it.
  const TAlignedTexts* comparison = nullptr;
};

class TReportWriter {
 public:
  virtual ~TReportWriter() = default;
  // Whether this report shows where the errors are (and so needs a comparison).
  virtual bool NeedsComparison() const { return false; }
  // Once, before the files: the expected file as given and its characters.
  virtual void Begin(const std::string& /*expectedName*/, std::size_t /*expectedChars*/) {}
  // Once per received file, in command-line order.
  virtual void Add(const TFileResult& file) = 0;
  // Once, after the last file.
  virtual void End(const TTotal& total) = 0;
};

}  // namespace varnock::cli
