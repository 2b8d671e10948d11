#pragma once
// Application-wide settings of the program, shared by main() and the window tests.

class QApplication;

// The program's title: the caption of the main window and of its message boxes.
inline constexpr char ApplicationTitle[] = "Varnock";

// Gives the application its title, so that message boxes carry it as their caption.
void InitApplication(QApplication& app);
