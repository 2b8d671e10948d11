#pragma once
// Reading a whole input file into memory.

#include <string>

namespace varnock::cli {

// The bytes of file `name`, or of standard input for "-", read in one go.
// Throws InputError ("NAME: problem") when the file is missing, a directory,
// unreadable or too large for memory.
std::string ReadInput(const std::string& name);

// How a file is named in messages and tables: "<stdin>" for "-".
std::string DisplayName(const std::string& name);

}  // namespace varnock::cli
