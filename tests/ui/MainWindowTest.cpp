// The main window driven through its real widgets: layout, the Compare command and
// the message box of an encoding failure.

#include <QApplication>
#include <QClipboard>
#include <QFontInfo>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <memory>

#include "Application.h"
#include "ErrorBox.h"
#include "FormControls.h"
#include "ModalCatcher.h"

using namespace varnock;
using namespace varnock::ui;

namespace {

const QString kDefaultText = QString::fromLatin1(varnock::DefaultExpectedText.data(),
                                                 varnock::DefaultExpectedText.size());

// A control's rectangle in the window's coordinates.
QRect InWindow(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }

// The painted bar of a splitter's handle in the window's coordinates (Qt widens a thin
// handle's mouse area by a margin on either side).
QRect HandleBar(const QSplitter* splitter) {
  const QWidget* handle = splitter->handle(1);
  const QRect bar = handle->contentsRect();
  return QRect(handle->mapTo(handle->window(), bar.topLeft()), bar.size());
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;

  // Clicks Compare like a user; any modal box it opens is caught and closed.
  TCaughtBox Compare(const QString& expected, const QString& received) {
    RichEdit1(*form)->setPlainText(expected);
    RichEdit2(*form)->setPlainText(received);
    TModalCatcher catcher([this](QWidget*) { return Label1(*form)->text(); });
    QTest::mouseClick(Button1(*form), Qt::LeftButton);
    return catcher.caught();
  }

 private slots:
  void initTestCase() {
    InitApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  }

  void init() {
    // Rates in the tests read with a point unless a case asks for another locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();  // a bare X server (Xvfb, no window manager) does not do it
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  void cleanup() { form.reset(); }

  void controlsAndCaptions() {
    QCOMPARE(form->objectName(), QString("Form1"));
    QCOMPARE(form->windowTitle(), QString("Varnock"));
    const std::pair<QWidget*, const char*> named[] = {
        {Panel1(*form), "Panel1"},   {RichEdit1(*form), "RichEdit1"}, {Panel2(*form), "Panel2"},
        {Panel3(*form), "Panel3"},   {RichEdit2(*form), "RichEdit2"}, {Splitter1(*form), "Splitter1"},
        {Button1(*form), "Button1"}, {Label1(*form), "Label1"}};
    for (const auto& [widget, name] : named)
      QCOMPARE(form->findChild<QWidget*>(name), widget);

    QCOMPARE(Panel1(*form)->text(), QString("  Expected"));
    QCOMPARE(Panel2(*form)->text(), QString("  Received"));
    QCOMPARE(Button1(*form)->text(), QString("Compare"));
    QCOMPARE(Label1(*form)->text(), QString("Ready"));

    QCOMPARE(RichEdit1(*form)->toPlainText(), kDefaultText);
    QCOMPARE(RichEdit1(*form)->document()->blockCount(), 46);
    QCOMPARE(RichEdit1(*form)->document()->lastBlock().text(), QString("ABCDEFGHIJKLMNOPQRSTUVWX"));
    QVERIFY(RichEdit2(*form)->toPlainText().isEmpty());

    for (QPlainTextEdit* box : {RichEdit1(*form), RichEdit2(*form)}) {
      const QFontInfo font(box->font());
      QVERIFY2(font.fixedPitch(), qPrintable(font.family()));
      QCOMPARE(font.pixelSize(), 12);
      QCOMPARE(box->font().families().value(0), QString("Courier"));
      QCOMPARE(box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
      QVERIFY(box->verticalScrollBar()->isVisible());
    }
  }

  void geometry() {
    QCOMPARE(form->frameGeometry().topLeft(), QPoint(423, 115));
    QCOMPARE(form->size(), QSize(424, 305));
    QCOMPARE(InWindow(Panel1(*form)), QRect(0, 0, 424, 14));
    QCOMPARE(InWindow(RichEdit1(*form)), QRect(0, 14, 424, 89));
    QCOMPARE(HandleBar(Splitter1(*form)), QRect(0, 103, 424, 3));
    QCOMPARE(InWindow(Panel2(*form)), QRect(0, 106, 424, 14));
    QCOMPARE(InWindow(RichEdit2(*form)), QRect(0, 120, 424, 148));
    QCOMPARE(InWindow(Panel3(*form)), QRect(0, 268, 424, 37));
    QCOMPARE(Button1(*form)->geometry(), QRect(8, 8, 75, 25));
    QCOMPARE(Label1(*form)->pos(), QPoint(100, 16));
    QCOMPARE(Label1(*form)->size(), Label1(*form)->sizeHint());
  }

  void tabGoesExpectedThenCompareThenReceived() {
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), RichEdit1(*form));
    QTest::keyClick(RichEdit1(*form), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), Button1(*form));
    QTest::keyClick(Button1(*form), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), RichEdit2(*form));
    QCOMPARE(RichEdit1(*form)->toPlainText(), kDefaultText);  // no tab typed into it
  }

  // Dragging the handle sizes the expected box; a taller window gives the received box the room.
  void splitterAndResize() {
    QWidget* handle = Splitter1(*form)->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(0, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 20));
    // Qt may land a pixel short of the mouse; what matters is that the boxes trade height.
    const int grown = RichEdit1(*form)->height() - 89;
    QVERIFY2(grown >= 19 && grown <= 20, qPrintable(QString::number(grown)));
    QCOMPARE(InWindow(RichEdit1(*form)).top(), 14);
    QCOMPARE(HandleBar(Splitter1(*form)).top(), InWindow(RichEdit1(*form)).bottom() + 1);
    QCOMPARE(InWindow(Panel2(*form)).top(), HandleBar(Splitter1(*form)).bottom() + 1);
    QCOMPARE(InWindow(RichEdit2(*form)), QRect(0, 120 + grown, 424, 148 - grown));

    form->resize(500, 355);
    QTRY_COMPARE(InWindow(Panel3(*form)), QRect(0, 318, 500, 37));
    QCOMPARE(InWindow(RichEdit1(*form)), QRect(0, 14, 500, 89 + grown));
    QCOMPARE(InWindow(RichEdit2(*form)), QRect(0, 120 + grown, 500, 198 - grown));
  }

  void compareAtStart() {
    TModalCatcher catcher;
    QTest::mouseClick(Button1(*form), Qt::LeftButton);
    QVERIFY(!catcher.caught().seen);
    QCOMPARE(Label1(*form)->text(), QString("Chars: 904     Errs: 904     CER: 1.0000     BER: 1.0000"));
    QCOMPARE(form->expectedCodes().size(), std::size_t{904});
    QVERIFY(form->receivedCodes().empty());
  }

  void compare_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("summary");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);

    QTest::newRow("default text, nothing received")
        << kDefaultText << "" << english
        << "Chars: 904     Errs: 904     CER: 1.0000     BER: 1.0000";
    QTest::newRow("default text, received in full")
        << kDefaultText << kDefaultText << english
        << "Chars: 904     Errs: 0     CER: 0.0000     BER: 0.0000";
    QTest::newRow("RYRY against RYTY")
        << "RYRY" << "RYTY" << english << "Chars: 4     Errs: 1     CER: 0.2500     BER: 0.0559";
    QTest::newRow("RYRY against RYTY, German separator")
        << "RYRY" << "RYTY" << german << "Chars: 4     Errs: 1     CER: 0,2500     BER: 0,0559";
    QTest::newRow("lower case, other line breaks and spaces")
        << "ryry the quick brown\r\nfox  jumps over\n\n  the lazy dog\n"
        << "RYRY THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG" << english
        << "Chars: 39     Errs: 0     CER: 0.0000     BER: 0.0000";
    QTest::newRow("expected box cleared")
        << "" << "RYTY garbage 123" << english
        << "Chars: 0     Errs: 0     CER: 0.0000     BER: 0.0000";
    QTest::newRow("printed in the wrong shift")
        << "QWERTY" << "123456" << english << "Chars: 6     Errs: 0     CER: 0.0000     BER: 0.0000";
    QTest::newRow("one missed of three")
        << "ABC" << "xxAyyCzz" << english << "Chars: 3     Errs: 1     CER: 0.3333     BER: 0.0779";
  }

  void compare() {
    QFETCH(QString, expected);
    QFETCH(QString, received);
    QFETCH(QLocale, locale);
    QFETCH(QString, summary);
    QLocale::setDefault(locale);
    Label1(*form)->setText("previous result");
    const TCaughtBox box = Compare(expected, received);
    QVERIFY2(!box.seen, qPrintable(box.text));
    QCOMPARE(Label1(*form)->text(), summary);
    QCOMPARE(Label1(*form)->size(), Label1(*form)->sizeHint());
    // The whole line is readable: it ends inside the bottom strip.
    QVERIFY(Label1(*form)->geometry().right() < Panel3(*form)->width());
  }

  // Text comes into the boxes through the clipboard, with formatting left behind.
  void pastePlainText() {
    RichEdit1(*form)->selectAll();
    RichEdit1(*form)->copy();
    RichEdit2(*form)->paste();
    QCOMPARE(RichEdit2(*form)->toPlainText(), kDefaultText);

    auto* mime = new QMimeData;
    mime->setHtml("<p><b style=\"color:red\">RY</b><i>TY</i></p>");
    mime->setText("RYTY");
    QGuiApplication::clipboard()->setMimeData(mime);
    RichEdit1(*form)->clear();
    RichEdit1(*form)->paste();
    QCOMPARE(RichEdit1(*form)->toPlainText(), QString("RYTY"));
    QTextCursor cursor(RichEdit1(*form)->document());
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), QFont::Normal);
    QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush));

    QTest::mouseClick(Button1(*form), Qt::LeftButton);
    QCOMPARE(Label1(*form)->text(), QString("Chars: 4     Errs: 0     CER: 0.0000     BER: 0.0000"));
  }

  void encodingFailure_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("selected");
    const QString e9 = QString::fromUtf8("\u00E9");

    QTest::newRow("é in the expected box")
        << "RY" + e9 + " RY" << "RYRY" << "Character not in Baudot table: 0xE9." << "RichEdit1" << e9;
    QTest::newRow("é in the received box, second line")
        << "RYRY" << "RY\nR" + e9 << "Character not in Baudot table: 0xE9." << "RichEdit2" << e9;
    QTest::newRow("both boxes fail: the expected box is named")
        << "AB @ " + e9 << e9 + "#" << "Character not in Baudot table: 0x40." << "RichEdit1" << "@";
    QTest::newRow("pasted tab")
        << "RY" << "R\tY" << "Character not in Baudot table: 0x09." << "RichEdit2" << "\t";
    QTest::newRow("no-break space from a web page")
        << QString::fromUtf8("RY\u00A0RY") << "RY" << "Character not in Baudot table: 0xA0."
        << "RichEdit1" << QString::fromUtf8("\u00A0");
    QTest::newRow("euro sign, Windows-1252 byte 0x80")
        << "RYRY" << QString::fromUtf8("RY\n\u20AC") << "Character not in Baudot table: 0x80."
        << "RichEdit2" << QString::fromUtf8("\u20AC");
    QTest::newRow("emoji after one: two UTF-16 units selected")
        << "RYRY" << QString::fromUtf8("\U0001F600R\U0001F600Y@") << "Character not in Baudot table: 0x1A."
        << "RichEdit2" << QString::fromUtf8("\U0001F600");
  }

  void encodingFailure() {
    QFETCH(QString, expected);
    QFETCH(QString, received);
    QFETCH(QString, message);
    QFETCH(QString, box);
    QFETCH(QString, selected);

    QCOMPARE(Compare("RYRY", "RYTY").seen, false);  // a result on show that must go
    const TCaughtBox caught = Compare(expected, received);
    QVERIFY(caught.seen);
    QVERIFY(caught.isMessageBox);
    QVERIFY(caught.modal);
    QCOMPARE(caught.title, QString("Varnock"));
    QCOMPARE(caught.icon, QMessageBox::Critical);
    QCOMPARE(caught.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(caught.text, message);
    QCOMPARE(caught.note, QString());  // status line while the box was up
    QCOMPARE(Label1(*form)->text(), QString());

    auto* failing = form->findChild<QPlainTextEdit*>(box);
    QCOMPARE(failing->textCursor().selectedText(), selected);
    // The offscreen platform does not hand activation back after a modal box as a window
    // manager does; activate again, as the user's desktop would.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), failing);
    QPlainTextEdit* other = failing == RichEdit1(*form) ? RichEdit2(*form) : RichEdit1(*form);
    QVERIFY(!other->textCursor().hasSelection());

    // The window goes on working.
    QCOMPARE(Compare("RYRY", "RYRY").seen, false);
    QCOMPARE(Label1(*form)->text(), QString("Chars: 4     Errs: 0     CER: 0.0000     BER: 0.0000"));
  }

  // A failing received box leaves the new expected codes and the rest of the old result.
  void failureInReceivedKeepsTheLastResult() {
    QCOMPARE(Compare("RYRY", "RYTY").seen, false);
    const varnock::TByteArray oldReceived = form->receivedCodes();
    QVERIFY(Compare("ABC", "A@").seen);
    QCOMPARE(form->expectedCodes().size(), std::size_t{3});
    QCOMPARE(form->receivedCodes(), oldReceived);
    QCOMPARE(form->errs(), 1);
    QCOMPARE(form->cer(), 0.25f);
    QVERIFY(form->ber() > 0.0558f && form->ber() < 0.0560f);

    QVERIFY(Compare("A@", "RY").seen);
    QCOMPARE(form->expectedCodes().size(), std::size_t{3});
  }

  // A line without a break opportunity is laid out by breaking anywhere (quick), the text
  // itself untouched; the box goes back to word wrapping once no such line is left.
  void longLinesWithoutBreaksWrapAnywhere() {
    const auto wrapMode = [](QPlainTextEdit* box) { return box->document()->defaultTextOption().wrapMode(); };
    QCOMPARE(wrapMode(RichEdit1(*form)), QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QString run = QString("RY").repeated(5000);  // 10,000 characters, no break
    RichEdit2(*form)->setPlainText(QStringLiteral("CQ CQ DE DL2KVW\n") + run);
    QCOMPARE(wrapMode(RichEdit2(*form)), QTextOption::WrapAnywhere);
    QCOMPARE(wrapMode(RichEdit1(*form)), QTextOption::WrapAtWordBoundaryOrAnywhere);

    // Typing into the long line: the text is exactly what was typed, and Compare counts it.
    QTextCursor cursor(RichEdit2(*form)->document());
    cursor.movePosition(QTextCursor::End);
    RichEdit2(*form)->setTextCursor(cursor);
    RichEdit2(*form)->setFocus();
    QTest::keyClicks(RichEdit2(*form), "RY");
    QCOMPARE(RichEdit2(*form)->toPlainText(), QStringLiteral("CQ CQ DE DL2KVW\n") + run + "RY");
    RichEdit1(*form)->setPlainText(run);
    QTest::mouseClick(Button1(*form), Qt::LeftButton);
    QCOMPARE(Label1(*form)->text(), QString("Chars: 10000     Errs: 0     CER: 0.0000     BER: 0.0000"));

    // Spaces every few characters: words again, wrapped at their boundaries.
    RichEdit2(*form)->setPlainText(QString("RYRY ").repeated(2000));
    QCOMPARE(wrapMode(RichEdit2(*form)), QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Deleting the long run by editing gives word wrapping back too.
    QCOMPARE(wrapMode(RichEdit1(*form)), QTextOption::WrapAnywhere);
    RichEdit1(*form)->selectAll();
    QTest::keyClicks(RichEdit1(*form), "RYRY");
    QCOMPARE(wrapMode(RichEdit1(*form)), QTextOption::WrapAtWordBoundaryOrAnywhere);
  }

  void fullStop_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("hex digit") << "Character not in Baudot table: 0xE9"
                               << "Character not in Baudot table: 0xE9.";
    QTest::newRow("letter") << "Out of memory" << "Out of memory.";
    QTest::newRow("full stop already") << "Too long." << "Too long.";
    QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
    QTest::newRow("empty") << "" << "";
  }

  void fullStop() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(WithFullStop(message), shown);
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
