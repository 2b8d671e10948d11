#include "report/Output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <streambuf>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "platform/Platform.h"
#include "input/InputFile.h"

namespace varnock::cli {
namespace {

namespace fs = std::filesystem;

}  // namespace

// A buffer of 64 KiB in front of the descriptor; the first failed write is remembered and
// everything after it dropped, so a report that cannot arrive is not also slow to fail.
class TCheckedOutput::TBuffer : public std::streambuf {
 public:
  explicit TBuffer(int fd) : writer_(fd), data_(1 << 16) { setp(data_.data(), data_.data() + data_.size()); }
  int error() const { return error_; }

 protected:
  int_type overflow(int_type c) override {
    if (Drain() != 0) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override { return Drain(); }

 private:
  int Drain() {
    const char* p = pbase();
    std::size_t left = static_cast<std::size_t>(pptr() - pbase());
    while (left > 0 && error_ == 0) {
      const long n = writer_.Write(p, left);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    setp(data_.data(), data_.data() + data_.size());
    return error_ == 0 ? 0 : -1;
  }

  platform::TTextWriter writer_;
  std::vector<char> data_;
  int error_ = 0;
};

TCheckedOutput::TCheckedOutput(int fd)
    : buffer_(std::make_unique<TBuffer>(fd)), stream_(std::make_unique<std::ostream>(buffer_.get())) {}

TCheckedOutput::~TCheckedOutput() = default;

std::ostream& TCheckedOutput::stream() { return *stream_; }

void TCheckedOutput::Check() {
  stream_->flush();
  if (const int e = buffer_->error()) {
    if (e == EPIPE) throw TReaderGone();
    throw TOutputError(std::string("cannot write standard output: ") + std::strerror(e));
  }
}

std::string ReportTargetProblem(const std::string& target, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs)
    if (SameFile(target, input))
      return "--html: '" + DisplayName(target) + "' is also an input file; give the report a name of its own";
  std::error_code ec;
  const fs::path path = platform::PathFromUtf8(target);
  if (!fs::is_regular_file(path, ec)) return {};  // new, or a folder: the write says
  // An existing file is replaced only when it is a page of ours: a text file named by
  // mistake (a forgotten report name) must survive.
  std::ifstream in(path, std::ios::binary);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  if (head.find(ReportGeneratorMark) != std::string::npos) return {};
  return "--html: '" + DisplayName(target) +
         "' exists and is not a report page written by varnock-cli; not writing over it";
}

void WriteFileWhole(const std::string& path, std::string_view content) {
  const auto fail = [&](const std::string& reason) {
    throw TOutputError(DisplayName(path) + ": cannot write: " + reason);
  };
  std::error_code ec;
  fs::path target = platform::PathFromUtf8(path);
  if (fs::is_directory(target, ec)) fail("is a directory");
  // Through a link to the file it names, so the link stays a link.
  if (fs::is_symlink(target, ec) && fs::exists(target, ec)) target = fs::canonical(target, ec);
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");

  fs::path temp;
  std::string stem = platform::Utf8FromPath(target.filename());
  stem.insert(stem.begin(), '.');  // a hidden file beside the target
  const int fd = platform::CreateTemporaryFile(folder, stem, temp);
  if (fd < 0) fail(std::strerror(errno));
#ifndef _WIN32
  // Replacing a file keeps its mode.
  if (struct stat old {}; stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
#endif
  int error = 0;
  for (std::size_t done = 0; done < content.size() && error == 0;) {
    const long n = platform::WriteDescriptor(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) error = n < 0 ? errno : EIO;
    else done += static_cast<std::size_t>(n);
  }
#ifndef _WIN32
  if (error == 0 && fsync(fd) != 0 && errno != EINVAL) error = errno;
#endif
  if (platform::CloseDescriptor(fd) != 0 && error == 0) error = errno;
  if (error == 0) {
    fs::rename(temp, target, ec);
    if (ec) error = ec.value();
  }
  if (error != 0) {
    fs::remove(temp, ec);
    fail(std::strerror(error));
  }
}

}  // namespace varnock::cli
