#pragma once
// The layout of a text box's document, kept quick on lines without a break.

#include <QPlainTextDocumentLayout>

namespace varnock::ui {

// Qt wraps a box's lines at word boundaries, or anywhere where a word is wider than the
// box. For a "word" that never ends (a printout of RYRY or letter groups without spaces,
// a line of 200,000 characters) it rescans the rest of that word for every screen line it
// fills: a layout of such a line took seconds, and each keystroke lays out its line again.
// Such a line is broken anywhere either way, so this layout tells Qt to break anywhere while
// the document holds one (a run of kLongRun characters or more without a break
// opportunity), which lays it out in linear time. Lines of words in such a document may
// then also break within a word; any other document wraps as before.
class TTextBoxLayout : public QPlainTextDocumentLayout {
  Q_OBJECT

 public:
  static constexpr int kLongRun = 4000;

  explicit TTextBoxLayout(QTextDocument* document);

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  bool changingOption_ = false;
};

}  // namespace varnock::ui
