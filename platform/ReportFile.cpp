#include "platform/ReportFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/FileIdentity.h"
#include "platform/Platform.h"

namespace varnock::platform {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const TReportFile& file, const std::string& reason) {
  throw TReportFileError(file.shown + ": cannot write: " + reason);
}

// Writes all of `content` to `fd`; 0, or the errno of the write that failed.
int WriteAll(int fd, std::string_view content) {
  for (std::size_t done = 0; done < content.size();) {
    const long n = WriteDescriptor(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// A regular file, or a new one: written beside the target and renamed over it.
void ReplaceWhole(const TReportFile& file, fs::path target, std::string_view content) {
  std::error_code ec;
  // Through a link to the file it names, so the link stays a link.
  if (fs::is_symlink(target, ec) && fs::exists(target, ec)) target = fs::canonical(target, ec);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  fs::path temp;
  std::string stem = Utf8FromPath(target.filename());
  stem.insert(stem.begin(), '.');  // a hidden file beside the target
  const int fd = CreateTemporaryFile(folder, stem, temp);
  if (fd < 0) Fail(file, std::strerror(errno));
#ifndef _WIN32
  // Replacing a file keeps its mode.
  if (struct stat old {}; stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
#endif
  int error = WriteAll(fd, content);
#ifndef _WIN32
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
#endif
  if (CloseDescriptor(fd) != 0 && error == 0) error = errno;
  // The rename's reason in the system's words: on Windows its code is no errno.
  std::string reason = error != 0 ? std::strerror(error) : "";
  if (error == 0) {
    fs::rename(temp, target, ec);
    if (ec) reason = ec.message();
  }
  if (!reason.empty()) {
    fs::remove(temp, ec);
    Fail(file, reason);
  }
}

// A device, FIFO or socket: opened and written into, as `> target` would; no file takes
// its place.
void WriteInto(const TReportFile& file, const fs::path& target, std::string_view content) {
#ifdef _WIN32
  const int fd = _wopen(target.c_str(), _O_WRONLY | _O_TRUNC | _O_BINARY);
#else
  const int fd = open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
#endif
  if (fd < 0) Fail(file, std::strerror(errno));
  int error = WriteAll(fd, content);
  if (CloseDescriptor(fd) != 0 && error == 0) error = errno;
  if (error != 0) Fail(file, std::strerror(error));
}

// True when both names reach one file: the same file where both exist, else the same
// path once made absolute, with `.`, `..` and the links of its existing part resolved.
bool SameTarget(const std::string& a, const std::string& b) {
  const fs::path pa = PathFromUtf8(a), pb = PathFromUtf8(b);
  const std::optional<TFileIdentity> ia = IdentityOf(pa), ib = IdentityOf(pb);
  if (ia && ib) return *ia == *ib;
  if (ia || ib) return false;
  std::error_code ea, eb;
  const fs::path ca = fs::weakly_canonical(fs::absolute(pa, ea), ea);
  const fs::path cb = fs::weakly_canonical(fs::absolute(pb, eb), eb);
  return !ea && !eb && ca == cb;
}

// True when the regular file holds `signature` in its first 4 KiB.
bool HoldsSignature(const fs::path& path, std::string_view signature) {
  struct Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  const std::unique_ptr<std::FILE, Closer> in(OpenFile(path, "rb"));
  if (!in) return false;
  std::string head(4096, '\0');
  head.resize(std::fread(head.data(), 1, head.size(), in.get()));
  return head.find(signature) != std::string::npos;
}

}  // namespace

std::string ReportFilesProblem(const std::vector<TReportFile>& files) {
  for (std::size_t i = 0; i < files.size(); ++i)
    for (std::size_t j = i + 1; j < files.size(); ++j)
      if (SameTarget(files[i].name, files[j].name))
        return files[i].option + " and " + files[j].option + " name the same file ('" + files[i].shown +
               "' and '" + files[j].shown + "'); give each its own";
  for (const TReportFile& file : files) {
    const fs::path path = PathFromUtf8(file.name);
    const std::optional<TFileIdentity> id = IdentityOf(path);
    // New, a folder (the write says), or a device, FIFO or socket (written into).
    if (!id || id->kind != TFileKind::Regular) continue;
    if (!HoldsSignature(path, file.signature))
      return file.option + ": '" + file.shown + "' exists and is not " + std::string(file.what) +
             "; not writing over it";
  }
  return {};
}

void WriteReportFile(const TReportFile& file, std::string_view content) {
  const fs::path target = PathFromUtf8(file.name);
  const std::optional<TFileKind> kind = KindOf(target);
  if (kind == TFileKind::Directory) Fail(file, "is a directory");
  if (kind == TFileKind::Stream)
    WriteInto(file, target, content);
  else  // regular, not there yet, or not to be looked at (the write says why)
    ReplaceWhole(file, target, content);
}

}  // namespace varnock::platform
