#pragma once
// What a run found, handed to the text or the JSON output.

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "Scores.h"

namespace varnock::cli {

struct ReceivedResult {
  std::string file;            // as given on the command line ("-": standard input)
  std::optional<Score> score;  // nothing when the file could not be read or encoded
  std::string error;           // why not, when there is no score
};

struct Report {
  std::string expectedFile;  // as given on the command line
  std::size_t expectedChars = 0;
  std::vector<ReceivedResult> received;  // in command-line order
  std::optional<Total> total;            // see TotalOf
};

}  // namespace varnock::cli
