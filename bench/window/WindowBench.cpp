// How the window keeps up with long texts: the time of one keystroke in a box holding
// one 200,000-character line (and the same text broken into lines), before and after a
// Compare; and the time of Compare itself on a 200,000-character printout with about 2 %
// errors, split into the count, the alignment and the rest. Runs on Qt's offscreen
// platform; prints one line per figure (the median of several runs, in milliseconds).
//
// Run: QT_QPA_PLATFORM=offscreen build-bench/bench/window/varnock_window_bench

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "BoxEncoding.h"
#include "FormControls.h"

namespace {

constexpr int kChars = 200000;

// Printable codes only: upper-case letters, digits and punctuation the table has. A line
// without spaces uses letters and digits only, so it offers no break at all (punctuation
// would let Qt break after it), as a printout of RYRY or letter groups does.
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-/?";
const std::string kLettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

enum class TShape { Lines, OneLineOfWords, OneLineNoSpaces };

const char* ShapeName(TShape shape) {
  switch (shape) {
    case TShape::Lines: return "200,000 characters in lines";
    case TShape::OneLineOfWords: return "one 200,000-character line of words";
    case TShape::OneLineNoSpaces: return "one 200,000-character line, no spaces";
  }
  return "";
}

// A sent text of kChars characters: words in lines of about 70 characters, the same
// words on one line, or one line with no space at all (a printout of RYRY and groups).
QString SentText(TShape shape, std::mt19937& rng) {
  std::string text;
  int column = 0;
  while (static_cast<int>(text.size()) < kChars) {
    const int word = 2 + static_cast<int>(rng() % 7);
    const std::string& letters = shape == TShape::OneLineNoSpaces ? kLettersAndDigits : kAlphabet;
    for (int k = 0; k < word; ++k) text += letters[rng() % letters.size()];
    column += word + 1;
    if (shape == TShape::OneLineNoSpaces) continue;
    if (shape == TShape::Lines && column > 70) {
      text += '\n';
      column = 0;
    } else {
      text += ' ';
    }
  }
  text.resize(kChars);
  return QString::fromLatin1(text);
}

// A printout of it with about 2 % garbled, 1 % dropped and 1 % extra characters, drawn from
// the sent text's own characters.
QString Printout(const QString& sent, std::mt19937& rng) {
  const std::string& kAlphabet = sent.contains(u' ') ? ::kAlphabet : kLettersAndDigits;
  QString out;
  for (const QChar c : sent) {
    const unsigned roll = rng() % 1000;
    if (c == u' ' || c == u'\n' || roll >= 40) {
      out += c;
    } else if (roll < 20) {
      out += QChar::fromLatin1(kAlphabet[rng() % kAlphabet.size()]);
    } else if (roll < 30) {
      continue;
    } else {
      out += c;
      out += QChar::fromLatin1(kAlphabet[rng() % kAlphabet.size()]);
    }
  }
  return out;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Milliseconds of one typed character (and its repaint) in the middle of the box.
double KeystrokeMs(QPlainTextEdit* box, int runs) {
  QTextCursor cursor(box->document());
  cursor.setPosition(box->document()->characterCount() / 2);
  box->setTextCursor(cursor);
  box->setFocus();
  QApplication::processEvents();
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    QTest::keyClick(box, r % 2 ? Qt::Key_Backspace : Qt::Key_A);
    box->viewport()->repaint();
    QApplication::processEvents();
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  return Median(times);
}

double CompareMs(TForm1& form, int runs) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(Button1(form), Qt::LeftButton);
    QApplication::processEvents();
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  return Median(times);
}

template <class Work>
double TimeMs(Work work, int runs) {
  std::vector<double> times;
  for (int r = 0; r < runs; ++r) {
    QElapsedTimer t;
    t.start();
    work();
    times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
  }
  return Median(times);
}

void Report(const char* what, double ms) { std::printf("%-68s %10.1f ms\n", what, ms); }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::mt19937 rng(2026);
  for (const TShape shape : {TShape::OneLineNoSpaces, TShape::OneLineOfWords, TShape::Lines}) {
    const QString sent = SentText(shape, rng);
    const QString printout = Printout(sent, rng);
    TForm1 form;  // at the size it opens with
    form.show();
    QApplication::processEvents();
    RichEdit1(form)->setPlainText(sent);
    RichEdit2(form)->setPlainText(printout);
    QApplication::processEvents();
    const std::string kind = ShapeName(shape);
    Report(("keystroke, " + kind + ", before Compare").c_str(), KeystrokeMs(RichEdit2(form), 9));
    Report(("Compare, " + kind).c_str(), CompareMs(form, 3));
    // Where Compare's time goes: the core's parts on the same boxes.
    {
      const varnock::TCountOptions two{varnock::ComparisonThreads()};
      varnock::ui::TBoxText e, r;
      Report("  of which: reading and encoding both boxes", TimeMs([&] {
               e = varnock::ui::ReadBox(*RichEdit1(form));
               r = varnock::ui::ReadBox(*RichEdit2(form));
             }, 3));
      Report("  of which: the count", TimeMs([&] { varnock::CountErrors(e.text.codes, r.text.codes, 0, two); }, 3));
      varnock::TAlignment a;
      Report("  of which: the alignment", TimeMs([&] { a = varnock::AlignCodes(e.text.codes, r.text.codes, two); }, 3));
      Report("  of which: marks and figures", TimeMs([&] {
               varnock::MarkCharacters(a, e.text, r.text);
               varnock::ComputeAlignmentFigures(a, e.text, r.text);
             }, 3));
    }
    std::printf("  status line: %s\n", qPrintable(Label1(form)->text()));
    Report(("keystroke, " + kind + ", after Compare").c_str(), KeystrokeMs(RichEdit2(form), 9));
  }
  return 0;
}
