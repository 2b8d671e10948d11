#pragma once
// Reading a whole input file into memory, and telling files apart.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::cli {

// The name that stands for standard input.
inline constexpr std::string_view StdinName = "-";

// How much of one input is read at most, unless --max-input-size says otherwise: far more
// than any printout (a year of 45-baud RTTY without a pause is 190 MB), little enough that
// an endless input (/dev/zero, a runaway decoder) stops long before memory runs out.
inline constexpr std::size_t DefaultMaxInputSize = std::size_t{256} << 20;

// A file that cannot be read (missing, a directory, unreadable, too large).
// what() is "FILE: problem".
class TInputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// How a file is named in messages, tables and pages: "<stdin>" for "-", any other name
// as PrintableName shows it (one line, valid UTF-8).
std::string DisplayName(const std::string& name);

// The bytes of file `name`, or of standard input for "-", read in one go.
// Throws TInputError when the file is missing, a directory, unreadable, longer than
// `maxBytes` (said as soon as it is known) or too large for memory.
std::string ReadInput(const std::string& name, std::size_t maxBytes = DefaultMaxInputSize);

// A size as messages give it: "256 MiB", "1536 KiB", "1000 bytes".
std::string SizeText(std::size_t bytes);

// True when both names reach one and the same existing file, by whatever path or link
// ("-" stands for whatever standard input is).
bool SameFile(const std::string& a, const std::string& b);

// Why `names` cannot all be read, or empty: two of them reach one pipe, FIFO, device or
// socket (standard input from a pipe given as "-" and /dev/stdin, say), which hands its
// bytes out once. A regular file may be given any number of times.
std::string ReadTwiceProblem(const std::vector<std::string>& names);

}  // namespace varnock::cli
