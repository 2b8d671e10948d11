#pragma once
// The JSON output, for programs.

#include <ostream>

#include "Report.h"

namespace varnock::cli {

// One JSON document:
//   {"expected": {"file", "chars"},
//    "received": [{"file", "chars", "errors", "cer", "ber"} or {"file", "error"}, ...],
//    "total": {"files", "chars", "errors", "cer", "ber"}}   (only when a file was scored)
// A scored file with Details also has "alignment" (the figures of the alignment behind
// its count) and "errorList" (its missed and garbled characters with line and column).
// Numbers use a point whatever the locale. The rates are the stored single-precision
// values, written in the shortest form that reads back as the same float.
void WriteJson(std::ostream& out, const Report& report);

}  // namespace varnock::cli
