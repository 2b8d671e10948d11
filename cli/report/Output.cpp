/*
 * Buffers report text in front of a descriptor, turns a failed write into an exception, and vets
 * the page's target file. Text put into stream() collects in TBuffer, and Drain alone writes it
 * out and keeps the first error. That error surfaces only in Check, which must follow the last
 * output: destroying the object flushes nothing.
 */
#include "report/Output.h"

#include <cerrno>
#include <cstring>
#include <streambuf>

#include "platform/Platform.h"
#include "input/InputFile.h"

namespace varnock::cli {

// A buffer of 64 KiB in front of the descriptor; the first failed write is remembered and
// everything after it dropped, so a report that cannot arrive is not also slow to fail.
class TCheckedOutput::TBuffer : public std::streambuf {
 public:
  explicit TBuffer(int fd) : writer_(fd), data_(1 << 16) { setp(data_.data(), data_.data() + data_.size()); }
  int error() const { return error_; }

 protected:
  // A full buffer is drained first, so c lands in an emptied one. A c of eof stores nothing, and
  // not_eof keeps that success from reading as failure.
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
      // A signal interrupted the write before any byte went out, so the same range is tried again.
      if (n < 0 && errno == EINTR) continue;
      // A return of 0 sets no errno and would loop forever, so it counts as EIO.
      if (n <= 0) {
        error_ = n < 0 ? errno : EIO;
        break;
      }
      // Short writes are normal: 4096 taken of 65536 leaves 61440 for the next round.
      p += n;
      left -= static_cast<std::size_t>(n);
    }
    // Emptied after a failure too, so unsent text is dropped and the stream never finds the buffer
    // still full.
    setp(data_.data(), data_.data() + data_.size());
    return error_ == 0 ? 0 : -1;
  }

  platform::TTextWriter writer_;
  std::vector<char> data_;
  int error_ = 0;
};

// buffer_ is declared before stream_, so it exists when the stream takes its pointer and is
// destroyed after it.
TCheckedOutput::TCheckedOutput(int fd)
    : buffer_(std::make_unique<TBuffer>(fd)), stream_(std::make_unique<std::ostream>(buffer_.get())) {}

// Defined here because unique_ptr needs the complete TBuffer to delete it.
TCheckedOutput::~TCheckedOutput() = default;

std::ostream& TCheckedOutput::stream() { return *stream_; }

void TCheckedOutput::Check() {
  stream_->flush();
  if (const int e = buffer_->error()) {
    // TReaderGone derives from TOutputError, so a caller telling them apart must catch it first.
    if (e == EPIPE) throw TReaderGone();
    throw TOutputError(std::string("cannot write standard output: ") + std::strerror(e));
  }
}

platform::TReportFile HtmlReportFile(const std::string& target) {
  return {"--html", target, DisplayName(target), ReportGeneratorMark, "a report page written by varnock-cli"};
}

// Inputs are compared first, so a clash with one is reported as such before the target's own state
// is looked at.
std::string ReportTargetProblem(const std::string& target, const std::vector<std::string>& inputs) {
  for (const std::string& input : inputs)
    if (SameFile(target, input))
      return "--html: '" + DisplayName(target) + "' is also an input file; give the report a name of its own";
  return platform::ReportFilesProblem({HtmlReportFile(target)});
}

}  // namespace varnock::cli
