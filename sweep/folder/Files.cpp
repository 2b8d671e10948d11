#include "folder/Files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "folder/Layout.h"
#include "platform/Platform.h"

namespace varnock::sweep {

namespace fs = std::filesystem;

void WriteWhole(const fs::path& path, const std::string& bytes) {
  const fs::path partial = PartialPath(path);
  const auto fail = [&](const std::string& why) {
    std::error_code ignored;
    fs::remove(partial, ignored);
    return TFolderError(platform::Utf8FromPath(path) + ": cannot write it: " + why);
  };
  const auto reason = [] { return std::string(std::strerror(errno != 0 ? errno : EIO)); };
  // A fresh partial file, not one an earlier run left open in a process that still writes.
  std::error_code gone;
  fs::remove(partial, gone);
  errno = 0;
  std::FILE* file = platform::OpenFile(partial, "wb");
  if (!file) throw fail(reason());
  std::string problem;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fflush(file) != 0) problem = reason();
  if (std::fclose(file) != 0 && problem.empty()) problem = reason();
  if (!problem.empty()) throw fail(problem);
  std::error_code ec;
  fs::rename(partial, path, ec);
  if (ec) throw fail(ec.message());
}

void RemoveFile(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
  if (ec) throw TFolderError(platform::Utf8FromPath(path) + ": cannot remove it: " + ec.message());
}

}  // namespace varnock::sweep
