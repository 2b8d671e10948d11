#include "input/InputFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

#include "platform/Platform.h"
#include "varnock/Text.h"

namespace varnock::cli {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

[[noreturn]] void Fail(const std::string& name, const std::string& problem) {
  throw TInputError(DisplayName(name) + ": " + problem);
}

// Reads to the end. `sizeHint` (the size of a regular file) lets the common case
// fill one exactly sized buffer instead of growing one.
std::string ReadAll(std::FILE* f, const std::string& name, std::uintmax_t sizeHint) {
  std::string data;
  if (sizeHint > 0) {
    if (sizeHint > data.max_size()) Fail(name, "too large to read into memory");
    data.resize(static_cast<std::size_t>(sizeHint));
    data.resize(std::fread(data.data(), 1, data.size(), f));
  }
  char chunk[1 << 16];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) data.append(chunk, n);
  if (std::ferror(f)) Fail(name, std::string("cannot read: ") + std::strerror(errno));
  return data;
}

}  // namespace

std::string DisplayName(const std::string& name) {
  return name == StdinName ? std::string("<stdin>") : PrintableName(name);
}

std::string ReadInput(const std::string& name) {
  try {
    // Line ends and 0x1A are data here, which platform::UseBinaryStandardStreams sees to.
    if (name == StdinName) return ReadAll(stdin, name, 0);

    const std::filesystem::path path = platform::PathFromUtf8(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) Fail(name, "is a directory");
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(platform::OpenFile(path, "rb"));
    if (!file) Fail(name, std::string("cannot open: ") + std::strerror(errno));
    const std::uintmax_t size = std::filesystem::is_regular_file(path, ec)
                                    ? std::filesystem::file_size(path, ec) : 0;
    return ReadAll(file.get(), name, ec ? 0 : size);
  } catch (const std::bad_alloc&) {
    Fail(name, "too large to read into memory");
  } catch (const std::length_error&) {
    Fail(name, "too large to read into memory");
  }
}

bool SameFile(const std::string& a, const std::string& b) {
  // Device and inode (a volume and file index on Windows, through the same fields) name
  // a file whatever the path, link or redirection that reaches it.
  const auto identity = [](const std::string& name, struct stat& st) {
    return name == StdinName ? fstat(0, &st) == 0 : stat(name.c_str(), &st) == 0;
  };
#ifdef _WIN32
  // The C runtime leaves st_ino at 0 there: the file system tells instead (standard input
  // redirected from a file cannot be told apart).
  (void)identity;
  std::error_code ec;
  if (a == StdinName || b == StdinName) return false;
  return std::filesystem::equivalent(platform::PathFromUtf8(a), platform::PathFromUtf8(b), ec);
#else
  struct stat sa {}, sb {};
  if (!identity(a, sa) || !identity(b, sb)) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#endif
}

}  // namespace varnock::cli
