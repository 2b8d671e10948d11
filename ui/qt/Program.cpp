// Entry point: create the main window and run until it is closed.

#include <QApplication>

#include "Application.h"
#include "Main.h"

int main(int argc, char* argv[]) {
  if (const auto status = varnock::ui::HandleCommandLine(argc, argv)) return *status;
  varnock::ui::ExitPlainlyWithoutDisplay();
  QApplication app(argc, argv);
  varnock::ui::InitApplication(app);
  TForm1 Form1;
  Form1.show();
  return app.exec();
}
