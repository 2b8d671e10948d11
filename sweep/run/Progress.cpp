/*
 * Draws a run's progress on one line that is cleared and written anew, and formats its text.
 * Finished counts a decode and prints a failure on a line of its own before the bar is redrawn
 * beneath it; Refresh redraws with the counts unchanged. The counters have no lock, so calls must
 * not overlap.
 */
#include "run/Progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace varnock::sweep::run {
namespace {

constexpr size_t kBarWidth = 24;
// Back to the start of the line and clear it: the bar is always drawn anew.
constexpr const char* kClearLine = "\r\x1b[K";

}  // namespace

// Rounds to whole seconds before splitting, so 59.6 gives 1:00, not 0:60; 3725 gives 1:02:05.
std::string FormatDuration(double seconds) {
  const long long total = std::llround(std::max(0.0, seconds));
  char text[32];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60,
                  total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

std::string ProgressLine(size_t done, size_t failed, size_t total, double elapsedSeconds) {
  // 12 of 40 fills 12 * 24 / 40 = 7 places. done must not exceed total, or the number of dashes
  // below wraps round.
  const size_t filled = total == 0 ? kBarWidth : done * kBarWidth / total;
  std::string line(1, '[');
  line.append(filled, '#').append(kBarWidth - filled, '-').append(1, ']');
  line += "  " + std::to_string(done) + "/" + std::to_string(total) + " done";
  if (failed > 0) line += "  " + std::to_string(failed) + " failed";
  line += "  " + FormatDuration(elapsedSeconds) + " elapsed";
  // Needs a finished decode to divide by: 12 of 40 in 30 s is 2.5 s each, so 28 * 2.5 = 70 s,
  // shown as ~1:10.
  if (done > 0 && done < total)
    line += "  ~" + FormatDuration(elapsedSeconds / static_cast<double>(done) *
                                   static_cast<double>(total - done)) +
            " left";
  return line;
}

TProgress::TProgress(std::ostream& err, bool bar, size_t total)
    : err_(err), bar_(bar), total_(total) {
  if (bar_ && total_ > 0) Draw();
}

void TProgress::Finished(bool failed, const std::string& failureLine) {
  ++done_;
  if (failed) {
    ++failed_;
    Clear();
    err_ << failureLine << '\n';
  }
  if (bar_) Draw();
  err_.flush();
}

void TProgress::Refresh() {
  if (bar_ && total_ > 0) Draw();
}

void TProgress::Close() { Clear(); }

void TProgress::Draw() {
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  err_ << kClearLine << ProgressLine(done_, failed_, total_, elapsed) << std::flush;
}

void TProgress::Clear() {
  if (bar_) err_ << kClearLine;
}

}  // namespace varnock::sweep::run
