#include "platform/Interrupt.h"

#include <atomic>
#include <csignal>
#include <cstddef>
#include <iterator>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#endif

namespace varnock::platform {
namespace {

std::atomic<int> gSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

#ifdef _WIN32

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      gSignal = SIGINT;
      return TRUE;
    case CTRL_CLOSE_EVENT:
      gSignal = SIGTERM;
      return TRUE;
    default:
      return FALSE;
  }
}

#else

// Closing the terminal or the SSH connection (SIGHUP) and Ctrl-\ (SIGQUIT) end a run as
// Ctrl-C does: its decoders stopped, their partial output removed.
constexpr int kCaught[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
struct sigaction gOld[std::size(kCaught)];

extern "C" void OnSignal(int signal) { gSignal = signal; }

#endif

}  // namespace

TInterruptCatcher::TInterruptCatcher() {
  gSignal = 0;
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
#else
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  // Restarted, so that no write to the terminal fails half-way; poll() is never
  // restarted, so a worker's wait still ends at once.
  action.sa_flags = SA_RESTART;
  // A signal the runner was started to ignore (nohup, a background job of a script)
  // stays ignored.
  for (size_t i = 0; i < std::size(kCaught); ++i) {
    sigaction(kCaught[i], nullptr, &gOld[i]);
    if (gOld[i].sa_handler != SIG_IGN) sigaction(kCaught[i], &action, nullptr);
  }
#endif
}

TInterruptCatcher::~TInterruptCatcher() {
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#else
  for (size_t i = 0; i < std::size(kCaught); ++i) sigaction(kCaught[i], &gOld[i], nullptr);
#endif
}

int InterruptSignal() { return gSignal.load(); }

}  // namespace varnock::platform
