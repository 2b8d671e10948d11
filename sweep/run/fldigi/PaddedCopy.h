#pragma once
// The copy of a recording that fldigi plays: the same samples, then silence. fldigi reads a
// played file in blocks and drops the last, partial one (with what its resampler still
// holds): up to some 70 ms, enough to lose the last character of a recording with no idle
// after the text. The silence after the copy is what fldigi reads after a file anyway,
// so the recording reaches the receiver whole.

#include <filesystem>

namespace varnock::sweep::run::fldigi {

// Writes `source`'s samples and then `seconds` of silence to `target` as WAV: 16-bit when
// `source` has 16-bit (or narrower) samples, 32-bit float otherwise; the first channel only.
// Throws std::runtime_error ("PATH: problem").
void WritePaddedCopy(const std::filesystem::path& source, const std::filesystem::path& target, double seconds);

}  // namespace varnock::sweep::run::fldigi
