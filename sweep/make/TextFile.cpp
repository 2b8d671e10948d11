#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "varnock/Windows1252.h"

namespace varnock::sweep {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path + ": " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(path + ": read error");
  return bytes;
}

std::string DecodeText(std::string bytes) {
  if (IsValidUtf8(bytes)) return Utf8ToWindows1252(bytes);
  return bytes;
}

std::string LineAndColumn(std::string_view text, std::size_t index) {
  std::size_t line = 1, lineStart = 0;
  for (std::size_t i = 0; i < index && i < text.size(); ++i)
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  return std::to_string(line) + ":" + std::to_string(index - lineStart + 1);
}

}  // namespace varnock::sweep
