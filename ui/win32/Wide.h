#pragma once
// UTF-8 (the core's and ui/common's strings) to the UTF-16 that Windows' W functions take.

#include <string>
#include <string_view>

namespace varnock::win32 {

std::wstring Wide(std::string_view utf8);

}  // namespace varnock::win32
