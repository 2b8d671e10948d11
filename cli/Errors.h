#pragma once
// The ways a run can go wrong, and the exit status each one leads to.

#include <stdexcept>

namespace varnock::cli {

// Exit statuses. When several apply, the most severe one wins: BadInput over
// NotEncodable over AboveMaxCer over Ok (see Worse).
enum class ExitStatus {
  Ok = 0,
  NotEncodable = 1,  // a file holds a character without a Baudot code
  BadInput = 2,      // a bad option, or a file that cannot be read (or written)
  AboveMaxCer = 3,   // a received file's CER is above --max-cer
};

// The more severe of two statuses.
ExitStatus Worse(ExitStatus a, ExitStatus b);

// A bad command line. what() names the problem in one line.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that cannot be read (missing, a directory, unreadable, too large).
// what() is "FILE: problem".
class InputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An output file that cannot be written. what() is "FILE: problem".
class OutputError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file with a character that has no Baudot code.
// what() is "FILE:LINE:COL: Character not in Baudot table: 0xHH".
class NotEncodableError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace varnock::cli
