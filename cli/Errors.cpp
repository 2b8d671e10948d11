#include "Errors.h"

namespace varnock::cli {
namespace {

// Higher is more severe: an unreadable file or a bad option says the run itself is
// wrong, an unencodable character that a file is, a CER above the bar only that a
// decoder did badly.
int Severity(ExitStatus status) {
  switch (status) {
    case ExitStatus::Ok: return 0;
    case ExitStatus::AboveMaxCer: return 1;
    case ExitStatus::NotEncodable: return 2;
    case ExitStatus::BadInput: return 3;
  }
  return 3;
}

}  // namespace

ExitStatus Worse(ExitStatus a, ExitStatus b) { return Severity(a) >= Severity(b) ? a : b; }

}  // namespace varnock::cli
