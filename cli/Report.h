#pragma once
// What a run found, handed to the text or the JSON output.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "ErrorList.h"
#include "Scores.h"
#include "varnock/AlignmentStats.h"

namespace varnock::cli {

// Where the errors of a scored file are, for the outputs that show it.
struct Details {
  TAlignmentFigures figures;
  std::vector<ErrorEntry> errors;  // see ListErrors
};

struct ReceivedResult {
  std::string file;            // as given on the command line ("-": standard input)
  std::optional<Score> score;  // nothing when the file could not be read or encoded
  std::string error;           // why not, when there is no score
  std::optional<Details> details;  // with a score, when the output asks for it
};

struct Report {
  std::string expectedFile;  // as given on the command line
  std::size_t expectedChars = 0;
  std::vector<ReceivedResult> received;  // in command-line order
  std::optional<Total> total;            // see TotalOf
};

}  // namespace varnock::cli
