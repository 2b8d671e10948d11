#pragma once
// One of the two texts of a comparison as HTML, its marked characters in spans.

#include <string>

#include "varnock/Alignment.h"
#include "varnock/Marks.h"
#include "varnock/TextToBaudot.h"

namespace varnock::html {

enum class TSide { Sent, Received };

// CSS class of each mark: m missed, g garbled, x extra, w wrong shift.
const char* MarkClass(TMarkKind mark);

// Appends the whole text of one side, escaped, for a <pre>, each line end as one "\n".
// Each garbled character is a span of its own, titled as MarkDescription words it
// ("sent R, received T, 2 bits"); missed, extra and wrong-shift characters are spans per
// run, a run going on across spaces but not across line ends. On the received side a thin
// bar stands where sent characters went missing.
void AppendMarkedText(std::string& out, const TText& expected, const TText& received,
                      const TAlignment& alignment, TSide side);

}  // namespace varnock::html
