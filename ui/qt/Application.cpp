/*
 * Handles the steps around the window's start: answering the command line, checking for a display
 * and naming the application. HandleCommandLine needs no QApplication. ExitPlainlyWithoutDisplay
 * has to come before the QApplication is constructed, since that is where the platform plugin
 * loads, and InitApplication comes after it and takes the handler off again.
 */
#include "Application.h"

#include <QApplication>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <varnock/Version.h>

namespace varnock::ui {
namespace {

// A variable set to an empty string counts as unset.
bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

void SayNoDisplay(const char* why) {
  std::fprintf(stderr,
               "varnock: %s.\n"
               "Varnock is a window: run it on a desktop, or under a virtual display "
               "(xvfb-run -a varnock).\n",
               why);
}

void FatalToPlainMessage(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtFatalMsg) {
    SayNoDisplay("no display could be opened");
    // Leaves at once, without exit handlers or static destructors; returning from here would let
    // Qt go on to abort.
    std::_Exit(1);
  }
  // Qt's own notes on the way there (which plugin failed, and why) stay as they were.
  std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

// The first known argument decides, so "--help --version" prints just the help; unknown ones are
// skipped. An empty result means the start-up goes on.
std::optional<int> HandleCommandLine(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--version") {
      std::printf("varnock %s\n", Version());
      return 0;
    }
    if (arg == "--help") {
      std::printf(
          "Usage: varnock [--version] [--help]\n"
          "Opens the Varnock window: put the text that was sent in the upper box, what the\n"
          "receiver printed in the lower one, and press Compare. For files and scripts, see\n"
          "varnock-cli --help.\n");
      return 0;
    }
  }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // Without either variable (and no platform chosen by hand) Qt would abort trying.
  if (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY") && !IsSet("QT_QPA_PLATFORM")) {
    // Comes after the argument loop, so --version and --help also work without a display.
    SayNoDisplay("no display found (DISPLAY and WAYLAND_DISPLAY are unset)");
    return 1;
  }
#endif
  return std::nullopt;
}

// The handler is process-wide and stays until InitApplication resets it.
void ExitPlainlyWithoutDisplay() { qInstallMessageHandler(FatalToPlainMessage); }

void InitApplication(QApplication& app) {
  qInstallMessageHandler(nullptr);  // past the start-up: Qt's own handling again
  app.setApplicationName(QStringLiteral("varnock"));
  app.setApplicationDisplayName(QString::fromLatin1(ApplicationTitle));
  app.setApplicationVersion(QString::fromLatin1(Version()));
}

}  // namespace varnock::ui
