#pragma once
// Where reports go: standard output, whose failures are never silent, and the page's
// file (written by platform::WriteReportFile).

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ReportFile.h"

namespace varnock::cli {

// An output that cannot be written. what() is the one-line message.
class TOutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Standard output went to a reader that has stopped reading (a broken pipe): not worth
// a message, as for any command-line tool.
class TReaderGone : public TOutputError {
 public:
  TReaderGone() : TOutputError("standard output: the reader has gone") {}
};

// A stream onto a file descriptor that remembers why a write failed.
class TCheckedOutput {
 public:
  explicit TCheckedOutput(int fd);
  ~TCheckedOutput();
  std::ostream& stream();
  // Flushes; throws TOutputError ("cannot write standard output: reason") or
  // TReaderGone when anything written so far did not arrive.
  void Check();

 private:
  class TBuffer;
  std::unique_ptr<TBuffer> buffer_;
  std::unique_ptr<std::ostream> stream_;
};

// The --html page as a report file: what it holds so that a later run may replace it.
platform::TReportFile HtmlReportFile(const std::string& target);

// Why `target` must not receive a report, or empty when it may: it is one of `inputs`
// (by any path or link), or an existing file that is not a page this tool wrote.
std::string ReportTargetProblem(const std::string& target, const std::vector<std::string>& inputs);

// The mark that a page this tool wrote carries near its start.
inline constexpr std::string_view ReportGeneratorMark = "<meta name=\"generator\" content=\"varnock-cli\">";

}  // namespace varnock::cli
