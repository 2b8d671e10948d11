#pragma once
// One received file set against the expected one: the alignment behind the count,
// its figures, and what to mark on each character.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "FileCodes.h"
#include "varnock/Alignment.h"
#include "varnock/AlignmentStats.h"

namespace varnock::cli {

// How a character is marked when the texts are shown.
enum class Mark : std::uint8_t {
  None,        // matched, in the shift it was sent in
  Missed,      // sent, not received (expected side only)
  Garbled,     // sent and received as another character (both sides)
  Extra,       // received in excess (received side only)
  WrongShift,  // matched, but printed in the other shift (both sides)
};

class Comparison {
 public:
  // Both files must outlive the comparison.
  Comparison(const FileText& expected, const FileText& received);
  Comparison(const Comparison&) = delete;
  Comparison& operator=(const Comparison&) = delete;

  const FileText& expected() const { return expected_; }
  const FileText& received() const { return received_; }
  const TAlignment& alignment() const { return alignment_; }
  const TAlignmentFigures& figures() const { return figures_; }

  Mark ExpectedMark(std::size_t code) const;
  Mark ReceivedMark(std::size_t code) const;

  // The character (Windows-1252 byte) behind an expected or received code.
  unsigned char ExpectedChar(std::size_t code) const;
  unsigned char ReceivedChar(std::size_t code) const;

 private:
  const FileText& expected_;
  const FileText& received_;
  TAlignment alignment_;
  std::vector<bool> wrongShift_;  // per received code
  TAlignmentFigures figures_;
};

}  // namespace varnock::cli
