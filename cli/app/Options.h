#pragma once
// The command line of varnock-cli.

#include <cstddef>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/UsageError.h"
#include "input/InputFile.h"
#include "report/Terminal.h"
#include "varnock/Text.h"
#include "varnock/TextToBaudot.h"

namespace varnock::cli {

// No arguments at all: the usage line and where to read more, not an error message.
class TNoArguments : public platform::TUsageError {
 public:
  TNoArguments();
};

struct TCliOptions {
  std::string expected;               // file name, "-" for standard input
  std::vector<std::string> received;  // one or more file names, "-" at most once overall
  bool json = false;                  // one JSON document instead of text
  std::optional<float> maxCer;        // fail when a CER is above this (held as the rates are)
  TTextEncoding encoding = TTextEncoding::Detect;
  bool diff = false;                  // print the expected text with the errors marked
  TColorMode color = TColorMode::Auto;  // how --diff marks them
  std::optional<std::string> html;    // write a report page to this path
  // A received character without a code: an error (the default), or kept as a garbled or
  // extra character (--unknown-received garbled).
  TUnknownCharacters unknownReceived = TUnknownCharacters::Fail;
  std::size_t maxInputSize = DefaultMaxInputSize;  // bytes read of one file at most
};

// Parses argv. Writes --help or --version to `out` and returns nothing for them.
// Throws platform::TUsageError (platform/UsageError.h) for anything it cannot accept.
std::optional<TCliOptions> ParseOptions(int argc, const char* const* argv, std::ostream& out);

}  // namespace varnock::cli
