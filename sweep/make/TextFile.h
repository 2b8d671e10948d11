#pragma once
// Reading a text file's bytes (the core decodes them as the scorer does).

#include <string>

namespace varnock::sweep {

// The file's bytes. Throws std::runtime_error("FILE: problem").
std::string ReadFileBytes(const std::string& path);

}  // namespace varnock::sweep
