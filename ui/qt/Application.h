#pragma once
// Application-wide settings of the program, shared by main() and the window tests.

#include <optional>

class QApplication;

namespace varnock::ui {

// The program's title: the caption of the main window and of its message boxes.
inline constexpr char ApplicationTitle[] = "Varnock";

// What the command line asks for before there is any window: `--version` and `--help`
// are answered on standard output, and without a display the program says so plainly on
// standard error. Returns the exit status when the program should end here.
std::optional<int> HandleCommandLine(int argc, char** argv);

// Gives the application its title, so that message boxes carry it as their caption.
void InitApplication(QApplication& app);

// Turns a display that cannot be opened (Qt's platform plugin failing) into a plain message
// and exit status 1, instead of Qt's abort. For the start-up only.
void ExitPlainlyWithoutDisplay();

}  // namespace varnock::ui
