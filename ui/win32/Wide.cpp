/*
 * Converts UTF-8 to UTF-16 in two passes, one to measure and one to fill.
 */
#include "Wide.h"

#include <windows.h>

namespace varnock::win32 {

std::wstring Wide(std::string_view utf8) {
  // MultiByteToWideChar fails on a zero length.
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  // With an explicit length n includes no added terminator: "é", two bytes, gives 1.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}

}  // namespace varnock::win32
