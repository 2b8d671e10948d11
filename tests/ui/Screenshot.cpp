// Saves pictures of the window for a person to look at (not a test):
//   varnock-window.png         as it starts
//   varnock-window-result.png  after Compare at start (the widest summary line)
//   varnock-window-error.png   after Compare on a received é, and the box itself
//   varnock-error-box.png
//   varnock-window-marks.png   after Compare on examples/expected.txt and decoder-c.txt,
//                              with the errors marked in both boxes
//   varnock-window-marks-selection.png  the same with text selected across marks
//   varnock-window-marks-shift.png  the same scrolled to a line printed in the wrong shift
//   varnock-mark-tooltip.png   the tooltip on a garbled character
//   varnock-figures-tooltip.png  the tooltip on the status line
// into the folder given as the only argument, /tmp by default.
// QT_SCALE_FACTOR=2 gives pictures at twice the size.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <cstdio>
#include <utility>

#include "Application.h"
#include "FormControls.h"
#include "MarksView.h"
#include "ModalCatcher.h"

using namespace varnock;
using namespace varnock::ui;

namespace {

QString ReadExample(const char* name) {
  QFile file(QStringLiteral(VARNOCK_EXAMPLES_DIR "/") + QString::fromLatin1(name));
  if (!file.open(QIODevice::ReadOnly)) std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
  return QString::fromUtf8(file.readAll());
}

// Sends the tooltip request a resting mouse would, at the middle of a character.
void HoverCharacter(QPlainTextEdit* box, int position) {
  QTextCursor cursor(box->document());
  cursor.setPosition(position);
  const QRect left = box->cursorRect(cursor);
  const QPoint point(left.left() + box->fontMetrics().averageCharWidth() / 2, left.center().y());
  QHelpEvent event(QEvent::ToolTip, point, box->viewport()->mapToGlobal(point));
  QApplication::sendEvent(box->viewport(), &event);
}

QWidget* ShownToolTip() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->inherits("QTipLabel") && w->isVisible()) return w;
  return nullptr;
}

}  // namespace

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
    Button1(Form1)->click();
    save(&Form1, "varnock-window-result.png");
    RichEdit1(Form1)->setPlainText("RYRY");
    RichEdit2(Form1)->setPlainText(QString::fromUtf8("RYR\u00E9Y"));
    {
      TModalCatcher catcher([&](QWidget* box) {
        save(box, "varnock-error-box.png");
        return QString();
      });
      Button1(Form1)->click();
    }
    save(&Form1, "varnock-window-error.png");

    RichEdit1(Form1)->setPlainText(ReadExample("expected.txt"));
    RichEdit2(Form1)->setPlainText(ReadExample("decoder-c.txt"));
    Button1(Form1)->click();
    save(&Form1, "varnock-window-marks.png");

    // A selection over marked characters in the received box, as a user makes to copy.
    QTextCursor selection(RichEdit2(Form1)->document());
    selection.setPosition(10);
    selection.setPosition(40, QTextCursor::KeepAnchor);
    RichEdit2(Form1)->setTextCursor(selection);
    save(&Form1, "varnock-window-marks-selection.png");
    RichEdit2(Form1)->moveCursor(QTextCursor::Start);

    // Tooltips are windows of their own; each is grabbed once it is up.
    const auto* marker = RichEdit2(Form1)->findChild<TMarksView*>();
    for (const TBoxMark& mark : marker->marks()) {
      if (mark.mark.kind != TMarkKind::Garbled) continue;
      HoverCharacter(RichEdit2(Form1), mark.position);
      break;
    }
    QApplication::processEvents();
    if (QWidget* tip = ShownToolTip()) save(tip, "varnock-mark-tooltip.png");
    else saved = false, std::fprintf(stderr, "no tooltip on a garbled character\n");
    QToolTip::hideText();

    // Scrolled to where the decoder lost a figures shift.
    for (auto [box, line] : {std::pair{RichEdit1(Form1), "1234567890 - '"},
                             std::pair{RichEdit2(Form1), "1234567890 a s"}}) {
      box->setTextCursor(box->document()->find(QString::fromLatin1(line)));
      box->centerCursor();
      box->moveCursor(QTextCursor::StartOfBlock);
    }
    save(&Form1, "varnock-window-marks-shift.png");

    const QPoint middle = Label1(Form1)->rect().center();
    QHelpEvent onStatus(QEvent::ToolTip, middle, Label1(Form1)->mapToGlobal(middle));
    QApplication::sendEvent(Label1(Form1), &onStatus);
    QApplication::processEvents();
    if (QWidget* tip = ShownToolTip()) save(tip, "varnock-figures-tooltip.png");
    else saved = false, std::fprintf(stderr, "no tooltip on the status line\n");
    app.exit(saved ? 0 : 1);
  });
  return app.exec();
}
