#pragma once
// --diff: the expected text with the errors of one received file marked.

#include <ostream>
#include <string>

#include "Comparison.h"

namespace varnock::cli {

// Writes "--- NAME: N errors (G garbled, M missed), X extra, W in the wrong shift",
// the expected text with its marks and an empty line. Plain marks: [R>T] garbled,
// {R} missed, <xy> extra, ~R~ wrong shift (see --help); with `color`, ANSI colours
// instead. Missed and wrong-shift runs go on across spaces, not across line ends.
void WriteDiff(std::ostream& out, const std::string& receivedName, const Comparison& comparison,
               bool color);

}  // namespace varnock::cli
