// Saves pictures of the window for a person to look at (not a test):
//   varnock-window.png         as it starts
//   varnock-window-result.png  after Compare at start (the widest summary line)
//   varnock-window-error.png   after Compare on a received é, and the box itself
//   varnock-error-box.png
// into the folder given as the only argument, /tmp by default.

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "Application.h"
#include "Main.h"
#include "ModalCatcher.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  InitApplication(app);
  const QDir dir(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
  bool saved = true;
  const auto save = [&](QWidget* w, const char* name) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    saved = w->grab().save(path) && saved;
    std::printf("%s\n", qPrintable(path));
  };

  TForm1 Form1;
  Form1.show();
  QTimer::singleShot(300, [&] {
    save(&Form1, "varnock-window.png");
    Form1.Button1->click();
    save(&Form1, "varnock-window-result.png");
    Form1.RichEdit1->setPlainText("RYRY");
    Form1.RichEdit2->setPlainText(QString::fromUtf8("RYR\u00E9Y"));
    {
      TModalCatcher catcher([&](QWidget* box) {
        save(box, "varnock-error-box.png");
        return QString();
      });
      Form1.Button1->click();
    }
    save(&Form1, "varnock-window-error.png");
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}
