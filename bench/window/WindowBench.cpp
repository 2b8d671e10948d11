// How the window keeps up with long texts: the time of one keystroke in a box holding
// one 200,000-character line (and the same text broken into lines, and a million
// characters in lines), before and after a Compare; and the time of Compare itself on a
// printout with about 2 % errors, split into the count, the alignment and the rest. Runs
// on Qt's offscreen platform; prints one line per figure (the median of several runs, in
// milliseconds).
//
// Run: QT_QPA_PLATFORM=offscreen build/bench/varnock_window_bench [words|nospace|lines|million ...]

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "BenchTexts.h"
#include "BoxEncoding.h"
#include "FormControls.h"

namespace {

using varnock::bench::TShape;

// The texts of Win32WindowBench.cpp, each from the same seed, so that both windows get the
// same characters.
struct TText {
  TShape shape;
  int chars;
  const char* key;
  const char* name;
};
const TText kTexts[] = {
    {TShape::OneLineOfWords, 200000, "words", "one 200,000-character line of words"},
    {TShape::OneLineNoSpaces, 200000, "nospace", "one 200,000-character line, no spaces"},
    {TShape::Lines, 200000, "lines", "200,000 characters in lines"},
    {TShape::Lines, 1000000, "million", "1,000,000 characters in lines"},
};

QString Printout(const QString& sent, std::mt19937& rng) {
  return QString::fromLatin1(varnock::bench::Printout(sent.toStdString(), rng));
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
  const auto wanted = [&](const char* key) {
    if (argc <= 1) return true;
    for (int k = 1; k < argc; ++k)
      if (std::strcmp(argv[k], key) == 0) return true;
    return false;
  };
  for (const TText& text : kTexts) {
    if (!wanted(text.key)) continue;
    std::mt19937 rng(2026);
    const QString sent = QString::fromLatin1(varnock::bench::SentText(text.shape, text.chars, rng));
    const QString printout = Printout(sent, rng);
    TForm1 form;  // at the size it opens with
    form.show();
    QApplication::processEvents();
    RichEdit1(form)->setPlainText(sent);
    RichEdit2(form)->setPlainText(printout);
    QApplication::processEvents();
    const std::string kind = text.name;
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
    std::fflush(stdout);
    Report(("keystroke, " + kind + ", after Compare").c_str(), KeystrokeMs(RichEdit2(form), 9));
  }
  return 0;
}
