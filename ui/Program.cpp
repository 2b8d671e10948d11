// Entry point: create the main window and run until it is closed.

#include <QApplication>

#include "Application.h"
#include "Main.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InitApplication(app);
  TForm1 Form1;
  Form1.show();
  return app.exec();
}
