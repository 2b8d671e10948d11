#pragma once
// Report files (a page, a CSV table, a JSON document) that a command writes where the user
// says, without losing anything else: an earlier report is replaced whole or not at all,
// a device, FIFO or socket is written into as a shell redirection would (never replaced by
// a plain file), and a file that is not such a report is never written over.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::platform {

// A report that cannot be written, or must not be. what() is the one-line message.
class TReportFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One output of a command.
struct TReportFile {
  std::string option;          // "--html", as messages name it
  std::string name;            // the file as given, in UTF-8
  std::string shown;           // the name as messages show it
  std::string_view signature;  // what a report of this kind holds in its first 4 KiB
  std::string_view what;       // "a report page written by varnock-cli", for messages
};

// Why `files` must not be written, or empty when they may: two of them reach one file (by
// any path or link, whether it exists yet or not), or one is an existing regular file
// without its signature near its start (notes given a report's name by mistake must
// survive). Whether a report would replace an input is the caller's to say: only it
// knows its inputs.
std::string ReportFilesProblem(const std::vector<TReportFile>& files);

// Writes `content` to the file. A regular file (the one a symbolic link names, for a link)
// or a new one is written beside it and renamed over it, keeping its mode, so that a
// failed or interrupted write leaves the old file whole; a device, FIFO or socket is
// opened for writing and written into. Throws TReportFileError ("NAME: cannot write:
// reason").
void WriteReportFile(const TReportFile& file, std::string_view content);

}  // namespace varnock::platform
