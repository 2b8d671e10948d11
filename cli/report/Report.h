#pragma once
// The one interface every report implements: the text line or table, JSON, the marked
// text of --diff and the --html page are all told the same things in the same order.

#include <cstddef>
#include <optional>
#include <string>

#include "score/Score.h"

namespace varnock::cli {

// One received file as the reports see it.
struct TFileResult {
  std::string name;             // as given on the command line ("-": standard input)
  std::optional<TScore> score;  // nothing when the file could not be read or encoded
  std::string problem;          // why not, when there is no score
  // Where the errors are; given (with a score) when any report asked for it.
  const TComparison* comparison = nullptr;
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
