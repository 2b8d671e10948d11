#pragma once
// How the marks look in a box, and the object that keeps them on it: one character format
// per kind of mark, laid on the text as extra selections, so the document itself (and its
// undo history) stays untouched; taken away as soon as the text changes and they would
// point at the wrong characters.

#include <QList>
#include <QObject>
#include <QTextEdit>
#include <QTextFormat>
#include <cstddef>
#include <span>
#include <vector>

#include "common/MarksModel.h"

class QPlainTextEdit;
class QPoint;
class QRect;
class QTextDocument;

namespace varnock::ui {

// Property of a mark's format holding its TMarkKind, so that a mark can be told by what
// it means rather than by its colour.
inline constexpr int MarkKindProperty = QTextFormat::UserProperty + 1;

// A mark's look (varnock/MarkStyle.h) as a character format, which also holds its kind.
QTextCharFormat MarkFormat(TMarkKind kind);

// The selections for a box's marks (in document order), built in one pass: one per run
// of neighbouring characters with the same kind of mark (MarkRuns).
QList<QTextEdit::ExtraSelection> MarkSelections(QTextDocument* document, std::span<const TBoxMark> marks);

// The marks of one text box: shows them, tells what they mean in a tooltip, and takes them
// away when the box's text changes.
class TMarksView : public QObject {
  Q_OBJECT

 public:
  // Becomes a child of `box` and watches its text, its scrolling and its tooltips.
  explicit TMarksView(QPlainTextEdit* box);

  // Replaces the marks; `marks` in document order.
  void Show(std::vector<TBoxMark> marks);
  void Clear();

  // Every mark of the box, shown or scrolled away.
  const std::vector<TBoxMark>& marks() const { return marks_; }
  // The mark on the character under a point of the box's viewport, or nullptr.
  const TBoxMark* MarkUnder(const QPoint& viewportPoint) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Hands the box the selections of the marks in view and a screen either side of it.
  void ShowVisible();
  QRect CharacterRect(int position) const;

  QPlainTextEdit* box_;
  std::vector<TBoxMark> marks_;
  // marks_[shownFirst_, shownEnd_) are the ones the box holds as selections.
  std::size_t shownFirst_ = 0;
  std::size_t shownEnd_ = 0;
};

}  // namespace varnock::ui
