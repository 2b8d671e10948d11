#pragma once

#include <string_view>

namespace varnock {

// The test text the expected box starts with: 46 lines, the usual RTTY test
// lines (digits, the alphabet twice, RYRY) eleven times over, then a shortened
// round. Lines are separated by "\n"; it encodes to 904 codes.
extern const std::string_view DefaultExpectedText;

}  // namespace varnock
