#pragma once
// How the run writes a number or a time in its messages, logs and records' failures.

#include <string>

namespace varnock::sweep::run {

// As short as the value allows, as printf's %g: "45.45", "600", "1e+09".
std::string ShortNumber(double x);

// A time: "1.5 s" (ShortNumber), or to `decimals` places for one measured ("0.25 s").
std::string Seconds(double seconds, int decimals = -1);

}  // namespace varnock::sweep::run
