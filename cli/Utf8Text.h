#pragma once
// Characters of a Windows-1252 text written back as UTF-8, for output.

#include <string>
#include <string_view>

namespace varnock::cli {

// Appends the UTF-8 form of one Windows-1252 byte to `out`.
void AppendUtf8(std::string& out, unsigned char byte);

// The UTF-8 form of a Windows-1252 text.
std::string ToUtf8(std::string_view windows1252Text);

}  // namespace varnock::cli
