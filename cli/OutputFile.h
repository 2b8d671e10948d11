#pragma once
// Writing a whole output file.

#include <string>
#include <string_view>

namespace varnock::cli {

// Writes `content` to the file at `path`, as given, replacing it.
// Throws OutputError ("PATH: cannot write: reason") when that fails.
void WriteOutputFile(const std::string& path, std::string_view content);

}  // namespace varnock::cli
