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
#include <memory>

#include "Application.h"
#include "ErrorBox.h"
#include "Main.h"
#include "ModalCatcher.h"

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
    form->RichEdit1->setPlainText(expected);
    form->RichEdit2->setPlainText(received);
    TModalCatcher catcher([this](QWidget*) { return form->Label1->text(); });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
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
        {form->Panel1, "Panel1"},   {form->RichEdit1, "RichEdit1"}, {form->Panel2, "Panel2"},
        {form->Panel3, "Panel3"},   {form->RichEdit2, "RichEdit2"}, {form->Splitter1, "Splitter1"},
        {form->Button1, "Button1"}, {form->Label1, "Label1"}};
    for (const auto& [widget, name] : named)
      QCOMPARE(form->findChild<QWidget*>(name), widget);

    QCOMPARE(form->Panel1->text(), QString("  Expected"));
    QCOMPARE(form->Panel2->text(), QString("  Received"));
    QCOMPARE(form->Button1->text(), QString("Compare"));
    QCOMPARE(form->Label1->text(), QString("Ready"));

    QCOMPARE(form->RichEdit1->toPlainText(), kDefaultText);
    QCOMPARE(form->RichEdit1->document()->blockCount(), 46);
    QCOMPARE(form->RichEdit1->document()->lastBlock().text(), QString("ABCDEFGHIJKLMNOPQRSTUVWX"));
    QVERIFY(form->RichEdit2->toPlainText().isEmpty());

    for (QPlainTextEdit* box : {form->RichEdit1, form->RichEdit2}) {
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
    QCOMPARE(InWindow(form->Panel1), QRect(0, 0, 424, 14));
    QCOMPARE(InWindow(form->RichEdit1), QRect(0, 14, 424, 89));
    QCOMPARE(HandleBar(form->Splitter1), QRect(0, 103, 424, 3));
    QCOMPARE(InWindow(form->Panel2), QRect(0, 106, 424, 14));
    QCOMPARE(InWindow(form->RichEdit2), QRect(0, 120, 424, 148));
    QCOMPARE(InWindow(form->Panel3), QRect(0, 268, 424, 37));
    QCOMPARE(form->Button1->geometry(), QRect(8, 8, 75, 25));
    QCOMPARE(form->Label1->pos(), QPoint(100, 16));
    QCOMPARE(form->Label1->size(), form->Label1->sizeHint());
  }

  void tabGoesExpectedThenCompareThenReceived() {
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->RichEdit1);
    QTest::keyClick(form->RichEdit1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->Button1);
    QTest::keyClick(form->Button1, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->RichEdit2);
    QCOMPARE(form->RichEdit1->toPlainText(), kDefaultText);  // no tab typed into it
  }

  // Dragging the handle sizes the expected box; a taller window gives the received box the room.
  void splitterAndResize() {
    QWidget* handle = form->Splitter1->handle(1);
    const QPoint grip = handle->rect().center();
    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    QTest::mouseMove(handle, grip + QPoint(0, 20));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip + QPoint(0, 20));
    // Qt may land a pixel short of the mouse; what matters is that the boxes trade height.
    const int grown = form->RichEdit1->height() - 89;
    QVERIFY2(grown >= 19 && grown <= 20, qPrintable(QString::number(grown)));
    QCOMPARE(InWindow(form->RichEdit1).top(), 14);
    QCOMPARE(HandleBar(form->Splitter1).top(), InWindow(form->RichEdit1).bottom() + 1);
    QCOMPARE(InWindow(form->Panel2).top(), HandleBar(form->Splitter1).bottom() + 1);
    QCOMPARE(InWindow(form->RichEdit2), QRect(0, 120 + grown, 424, 148 - grown));

    form->resize(500, 355);
    QTRY_COMPARE(InWindow(form->Panel3), QRect(0, 318, 500, 37));
    QCOMPARE(InWindow(form->RichEdit1), QRect(0, 14, 500, 89 + grown));
    QCOMPARE(InWindow(form->RichEdit2), QRect(0, 120 + grown, 500, 198 - grown));
  }

  void compareAtStart() {
    TModalCatcher catcher;
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(!catcher.caught().seen);
    QCOMPARE(form->Label1->text(), QString("Chars: 904     Errs: 904     CER: 1.0000     BER: 1.0000"));
    QCOMPARE(form->ExpectedCodes.size(), std::size_t{904});
    QVERIFY(form->ReceivedCodes.empty());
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
    form->Label1->setText("previous result");
    const TCaughtBox box = Compare(expected, received);
    QVERIFY2(!box.seen, qPrintable(box.text));
    QCOMPARE(form->Label1->text(), summary);
    QCOMPARE(form->Label1->size(), form->Label1->sizeHint());
    // The whole line is readable: it ends inside the bottom strip.
    QVERIFY(form->Label1->geometry().right() < form->Panel3->width());
  }

  // Text comes into the boxes through the clipboard, with formatting left behind.
  void pastePlainText() {
    form->RichEdit1->selectAll();
    form->RichEdit1->copy();
    form->RichEdit2->paste();
    QCOMPARE(form->RichEdit2->toPlainText(), kDefaultText);

    auto* mime = new QMimeData;
    mime->setHtml("<p><b style=\"color:red\">RY</b><i>TY</i></p>");
    mime->setText("RYTY");
    QGuiApplication::clipboard()->setMimeData(mime);
    form->RichEdit1->clear();
    form->RichEdit1->paste();
    QCOMPARE(form->RichEdit1->toPlainText(), QString("RYTY"));
    QTextCursor cursor(form->RichEdit1->document());
    cursor.setPosition(1);
    QCOMPARE(cursor.charFormat().fontWeight(), QFont::Normal);
    QVERIFY(!cursor.charFormat().hasProperty(QTextFormat::ForegroundBrush));

    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(form->Label1->text(), QString("Chars: 4     Errs: 0     CER: 0.0000     BER: 0.0000"));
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
    QCOMPARE(form->Label1->text(), QString());

    auto* failing = form->findChild<QPlainTextEdit*>(box);
    QCOMPARE(failing->textCursor().selectedText(), selected);
    // The offscreen platform does not hand activation back after a modal box as a window
    // manager does; activate again, as the user's desktop would.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), failing);
    QPlainTextEdit* other = failing == form->RichEdit1 ? form->RichEdit2 : form->RichEdit1;
    QVERIFY(!other->textCursor().hasSelection());

    // The window goes on working.
    QCOMPARE(Compare("RYRY", "RYRY").seen, false);
    QCOMPARE(form->Label1->text(), QString("Chars: 4     Errs: 0     CER: 0.0000     BER: 0.0000"));
  }

  // A failing received box leaves the new expected codes and the rest of the old result.
  void failureInReceivedKeepsTheLastResult() {
    QCOMPARE(Compare("RYRY", "RYTY").seen, false);
    const varnock::TByteArray oldReceived = form->ReceivedCodes;
    QVERIFY(Compare("ABC", "A@").seen);
    QCOMPARE(form->ExpectedCodes.size(), std::size_t{3});
    QCOMPARE(form->ReceivedCodes, oldReceived);
    QCOMPARE(form->Errs, 1);
    QCOMPARE(form->CER, 0.25f);
    QVERIFY(form->BER > 0.0558f && form->BER < 0.0560f);

    QVERIFY(Compare("A@", "RY").seen);
    QCOMPARE(form->ExpectedCodes.size(), std::size_t{3});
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
