/*
 * Writes a whole file and turns a failure at any step, from opening to closing, into an
 * OutputError.
 */
#include "OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "Errors.h"

namespace varnock::cli {
namespace {

[[noreturn]] void Fail(const std::string& path, const char* reason) {
  throw OutputError(path + ": cannot write: " + reason);
}

}  // namespace

void WriteOutputFile(const std::string& path, std::string_view content) {
  std::error_code ec;
  // The error_code overload does not throw; a failed check counts as no directory and leaves the
  // verdict to fopen.
  if (std::filesystem::is_directory(path, ec)) Fail(path, "is a directory");
  errno = 0;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) Fail(path, std::strerror(errno));
  const bool written = std::fwrite(content.data(), 1, content.size(), file) == content.size();
  const int writeErrno = errno;
  // A full disk may show only when the buffer is flushed on closing.
  const bool closed = std::fclose(file) == 0;
  // A failed write reports the errno saved before fclose could change it.
  if (!written || !closed) Fail(path, std::strerror(written ? errno : writeErrno));
}

}  // namespace varnock::cli
