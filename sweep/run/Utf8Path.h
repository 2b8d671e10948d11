#pragma once
// Paths to and from UTF-8, the encoding of the manifest, the records and the commands.
// On POSIX a path is its bytes; on Windows std::filesystem would read a narrow string in
// the ANSI code page, which cannot hold every name.

#include <filesystem>
#include <string>
#include <string_view>

namespace varnock::sweep::run {

std::filesystem::path PathFromUtf8(std::string_view utf8);
std::string PathToUtf8(const std::filesystem::path& path);

}  // namespace varnock::sweep::run
