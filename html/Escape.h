#pragma once
// Text placed in an HTML page.

#include <string>
#include <string_view>

namespace varnock::html {

// Appends `text` with & < > " ' written as character references, so that it reads the
// same in element content and in quoted attribute values.
void AppendEscaped(std::string& out, std::string_view text);

std::string Escaped(std::string_view text);

}  // namespace varnock::html
