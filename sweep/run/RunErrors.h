#pragma once
// What stops a run before any decoder starts. Both lead to exit status 2.

#include <stdexcept>

namespace varnock::sweep::run {

// A bad option or option value. what() names the problem in one line.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A manifest or folder that cannot be read or written. what() is "PATH: problem".
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace varnock::sweep::run
