#pragma once
// The decimal separator the user's regional settings ask for.

#include <string>

namespace varnock::cli {

// The decimal point of the locale named by LC_ALL, LC_NUMERIC or LANG (in that
// order of precedence), or "." when they name none or one that is not installed.
// Leaves the C library's locale as it found it, so that option parsing and number
// output elsewhere keep reading and writing a point.
std::string DecimalSeparatorFromEnvironment();

}  // namespace varnock::cli
