#pragma once
// One of the two texts of a comparison as HTML, its marked characters in spans.

#include <string>

#include "Comparison.h"

namespace varnock::cli {

enum class Side { Sent, Received };

// CSS class of each mark: m missed, g garbled, x extra, w wrong shift.
const char* MarkClass(Mark mark);

// Appends the whole text of one side, escaped, for a <pre>. Each garbled character is
// a span of its own, titled "sent R, received T, 2 bits"; missed, extra and
// wrong-shift characters are spans per run, a run going on across spaces but not
// across line ends.
void AppendMarkedText(std::string& out, const Comparison& comparison, Side side);

}  // namespace varnock::cli
