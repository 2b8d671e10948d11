#pragma once
// The one rule for a number given on the command line, wherever it is given (make's
// channel list, a built-in decoder's options): decimal digits with an optional sign,
// fraction and exponent, nothing before or after them (no space, no hexadecimal, no
// "inf"), read the same in every locale.

#include <optional>
#include <string_view>

namespace varnock::sweep {

// The number, or nullopt when the text is not one or it is not finite.
std::optional<double> ParseNumber(std::string_view text);

}  // namespace varnock::sweep
