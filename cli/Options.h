#pragma once
// The command line of varnock-cli.

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::cli {

// How the bytes of the files are read.
enum class Encoding {
  Detect,       // valid UTF-8 is read as UTF-8, anything else as Windows-1252
  Utf8,         // always UTF-8 (a byte-order mark is allowed)
  Windows1252,  // always Windows-1252, bytes taken as they are
};

// Whether --diff colours its marks.
enum class ColorMode {
  Auto,    // on a terminal, unless NO_COLOR is set or TERM is dumb
  Always,
  Never,
};

struct Options {
  std::string expected;               // file name, "-" for standard input
  std::vector<std::string> received;  // one or more file names, "-" at most once overall
  bool json = false;                  // one JSON document instead of text
  std::optional<float> maxCer;        // fail when a CER is above this (held as the rates are)
  Encoding encoding = Encoding::Detect;
  bool diff = false;                  // print the expected text with the errors marked
  ColorMode color = ColorMode::Auto;  // how --diff marks them
  std::optional<std::string> html;    // write a report page to this path

  // The alignment behind the count is needed.
  bool WantsAlignment() const { return diff || json || html.has_value(); }
};

// The name that stands for standard input.
inline constexpr std::string_view StdinName = "-";

// Parses argv. Writes --help or --version to `out` and returns nothing for them.
// Throws UsageError for anything it cannot accept.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::ostream& out);

}  // namespace varnock::cli
