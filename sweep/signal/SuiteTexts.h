#pragma once
// The text files of sweep/suite/, built into the program: make's suites send them, and an
// interferer (signal/Interferer.cpp) sends one of them, so both need nothing but the binary.

#include <optional>
#include <string_view>
#include <vector>

namespace varnock::sweep {

struct TSuiteFile {
  std::string_view name;   // "fox.txt"
  std::string_view bytes;
};
const std::vector<TSuiteFile>& SuiteFiles();  // generated from sweep/suite/*.txt by EmbedSuite.cmake

// The bytes of the built-in file of that name, or nothing.
std::optional<std::string_view> SuiteFile(std::string_view name);

}  // namespace varnock::sweep
