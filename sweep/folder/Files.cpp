#include "folder/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <system_error>

#include "folder/Layout.h"
#include "platform/Platform.h"

namespace varnock::sweep {

namespace fs = std::filesystem;

namespace {

// Writes `bytes` as `path`; the system's reason ("No space left on device") when it cannot,
// the file begun then removed.
std::optional<std::string> WriteProblem(const fs::path& path, const std::string& bytes) {
  const auto reason = [] { return std::string(std::strerror(errno != 0 ? errno : EIO)); };
  // A fresh file, not one an earlier run left open in a process that still writes.
  std::error_code gone;
  fs::remove(path, gone);
  errno = 0;
  std::FILE* file = platform::OpenFile(path, "wb");
  if (!file) return reason();
  std::string problem;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) problem = reason();
  if (std::fclose(file) != 0 && problem.empty()) problem = reason();
  if (problem.empty()) return std::nullopt;
  std::error_code ignored;
  fs::remove(path, ignored);
  return problem;
}

TFolderError CannotWrite(const fs::path& path, const std::string& why) {
  return TFolderError(platform::Utf8FromPath(path) + ": cannot write it: " + why);
}

}  // namespace

void WriteInPlace(const fs::path& path, const std::string& bytes) {
  if (const auto problem = WriteProblem(path, bytes)) throw CannotWrite(path, *problem);
}

void WriteWhole(const fs::path& path, const std::string& bytes) {
  const fs::path partial = PartialPath(path);
  if (const auto problem = WriteProblem(partial, bytes)) throw CannotWrite(path, *problem);
  std::error_code ec;
  fs::rename(partial, path, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    throw CannotWrite(path, ec.message());
  }
}

void RemoveFile(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) throw TFolderError(platform::Utf8FromPath(path) + ": cannot remove it: " + ec.message());
}

}  // namespace varnock::sweep
