/*
 * Reads a whole file into memory in binary mode, so line endings stay as stored; a failed open or
 * a read error throws with the path in front.
 */
#include "TextFile.h"

#include "Platform.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace varnock::sweep {

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(platform::PathFromUtf8(path), std::ios::binary);
  if (!in) throw std::runtime_error(path + ": " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(path + ": read error");
  return bytes;
}

}  // namespace varnock::sweep
