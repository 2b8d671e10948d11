#pragma once
// How the run writes a number or a time in its messages, logs and records' failures.

#include <string>

#include "common/Number.h"

namespace varnock::sweep::run {

// A time: "1.5 s" (ShortNumber), or to `decimals` places for one measured ("0.25 s").
std::string Seconds(double seconds, int decimals = -1);

}  // namespace varnock::sweep::run
