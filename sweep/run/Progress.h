#pragma once
// How a run reports while it goes, on standard error. On a terminal: a bar redrawn in place
// (done/total, failures, elapsed, estimated time left), each failure printed above it.
// Otherwise (a log file, a pipe, CI) only the failures, one line each, so the log stays
// short and every line in it means something.

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace varnock::sweep::run {

class TProgress {
 public:
  TProgress(std::ostream& err, bool bar, size_t total);

  // One decode ended; `failureLine` is printed when it failed.
  void Finished(bool failed, const std::string& failureLine);
  // Redraws the bar so the clock moves while nothing ends.
  void Refresh();
  // Takes the bar away, for the summary lines.
  void Close();

 private:
  void Draw();
  void Clear();

  std::ostream& err_;
  bool bar_;
  size_t total_;
  size_t done_ = 0;
  size_t failed_ = 0;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The bar's text: "[#####-----]  12/40 done  1 failed  0:12 elapsed  ~0:30 left".
// The time left is the mean wall time per finished decode so far times those left.
std::string ProgressLine(size_t done, size_t failed, size_t total, double elapsedSeconds);

// Seconds as m:ss, or h:mm:ss from an hour on.
std::string FormatDuration(double seconds);

}  // namespace varnock::sweep::run
