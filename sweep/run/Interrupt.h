#pragma once
// Ctrl-C and SIGTERM during a run. Left to their default they would end the runner at once,
// with its decoders still writing partial outputs; caught, they only set a flag that the
// workers look at between short waits, so the run stops its decoders and removes what they
// had written.

namespace varnock::sweep::run {

// While one lives, SIGINT and SIGTERM (on Windows: Ctrl-C, Ctrl-Break, closing the console)
// are caught; the handlers before it come back when it goes.
class InterruptCatcher {
 public:
  InterruptCatcher();
  ~InterruptCatcher();
  InterruptCatcher(const InterruptCatcher&) = delete;
  InterruptCatcher& operator=(const InterruptCatcher&) = delete;
};

// The signal caught since the catcher was made (SIGINT or SIGTERM), or 0.
int InterruptSignal();

}  // namespace varnock::sweep::run
