// Where the errors are, as the window shows them after Compare: the marks in both
// boxes, their tooltips, when they go away, and the figures on the status line.

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <memory>

#include "Application.h"
#include "BoxEncoding.h"
#include "MarksView.h"
#include "FormControls.h"
#include "ModalCatcher.h"

using namespace varnock;
using namespace varnock::ui;

namespace {

// The kind's number is the index into the string, so the order of TMarkKind and of these letters
// must stay the same.
QChar KindLetter(TMarkKind kind) { return QStringLiteral(".mgxs").at(static_cast<int>(kind)); }

// One letter per document position of a box as painted: '.' unmarked, 'm' missed,
// 'g' garbled, 'x' extra, 's' wrong shift, '?' a selection without a mark kind, '!'
// marked twice. A long text has only the marks near the view painted.
QString MarkPattern(const QPlainTextEdit* box) {
  // characterCount includes the block end that closes every document, hence the minus 1: "RYTY"
  // gives 5 - 1 = 4 letters, and an empty box gives an empty pattern.
  QString pattern(box->document()->characterCount() - 1, u'.');
  for (const QTextEdit::ExtraSelection& selection : box->extraSelections()) {
    QChar letter = u'?';
    const QVariant kind = selection.format.property(MarkKindProperty);
    if (kind.isValid()) letter = KindLetter(static_cast<TMarkKind>(kind.toInt()));
    for (int p = selection.cursor.selectionStart(); p < selection.cursor.selectionEnd(); ++p)
      pattern[p] = pattern[p] == u'.' ? letter : u'!';
  }
  return pattern;
}

// The same for every mark of the box, painted or scrolled away.
QString AllMarks(const QPlainTextEdit* box) {
  QString pattern(box->document()->characterCount() - 1, u'.');
  // The TMarksView inside the box holds the whole list of marks, whereas extraSelections has only
  // those painted now. Comparing the two patterns shows what scrolling has left out.
  for (const TBoxMark& mark : box->findChild<TMarksView*>()->marks())
    pattern[mark.position] = pattern[mark.position] == u'.' ? KindLetter(mark.mark.kind) : u'!';
  return pattern;
}

// The tooltip a resting mouse gets at `fraction` of a character's width across it
// (a fraction beyond 1 lands right of it), or an empty string when none shows.
QString ToolTipAt(QPlainTextEdit* box, int position, double fraction) {
  // A tooltip may stay up for a moment after hideText, and its text would then pass for the new
  // one. "<stuck>" equals no expected tip, so a test fails instead of reading an old text.
  QToolTip::hideText();
  if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); })) return QStringLiteral("<stuck>");
  QTextCursor cursor(box->document());
  cursor.setPosition(position);
  const QRect caret = box->cursorRect(cursor);
  // The width of an M stands for every character, which holds in a fixed-width font. A fraction of
  // 0.5 is the middle of the character, 4.0 a point well to the right of it.
  const int width = QFontMetrics(box->font()).horizontalAdvance(u'M');
  const QPoint point(caret.left() + static_cast<int>(fraction * width), caret.center().y());
  QHelpEvent event(QEvent::ToolTip, point, box->viewport()->mapToGlobal(point));
  // sendEvent returns after the event is handled, so whether a tip shows can be asked right away.
  // The event goes to the viewport, whose coordinates cursorRect uses.
  QApplication::sendEvent(box->viewport(), &event);
  return QToolTip::isVisible() ? QToolTip::text() : QString();
}

// The status line's tooltip table as "name: value" lines.
QStringList TooltipRows(const QString& html) {
  // Reading the HTML into a document compares what the cells say, so a change of markup or style
  // alone does not break the tests.
  QTextDocument document;
  document.setHtml(html);
  QStringList rows;
  // A table in a QTextDocument is a child frame of the root frame; the cast skips frames that are
  // no table.
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (table == nullptr) continue;
    for (int r = 0; r < table->rows(); ++r) {
      const auto cell = [&](int c) { return table->cellAt(r, c).firstCursorPosition().block().text().trimmed(); };
      rows << cell(0) + QStringLiteral(": ") + cell(1);
    }
  }
  return rows;
}

QString ReadExample(const QString& name) {
  QFile file(QStringLiteral(VARNOCK_EXAMPLES_DIR "/") + name);
  // An unreadable file gives an empty string, which examples() refuses before it compares
  // anything.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(file.readAll());
}

// WCAG contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
  // Each channel is made linear before the weights are applied. Black on white gives (1 + 0.05) /
  // (0 + 0.05) = 21, the highest ratio; two equal colours give 1. The order of the two colours
  // does not matter.
  const auto luminance = [](const QColor& c) {
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Euclidean distance of two colours in RGB (0..441).
double Distance(const QColor& a, const QColor& b) {
  // Two greys 35 steps apart in each channel are about 60.6 apart, just over the 60 that
  // markColours asks for.
  return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

}  // namespace

// Each test row runs in a window of its own, made by init and dropped by cleanup, so no marks,
// texts or scroll positions carry over. Most tests fill the boxes and click Compare through the
// helper, then read the marks, tooltips or status line from the widgets. A slot whose name ends in
// _data supplies the rows for the slot of the same name without it.
class ErrorMarksTest : public QObject {
  Q_OBJECT

  std::unique_ptr<TForm1> form;

  // Clicks Compare like a user; a modal box it opens is caught and closed.
  TCaughtBox Compare(const QString& expected, const QString& received) {
    // setPlainText also empties the undo history, which marks() relies on when it asks whether
    // Compare left an undo step.
    RichEdit1(*form)->setPlainText(expected);
    RichEdit2(*form)->setPlainText(received);
    // The catcher has to exist before the click: a modal box runs its own event loop inside
    // mouseClick, and nothing after that line would run until the box is closed.
    TModalCatcher catcher;
    QTest::mouseClick(Button1(*form), Qt::LeftButton);
    return catcher.caught();
  }

  // Found by object name, so that a data row can choose its box with a plain string.
  QPlainTextEdit* Box(const QString& name) { return form->findChild<QPlainTextEdit*>(name); }

 private slots:
  void initTestCase() {
    InitApplication(*qobject_cast<QApplication*>(QCoreApplication::instance()));
  }

  void init() {
    // figures() changes the default locale, so every test starts by setting it back; the decimal
    // separator in the figures depends on it.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    // Key presses and focus need an active window, and the editing tests send both.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
  }

  void cleanup() {
    // The tooltip is a window apart from the form and could outlive it into the next test.
    QToolTip::hideText();
    form.reset();
  }

  // A garble is marked in both boxes, a miss only in the expected one, and extra characters and
  // wrong shifts only in the received one. Each pattern has one letter per character of its text,
  // so patterns differ in length when the texts do.
  void marks_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("expectedMarks");
    QTest::addColumn<QString>("receivedMarks");

    QTest::newRow("garble") << "RYRY" << "RYTY" << "..g." << "..g.";
    QTest::newRow("miss") << "ABC" << "AC" << ".m." << "..";
    QTest::newRow("miss at the end") << "ABC" << "AB" << "..m" << "..";
    // A matches, the two x at 1 and 2 have no partner, then B and C match again; the expected box
    // has nothing to mark.
    QTest::newRow("extra run") << "ABC" << "AxxBC" << "..." << ".xx..";
    QTest::newRow("noise before the message stays extra") << "ABC" << "zzABC" << "..." << "xx...";
    // Q and 1, W and 2 and so on share a code and differ only in shift, so this is no error and
    // the expected box stays unmarked.
    QTest::newRow("letters printed as figures") << "QWERTY" << "123456" << "......" << "ssssss";
    // The space is the same in both shifts, so the middle position has no mark.
    QTest::newRow("figures printed as letters") << "1 2" << "q w" << "..." << "s.s";
    QTest::newRow("J and S against the apostrophe") << "JUST" << "'U'T" << "...." << "s.s.";
    // J and S each stand against the apostrophe in the row above and count as one code, so
    // swapping them is neither a garble nor a wrong shift.
    QTest::newRow("same code, same shift: J for S") << "JS" << "SJ" << ".." << "..";
    QTest::newRow("nothing received") << "AB" << "" << "mm" << "";
    // The e at 4 is garbled into X and the k at 9 is missed. In the copy the O at 13 stands for a
    // 9 in the wrong shift and the two Q at 23 and 24 are extra. The bar, the quotation marks and
    // the line breaks carry no mark, but they do take up positions, so the marks after them must
    // not slip.
    QTest::newRow("everything after lower case, dropped glyphs and line breaks")
        << QString::fromUtf8("cq de|dl2kvw\n\n599 tnx \u00ABfer\u00BB")
        << "CQ DX DL2VW 5O9 TNX FERQQ"
        << "....g....m................."
        << "....g........s.........xx";
    // The separator takes position 2, so the same garbled Y is at 4 in the expected box and at 3
    // in the copy.
    QTest::newRow("line separator (Shift+Enter) before a garble")
        << QString::fromUtf8("RY\u2028RY") << "RYRT" << "....g" << "...g";
    QTest::newRow("underscores and spaces around a miss")
        << "A _ B _ C" << "A C" << "....m...." << "...";
  }

  void marks() {
    QFETCH(QString, expected);
    QFETCH(QString, received);
    QFETCH(QString, expectedMarks);
    QFETCH(QString, receivedMarks);
    const TCaughtBox box = Compare(expected, received);
    // Compare opens a box only when it can't do its work; its text then explains the failure.
    QVERIFY2(!box.seen, qPrintable(box.text));
    QCOMPARE(MarkPattern(RichEdit1(*form)), expectedMarks);
    QCOMPARE(MarkPattern(RichEdit2(*form)), receivedMarks);
    // The marks lie over the text, never written into it.
    for (QPlainTextEdit* box : {RichEdit1(*form), RichEdit2(*form)}) {
      // The history was emptied by setPlainText, so an undo step here could only come from Compare
      // changing the document.
      QVERIFY(!box->document()->isUndoAvailable());
      // Extra selections are not among a block's own formats; a mark kind or a background found
      // here would be part of the document itself.
      for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next())
        for (const QTextLayout::FormatRange& range : block.textFormats())
          QVERIFY(!range.format.hasProperty(MarkKindProperty) && !range.format.hasProperty(QTextFormat::BackgroundBrush));
    }
  }

  // On real decoder printouts: the marks tell the count's errors, the status line is
  // the count's own, character for character.
  void examples_data() {
    QTest::addColumn<QString>("decoder");
    QTest::newRow("decoder a") << "decoder-a.txt";
    QTest::newRow("decoder b") << "decoder-b.txt";
    QTest::newRow("decoder c") << "decoder-c.txt";
  }

  void examples() {
    QFETCH(QString, decoder);
    const QString expected = ReadExample("expected.txt");
    const QString received = ReadExample(decoder);
    QVERIFY(!expected.isEmpty() && !received.isEmpty());
    QVERIFY(!Compare(expected, received).seen);

    // The summary line as the count alone gives it.
    varnock::TBaudotLookup lookup{};
    varnock::InitBaudotLookup(lookup);
    // The text takes the same way as in a comparison: UTF-16 to Windows-1252, then to codes. The
    // number of characters in the summary is the number of these codes and not the length of the
    // text.
    const auto codes = [&](const QString& text) {
      return varnock::TextToBaudot(varnock::Utf16ToWindows1252(text.toStdU16String()), lookup);
    };
    const varnock::TByteArray e = codes(expected);
    const std::int32_t errs = varnock::CountErrors(e, codes(received), 0);
    const varnock::TRates rates = varnock::ComputeRates(e.size(), errs);
    QCOMPARE(Label1(*form)->text(),
             QString::fromStdString(varnock::SummaryLine(e.size(), errs, rates.cer, rates.ber, ".")));
    // The label has to be fitted to its new text, or a longer summary would be cut off.
    QCOMPARE(Label1(*form)->size(), Label1(*form)->sizeHint());

    const QString expectedMarks = AllMarks(RichEdit1(*form));
    const QString receivedMarks = AllMarks(RichEdit2(*form));
    QVERIFY(errs > 0);
    // Every counted error, missed or garbled, has its place in the expected text, so the marks
    // there add up to the count.
    QCOMPARE(expectedMarks.count(u'm') + expectedMarks.count(u'g'), errs);
    // A garble pairs one sent with one received character, so both boxes have equally many.
    QCOMPARE(receivedMarks.count(u'g'), expectedMarks.count(u'g'));
    QCOMPARE(expectedMarks.count(u'x') + expectedMarks.count(u's'), 0);
    QCOMPARE(receivedMarks.count(u'm'), 0);
    QVERIFY(!expectedMarks.contains(u'!') && !receivedMarks.contains(u'!'));
    // What is painted agrees with the marks where it is painted.
    for (const auto& [box, marks] : {std::pair{RichEdit1(*form), expectedMarks}, {RichEdit2(*form), receivedMarks}}) {
      // Only marks near the view are painted; the loop therefore compares the positions that are
      // painted and skips the others.
      const QString painted = MarkPattern(box);
      QVERIFY(painted.contains(u'g') || painted.contains(u'm') || painted.contains(u'x'));
      for (int p = 0; p < painted.size(); ++p)
        if (painted[p] != u'.') QCOMPARE(painted[p], marks[p]);
    }
    // Only characters that are counted carry a mark.
    for (const auto& [box, marks] : {std::pair{RichEdit1(*form), expectedMarks}, {RichEdit2(*form), receivedMarks}}) {
      // The text of the box and the pattern share their positions, so the same index finds a mark
      // and its character.
      const QString text = BoxText(*box);
      for (int p = 0; p < marks.size(); ++p)
        if (marks[p] != u'.') QVERIFY2(!text[p].isSpace(), qPrintable(QString::number(p)));
    }
  }

  // Marks far from the view are painted once scrolling or a wider box brings them near.
  void marksFollowTheView() {
    const QString line = QString("RY").repeated(100) + "\n";
    QString received = line.repeated(100);
    // A line has 201 characters with its line break, so this is position 30 * 201 + 7 = 6037.
    // Within a line the odd places hold a Y, hence "sent Y" in the tooltip below.
    const int farGarble = 30 * line.size() + 7;
    received[farGarble] = u'T';
    QVERIFY(!Compare(line.repeated(100), received).seen);
    QCOMPARE(AllMarks(RichEdit2(*form)).indexOf(u'g'), farGarble);

    QScrollBar* bar = RichEdit2(*form)->verticalScrollBar();
    // Going to the end first makes the view come back up to the garble. The check on the bar's
    // value then shows that it rests at neither end, where other marks would be near.
    bar->setValue(bar->maximum());
    QTextCursor cursor(RichEdit2(*form)->document());
    cursor.setPosition(farGarble);
    RichEdit2(*form)->setTextCursor(cursor);
    RichEdit2(*form)->centerCursor();
    QVERIFY(bar->value() > 0 && bar->value() < bar->maximum());
    QCOMPARE(MarkPattern(RichEdit2(*form)).indexOf(u'g'), farGarble);
    QCOMPARE(ToolTipAt(RichEdit2(*form), farGarble, 0.5), QString("sent Y, received T, 2 bits"));

    // Back at the top, then unwrapped in a bigger window: the first screen now reaches
    // past the garble.
    RichEdit2(*form)->moveCursor(QTextCursor::Start);
    QCOMPARE(bar->value(), 0);
    form->resize(1600, 700);
    // The new layout and the marks for it may come after resize returns, so the check is repeated
    // until it holds or times out.
    QTRY_COMPARE(MarkPattern(RichEdit2(*form)).indexOf(u'g'), farGarble);
  }

  // `across` is the fraction of a character's width for ToolTipAt. The bits in a tip are the
  // places where two codes differ: R 01010 and T 10000 differ in three, Y 10101 and T in two.
  void tooltip_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("position");
    QTest::addColumn<double>("across");
    QTest::addColumn<QString>("tip");

    // R is 01010 and T 10000 in ITA2.
    QTest::newRow("garbled, expected box") << "RYRY" << "RYTY" << "RichEdit1" << 2 << 0.5
                                           << "sent R, received T, 3 bits";
    QTest::newRow("garbled copy, left edge") << "RYRY" << "RYTY" << "RichEdit2" << 2 << 0.15
                                             << "sent R, received T, 3 bits";
    QTest::newRow("garbled copy, right edge") << "RYRY" << "RYTY" << "RichEdit2" << 2 << 0.85
                                              << "sent R, received T, 3 bits";
    // Qt rounds a point to the nearest gap between characters. At 0.85 across character 1 that is
    // gap 2, where the garble starts, so looking up the gap alone would show the neighbour's tip
    // here.
    QTest::newRow("right half of the unmarked one before") << "RYRY" << "RYTY" << "RichEdit1" << 1 << 0.85 << "";
    QTest::newRow("left half of the unmarked one after") << "RYRY" << "RYTY" << "RichEdit1" << 3 << 0.15 << "";
    QTest::newRow("lower case reads as the teleprinter prints it")
        << "ryry" << "ryrt" << "RichEdit2" << 3 << 0.5 << "sent Y, received T, 2 bits";
    QTest::newRow("missed") << "ABC" << "AC" << "RichEdit1" << 1 << 0.5 << "missed B";
    QTest::newRow("extra") << "ABC" << "AxBC" << "RichEdit2" << 1 << 0.5 << "extra X";
    QTest::newRow("wrong shift") << "qwerty" << "123456" << "RichEdit2" << 3 << 0.5
                                 << "sent R, received 4 (wrong shift)";
    // Full stop and comma share their codes with M (11100) and N (01100), which differ in one bit.
    // Without quotes such a mark would be lost in the sentence.
    QTest::newRow("punctuation in quotes") << "A.B" << "A,B" << "RichEdit1" << 1 << 0.5
                                           << "sent \".\", received \",\", 1 bit";
    // Here the nearest gap is the end of the line, yet the point is still on the X and must find
    // it.
    QTest::newRow("last character of a line") << "AB\nCD" << "AX\nCD" << "RichEdit2" << 1 << 0.85
                                               << "sent B, received X, 1 bit";
    // In the blank space the nearest gap is again the end of the line, but no character lies under
    // the mouse, so the X must not answer.
    QTest::newRow("right of the last character of a line") << "AB\nCD" << "AX\nCD" << "RichEdit2" << 1 << 4.0
                                                           << "";
    QTest::newRow("matched character in the right shift") << "ABC" << "AC" << "RichEdit2" << 0 << 0.5 << "";
  }

  void tooltip() {
    QFETCH(QString, expected);
    QFETCH(QString, received);
    QFETCH(QString, box);
    QFETCH(int, position);
    QFETCH(double, across);
    QFETCH(QString, tip);
    QVERIFY(!Compare(expected, received).seen);
    QCOMPARE(ToolTipAt(Box(box), position, across), tip);
  }

  // Editing a box takes its own marks away at once: they would sit on the wrong
  // characters. The other box's marks still sit on the characters they describe, next
  // to the status line of the same comparison, so they stay until the next Compare.
  void editingClearsThatBoxsMarks_data() {
    // The two flags say which box still has its marks after the action; an edit changes only the
    // box it is made in.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("expectedKeeps");
    QTest::addColumn<bool>("receivedKeeps");
    QTest::newRow("typing into the expected box") << "RichEdit1" << "type" << false << true;
    QTest::newRow("typing into the received box") << "RichEdit2" << "type" << true << false;
    QTest::newRow("backspace in the received box") << "RichEdit2" << "backspace" << true << false;
    QTest::newRow("pasting into the expected box") << "RichEdit1" << "paste" << false << true;
    // Ctrl+A moves the cursor and makes a selection but changes no text, so both boxes keep their
    // marks.
    QTest::newRow("selecting text is no edit") << "RichEdit2" << "select" << true << true;
  }

  void editingClearsThatBoxsMarks() {
    QFETCH(QString, box);
    QFETCH(QString, action);
    QFETCH(bool, expectedKeeps);
    QFETCH(bool, receivedKeeps);
    QVERIFY(!Compare("RYRY ABC", "RYTY AC Q").seen);
    // Kept to show later that an edit leaves the status line alone: it still reports the last
    // comparison.
    const QString summary = Label1(*form)->text();
    const QString expectedMarks = MarkPattern(RichEdit1(*form));
    const QString receivedMarks = MarkPattern(RichEdit2(*form));
    // The R at 2 became T in both patterns, the B at 6 is missing, and the Q at 8 of the copy has
    // no partner.
    QCOMPARE(expectedMarks, QString("..g...m."));
    QCOMPARE(receivedMarks, QString("..g.....x"));

    QPlainTextEdit* edited = Box(box);
    edited->setFocus();
    // Editing at the end leaves the characters before it where they are. The mark at 2 must go all
    // the same, although it would still fit its character.
    edited->moveCursor(QTextCursor::End);
    if (action == "type") {
      QTest::keyClick(edited, Qt::Key_Z);
    } else if (action == "backspace") {
      QTest::keyClick(edited, Qt::Key_Backspace);
    } else if (action == "paste") {
      QGuiApplication::clipboard()->setText("K");
      QTest::keyClick(edited, Qt::Key_V, Qt::ControlModifier);
    } else {
      QTest::keyClick(edited, Qt::Key_A, Qt::ControlModifier);
      QVERIFY(edited->textCursor().hasSelection());
    }

    // The row of dots is as long as the text after the edit: a Z typed into the 8 characters of
    // the expected box makes 9.
    QCOMPARE(MarkPattern(RichEdit1(*form)), expectedKeeps ? expectedMarks : QString(".").repeated(BoxText(*RichEdit1(*form)).size()));
    QCOMPARE(MarkPattern(RichEdit2(*form)), receivedKeeps ? receivedMarks : QString(".").repeated(BoxText(*RichEdit2(*form)).size()));
    // What the tooltips say follows what is shown.
    QCOMPARE(ToolTipAt(RichEdit1(*form), 2, 0.5), expectedKeeps ? QString("sent R, received T, 3 bits") : QString());
    QCOMPARE(ToolTipAt(RichEdit2(*form), 2, 0.5), receivedKeeps ? QString("sent R, received T, 3 bits") : QString());
    QCOMPARE(Label1(*form)->text(), summary);

    // The next Compare marks both boxes afresh.
    QTest::mouseClick(Button1(*form), Qt::LeftButton);
    // The edit may change the marks at the end, so only the garble at 2, which each action leaves
    // in place, is looked for.
    QVERIFY(MarkPattern(RichEdit1(*form)).contains(u'g'));
    QVERIFY(MarkPattern(RichEdit2(*form)).contains(u'g'));
  }

  // Marks left from the comparison before would describe other texts.
  void failedCompareLeavesNoMarks_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("selected");
    // é has a place in Windows-1252 but none in the teleprinter's code, while the emoji below is
    // not even in Windows-1252, so the two rows fail at different steps. The emoji takes two
    // UTF-16 units, and the selection has to cover both.
    QTest::newRow("é in the expected box")
        << QString::fromUtf8("RYRY \u00E9") << "RYTY" << "RichEdit1" << QString::fromUtf8("\u00E9");
    QTest::newRow("emoji in the received box")
        << "RYRY" << QString::fromUtf8("RYTY \U0001F600") << "RichEdit2" << QString::fromUtf8("\U0001F600");
  }

  void failedCompareLeavesNoMarks() {
    QFETCH(QString, expected);
    QFETCH(QString, received);
    QFETCH(QString, box);
    QFETCH(QString, selected);
    // A comparison that works comes first, so that there are marks and figures to lose; the two
    // checks after it make sure of that.
    QVERIFY(!Compare("RYRY ABC", "RYTY AC Q").seen);
    QVERIFY(!RichEdit1(*form)->extraSelections().isEmpty());
    QVERIFY(!Label1(*form)->toolTip().isEmpty());

    // The same characters stay where the marks were, in the box that does encode.
    RichEdit1(*form)->setPlainText(expected);
    RichEdit2(*form)->setPlainText(received);
    {
      TModalCatcher catcher;
      QTest::mouseClick(Button1(*form), Qt::LeftButton);
      QVERIFY(catcher.caught().seen);
    }
    QVERIFY(RichEdit1(*form)->extraSelections().isEmpty());
    QVERIFY(RichEdit2(*form)->extraSelections().isEmpty());
    // Position 2 still holds the R and the T of the earlier garble, so a mark left behind would
    // give its tip here.
    QCOMPARE(ToolTipAt(RichEdit1(*form), 2, 0.5), QString());
    QCOMPARE(ToolTipAt(RichEdit2(*form), 2, 0.5), QString());
    QCOMPARE(Label1(*form)->text(), QString());
    QCOMPARE(Label1(*form)->toolTip(), QString());
    QCOMPARE(Label1(*form)->accessibleDescription(), QString());
    // The character that can't be encoded is left selected in its box, so the user sees what to
    // change.
    QCOMPARE(Box(box)->textCursor().selectedText(), selected);
  }

  // The rows can be worked out by hand. BER on garbled is the differing bits over five bits per
  // garbled character: one garble of 3 bits gives 3/5 = 0.6, and the burst of four gives (3 + 2 +
  // 3 + 2) / 20 = 0.5. The interval is the Wilson score interval of the errors among the
  // characters sent.
  void figures_data() {
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("received");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QStringList>("rows");
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);

    // C (01110) garbled into X (11101), F missed, two extra Q at the end.
    const QStringList oneOfEach = {
        "Missed: 1",
        "Garbled: 1",
        "Garbled by differing bits: 3 bits: 1",
        "BER on garbled: 0.6000",
        "Error bursts: 2, longest 1",
        "Bursts by length: 1 char: 2",
        "Extra (no error): 2",
        "Wrong shift (no error): 0",
        "CER, 95 % interval: 0.0567 to 0.5098",
    };
    // Two errors in ten characters give a CER of 0.2, and the BER is 1 - 0.8^(1/5) = 0.0436, the
    // bit error rate at which a five-bit character fails that often. The matching D and E keep the
    // two errors apart as two bursts; the extra Q add nothing to either rate.
    QTest::newRow("one of each") << "ABCDEFGHIJ" << "ABXDEGHIJQQ" << english
                                 << "Chars: 10     Errs: 2     CER: 0.2000     BER: 0.0436" << oneOfEach;
    QStringList german1 = oneOfEach;
    // In these rows "0." occurs only in the decimals, so the replacement leaves the other texts
    // alone.
    german1.replaceInStrings("0.", "0,");
    QTest::newRow("one of each, German separator")
        << "ABCDEFGHIJ" << "ABXDEGHIJQQ" << german << "Chars: 10     Errs: 2     CER: 0,2000     BER: 0,0436"
        << german1;
    // R (01010) and Y (10101) garbled into T (10000): 3 and 2 bits, one burst of 4.
    QTest::newRow("a burst") << "RYRYRYRY" << "RYTTTTRY" << english
                             << "Chars: 8     Errs: 4     CER: 0.5000     BER: 0.1294"
                             << QStringList{
                                    "Missed: 0",
                                    "Garbled: 4",
                                    "Garbled by differing bits: 2 bits: 2, 3 bits: 2",
                                    "BER on garbled: 0.5000",
                                    "Error bursts: 1, longest 4",
                                    "Bursts by length: 4 chars: 1",
                                    "Extra (no error): 0",
                                    "Wrong shift (no error): 0",
                                    "CER, 95 % interval: 0.2152 to 0.7848",
                                };
    // With nothing garbled there are no bits to divide by, so the row has words in place of a
    // rate. The interval still has an upper end without any error: with z = 1.96 it is 3.84 / (6 +
    // 3.84) = 0.3903.
    QTest::newRow("lost shift, no error") << "QWERTY" << "123456" << english
                                          << "Chars: 6     Errs: 0     CER: 0.0000     BER: 0.0000"
                                          << QStringList{
                                                 "Missed: 0",
                                                 "Garbled: 0",
                                                 "Garbled by differing bits: none",
                                                 "BER on garbled: none garbled",
                                                 "Error bursts: 0",
                                                 "Bursts by length: none",
                                                 "Extra (no error): 0",
                                                 "Wrong shift (no error): 6",
                                                 "CER, 95 % interval: 0.0000 to 0.3903",
                                             };
  }

  void figures() {
    QFETCH(QString, expected);
    QFETCH(QString, received);
    QFETCH(QLocale, locale);
    QFETCH(QString, summary);
    QFETCH(QStringList, rows);
    // Set after init has made the window, so the German row passes only if the figures are written
    // in the locale that holds when Compare is clicked.
    QLocale::setDefault(locale);
    QVERIFY(!Compare(expected, received).seen);
    QCOMPARE(Label1(*form)->text(), summary);
    QCOMPARE(TooltipRows(Label1(*form)->toolTip()), rows);
    // A screen reader gets the same rows as the tooltip, as plain text with one row a line.
    QCOMPARE(Label1(*form)->accessibleDescription(), rows.join('\n'));

    // Shown where the user rests the mouse on the status line.
    QToolTip::hideText();
    // As in ToolTipAt, an earlier tip has to be gone before the event, or its text could be read
    // in place of the new one.
    QVERIFY(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    const QPoint middle = Label1(*form)->rect().center();
    QHelpEvent event(QEvent::ToolTip, middle, Label1(*form)->mapToGlobal(middle));
    QApplication::sendEvent(Label1(*form), &event);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(TooltipRows(QToolTip::text()), rows);
  }

  // Each kind of mark reads black on a light background of its own, away from the
  // selection's colour and from the box's white.
  void markColours() {
    const TMarkKind kinds[] = {TMarkKind::Missed, TMarkKind::Garbled, TMarkKind::Extra, TMarkKind::WrongShift};
    const QColor highlight = RichEdit1(*form)->palette().color(QPalette::Highlight);
    QList<QColor> seen;
    for (const TMarkKind kind : kinds) {
      const QTextCharFormat format = MarkFormat(kind);
      const QColor text = format.foreground().color();
      const QColor back = format.background().color();
      // A format without a foreground still reports black, so the contrast alone would not show
      // that the mark sets its text colour itself.
      QVERIFY(format.hasProperty(QTextFormat::ForegroundBrush));
      // 7 is the WCAG contrast for its strictest level, AAA. The lower limits after it only ask
      // that the mark stands out from the box and from a selection.
      QVERIFY2(Contrast(text, back) >= 7.0, qPrintable(back.name()));
      QVERIFY2(Contrast(back, Qt::white) >= 1.2, qPrintable(back.name()));
      QVERIFY2(Contrast(back, highlight) >= 1.5, qPrintable(back.name()));
      // Each colour is compared with those before it, so every pair of the four is checked once.
      for (const QColor& other : seen) QVERIFY2(Distance(back, other) >= 60, qPrintable(back.name()));
      seen << back;
    }
  }

  // A mark is painted under its character, and the real selection over it, so a
  // selection across marks stays visible.
  void selectionOverMarks() {
    QVERIFY(!Compare("RYRY", "RYTY").seen);
    QPlainTextEdit* box = RichEdit2(*form);
    QTextCursor cursor(box->document());
    cursor.setPosition(2);
    const QRect left = box->cursorRect(cursor);
    cursor.setPosition(3);
    // The corners of a QRect belong to it, so the cell ends one pixel before the caret at 3;
    // otherwise a column of the next character would be counted.
    const QRect cell(left.topLeft(), QPoint(box->cursorRect(cursor).left() - 1, left.bottom()));
    // Share of the character's cell painted in a colour.
    const auto share = [&](const QColor& colour) {
      // Grabs the box anew on each call, so the same lambda measures it before and after the
      // selection.
      const QImage picture = box->viewport()->grab().toImage();
      int n = 0;
      for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) n += picture.pixelColor(x, y) == colour;
      return double(n) / (cell.width() * cell.height());
    };
    const QColor mark = MarkFormat(TMarkKind::Garbled).background().color();
    const QColor highlight = box->palette().color(QPalette::Highlight);
    // The letter itself covers some of the cell, so the mark's colour fills more than half of it
    // but not all.
    QVERIFY2(share(mark) > 0.5, qPrintable(QString::number(share(mark))));
    // Focus makes the box paint its selection as an active one, in the highlight colour it is
    // compared with.
    box->setFocus();
    box->selectAll();
    // The mark is still set while the selection hides it: the pattern stays the same, and only the
    // painted share of its colour falls to 0.
    QCOMPARE(MarkPattern(box), QString("..g."));
    QCOMPARE(share(mark), 0.0);
    QVERIFY2(share(highlight) > 0.5, qPrintable(QString::number(share(highlight))));
  }
};

// Makes the QApplication that initTestCase casts to, then runs the test slots in the order they
// are declared.
QTEST_MAIN(ErrorMarksTest)
#include "ErrorMarksTest.moc"
