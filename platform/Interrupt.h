#pragma once
// Ctrl-C, SIGTERM, SIGHUP and SIGQUIT while a program runs commands (varnock-sweep run).
// Left to their default they would end the runner at once, with its decoders still writing
// partial outputs; caught, they only set a flag that the workers look at between short waits, so
// the run stops its decoders and removes what they had written.

namespace varnock::platform {

// While one lives, SIGINT, SIGTERM, SIGHUP and SIGQUIT (on Windows: Ctrl-C, Ctrl-Break,
// closing the console) are caught; the handlers before it come back when it goes.
class TInterruptCatcher {
 public:
  TInterruptCatcher();
  ~TInterruptCatcher();
  TInterruptCatcher(const TInterruptCatcher&) = delete;
  TInterruptCatcher& operator=(const TInterruptCatcher&) = delete;
};

// The signal caught since the catcher was made, or 0.
int InterruptSignal();

}  // namespace varnock::platform
