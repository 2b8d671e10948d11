#pragma once
// The exit statuses of a run, and which one wins when several apply.

namespace varnock::cli {

// When several apply, the most severe one wins: BadInput over NotEncodable over
// AboveMaxCer over Ok (see Worse).
enum class TExitStatus {
  Ok = 0,
  NotEncodable = 1,  // a file holds a character without a Baudot code
  BadInput = 2,      // a bad option, a file that cannot be read, an output that cannot be written
  AboveMaxCer = 3,   // a received file's CER is above --max-cer
};

// The more severe of two statuses.
TExitStatus Worse(TExitStatus a, TExitStatus b);

}  // namespace varnock::cli
