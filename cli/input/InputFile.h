#pragma once
// Reading a whole input file into memory, and telling files apart.

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnock::cli {

// The name that stands for standard input.
inline constexpr std::string_view StdinName = "-";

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
// Throws TInputError when the file is missing, a directory, unreadable or too large.
std::string ReadInput(const std::string& name);

// True when both names reach one and the same existing file, by whatever path or link
// ("-" stands for whatever standard input is).
bool SameFile(const std::string& a, const std::string& b);

}  // namespace varnock::cli
