#pragma once
// The one rule for a number given on the command line, wherever it is given (make's
// channel list, a built-in decoder's options): decimal digits with an optional sign,
// fraction and exponent, nothing before or after them (no space, no hexadecimal, no
// "inf"), read the same in every locale; and a number as the messages write it.

#include <optional>
#include <string>
#include <string_view>

namespace varnock::sweep {

// The number, or nullopt when the text is not one or it is not finite.
std::optional<double> ParseNumber(std::string_view text);

// As short as the value allows, as printf's %g: "45.45", "600", "1e+09".
std::string ShortNumber(double x);

}  // namespace varnock::sweep
