#include "platform/Interrupt.h"

#include <atomic>
#include <csignal>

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

struct sigaction gOldInt, gOldTerm;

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
  sigaction(SIGINT, nullptr, &gOldInt);
  sigaction(SIGTERM, nullptr, &gOldTerm);
  if (gOldInt.sa_handler != SIG_IGN) sigaction(SIGINT, &action, nullptr);
  if (gOldTerm.sa_handler != SIG_IGN) sigaction(SIGTERM, &action, nullptr);
#endif
}

TInterruptCatcher::~TInterruptCatcher() {
#ifdef _WIN32
  SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
#else
  sigaction(SIGINT, &gOldInt, nullptr);
  sigaction(SIGTERM, &gOldTerm, nullptr);
#endif
}

int InterruptSignal() { return gSignal.load(); }

}  // namespace varnock::platform
