#pragma once
// A command line that a program cannot accept: an unknown or missing option, a value out
// of range, options that contradict each other. Every command-line program (varnock-cli,
// varnock-sweep) throws this one type for it and answers with its usage status.

#include <stdexcept>

namespace varnock::platform {

// what() names the problem in one line, with the option it concerns.
class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace varnock::platform
