#include "app/ExitStatus.h"

namespace varnock::cli {
namespace {

// Higher is more severe: an unreadable file or a bad option says the run itself is
// wrong, an unencodable character that a file is, a CER above the bar only that a
// decoder did badly.
int Severity(TExitStatus status) {
  switch (status) {
    case TExitStatus::Ok: return 0;
    case TExitStatus::AboveMaxCer: return 1;
    case TExitStatus::NotEncodable: return 2;
    case TExitStatus::BadInput: return 3;
  }
  return 3;
}

}  // namespace

TExitStatus Worse(TExitStatus a, TExitStatus b) { return Severity(a) >= Severity(b) ? a : b; }

}  // namespace varnock::cli
