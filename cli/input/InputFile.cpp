#include "input/InputFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <optional>
#include <utility>
#include <vector>
#include <system_error>

#include "platform/FileIdentity.h"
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

[[noreturn]] void FailTooLarge(const std::string& name, std::size_t maxBytes) {
  Fail(name, "larger than " + SizeText(maxBytes) + " (--max-input-size raises the limit)");
}

// Reads to the end, or fails past `maxBytes` (an endless input stops there, not when
// memory runs out). `sizeHint` (the size of a regular file) lets the common case fill one
// exactly sized buffer instead of growing one.
std::string ReadAll(std::FILE* f, const std::string& name, std::uintmax_t sizeHint, std::size_t maxBytes) {
  std::string data;
  if (sizeHint > 0) {
    if (sizeHint > maxBytes) FailTooLarge(name, maxBytes);
    if (sizeHint > data.max_size()) Fail(name, "too large to read into memory");
    data.resize(static_cast<std::size_t>(sizeHint));
    data.resize(std::fread(data.data(), 1, data.size(), f));
  }
  char chunk[1 << 16];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;) {
    if (n > maxBytes - data.size()) FailTooLarge(name, maxBytes);
    data.append(chunk, n);
  }
  if (std::ferror(f)) Fail(name, std::string("cannot read: ") + std::strerror(errno));
  return data;
}

}  // namespace

std::string DisplayName(const std::string& name) {
  return name == StdinName ? std::string("<stdin>") : PrintableName(name);
}

std::string SizeText(std::size_t bytes) {
  constexpr const char* kUnits[] = {"KiB", "MiB", "GiB", "TiB"};
  std::string unit = bytes == 1 ? " byte" : " bytes";
  for (const char* u : kUnits) {
    if (bytes == 0 || bytes % 1024 != 0) break;
    bytes /= 1024;
    unit = std::string(" ") + u;
  }
  return std::to_string(bytes) + unit;
}

std::string ReadInput(const std::string& name, std::size_t maxBytes) {
  try {
    // Line ends and 0x1A are data here, which platform::UseBinaryStandardStreams sees to.
    if (name == StdinName) return ReadAll(stdin, name, 0, maxBytes);

    const std::filesystem::path path = platform::PathFromUtf8(name);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) Fail(name, "is a directory");
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(platform::OpenFile(path, "rb"));
    if (!file) Fail(name, std::string("cannot open: ") + std::strerror(errno));
    const std::uintmax_t size = std::filesystem::is_regular_file(path, ec)
                                    ? std::filesystem::file_size(path, ec) : 0;
    return ReadAll(file.get(), name, ec ? 0 : size, maxBytes);
  } catch (const std::bad_alloc&) {
    Fail(name, "too large to read into memory");
  } catch (const std::length_error&) {
    Fail(name, "too large to read into memory");
  }
}

namespace {

std::optional<platform::TFileIdentity> IdentityOfInput(const std::string& name) {
  return name == StdinName ? platform::IdentityOfStandardInput()
                           : platform::IdentityOf(platform::PathFromUtf8(name));
}

}  // namespace

bool SameFile(const std::string& a, const std::string& b) {
  // Device and inode (a volume and file index on Windows) name a file whatever the path,
  // link or redirection that reaches it.
  const std::optional<platform::TFileIdentity> ia = IdentityOfInput(a), ib = IdentityOfInput(b);
  return ia && ib && *ia == *ib;
}

std::string ReadTwiceProblem(const std::vector<std::string>& names) {
  // Only the files that cannot be read twice are compared, and those are few.
  std::vector<std::pair<const std::string*, platform::TFileIdentity>> once;
  for (const std::string& name : names) {
    const std::optional<platform::TFileIdentity> id = IdentityOfInput(name);
    if (!id || id->kind != platform::TFileKind::Stream) continue;
    for (const auto& [earlier, earlierId] : once) {
      if (earlierId != *id) continue;
      // Appended piece by piece: g++ 12 warns falsely about "literal" + a temporary string.
      std::string problem(1, '\'');
      problem += DisplayName(*earlier);
      if (*earlier == name) {
        problem += "' is given twice";
      } else {
        problem += "' and '";
        problem += DisplayName(name);
        problem += "' are one file";
      }
      return problem + ", which can be read only once (it is no regular file)";
    }
    once.emplace_back(&name, *id);
  }
  return {};
}

}  // namespace varnock::cli
