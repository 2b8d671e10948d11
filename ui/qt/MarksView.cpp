#include "MarksView.h"

#include <QColor>
#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include <varnock/MarkStyle.h>

#include "MarksText.h"

namespace varnock::ui {

QTextCharFormat MarkFormat(TMarkKind kind) {
  QTextCharFormat format;
  format.setProperty(MarkKindProperty, static_cast<int>(kind));
  const TMarkStyle style = MarkStyle(kind);
  const auto colour = [](TRgb c) { return QColor(c.red, c.green, c.blue); };
  format.setForeground(colour(style.foreground));
  if (kind == TMarkKind::None) return format;  // the box's own background
  format.setBackground(colour(style.background));
  if (style.strikeOut) format.setFontStrikeOut(true);
  if (style.underline) format.setFontUnderline(true);
  return format;
}

QList<QTextEdit::ExtraSelection> MarkSelections(QTextDocument* document,
                                                std::span<const TBoxMark> marks) {
  const QTextCharFormat formats[] = {QTextCharFormat(), MarkFormat(TMarkKind::Missed),
                                     MarkFormat(TMarkKind::Garbled), MarkFormat(TMarkKind::Extra),
                                     MarkFormat(TMarkKind::WrongShift)};
  QList<QTextEdit::ExtraSelection> selections;
  for (const TMarkRun& run : MarkRuns(marks)) {
    QTextCursor cursor(document);
    cursor.setPosition(run.start);
    cursor.setPosition(run.end, QTextCursor::KeepAnchor);
    selections.append({cursor, formats[static_cast<int>(run.kind)]});
  }
  return selections;
}

TMarksView::TMarksView(QPlainTextEdit* box) : QObject(box), box_(box) {
  box_->viewport()->installEventFilter(this);
  // Typing, pasting, undo, setPlainText: all of them move characters under the marks.
  connect(box_, &QPlainTextEdit::textChanged, this, [this] { Clear(); });
  // Any scroll, by the bar, the keys or the caret, comes with the distance scrolled
  // (the bar's own signal stays silent when the caret moves the view).
  connect(box_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
    if (dy != 0) ShowVisible();
  });
}

void TMarksView::Show(std::vector<TBoxMark> marks) {
  marks_ = std::move(marks);
  shownFirst_ = shownEnd_ = 0;
  box_->setExtraSelections({});
  ShowVisible();
}

void TMarksView::Clear() {
  if (marks_.empty()) return;
  marks_.clear();
  shownFirst_ = shownEnd_ = 0;
  box_->setExtraSelections({});
}

// Qt works out the area of every selection it is given and again when it loses it;
// for the marks of a long text that costs more than the alignment. Only the marks
// near the view are handed over, so that cost no longer grows with the text.
void TMarksView::ShowVisible() {
  if (marks_.empty()) return;
  const QRect view = box_->viewport()->rect();
  const int top = box_->cursorForPosition(view.topLeft()).position();
  const int bottom = box_->cursorForPosition(view.bottomRight()).position();
  const int screen = bottom - top + 1;
  const auto first = static_cast<std::size_t>(FirstMarkFrom(marks_, top - screen) - marks_.begin());
  const auto end = static_cast<std::size_t>(FirstMarkFrom(marks_, bottom + screen + 1) - marks_.begin());
  if (first == shownFirst_ && end == shownEnd_) return;
  shownFirst_ = first;
  shownEnd_ = end;
  box_->setExtraSelections(
      MarkSelections(box_->document(), std::span(marks_).subspan(first, end - first)));
}

// The cell a character takes in the viewport: from its left edge to the next
// character's, or one advance wide where it ends a line.
QRect TMarksView::CharacterRect(int position) const {
  QTextCursor cursor(box_->document());
  cursor.setPosition(position);
  const QRect left = box_->cursorRect(cursor);
  const QChar c = box_->document()->characterAt(position);
  int width = box_->fontMetrics().horizontalAdvance(c);
  if (cursor.movePosition(QTextCursor::NextCharacter)) {
    const QRect right = box_->cursorRect(cursor);
    if (right.top() == left.top() && right.left() > left.left()) width = right.left() - left.left();
  }
  return QRect(left.left(), left.top(), width, left.height());
}

const TBoxMark* TMarksView::MarkUnder(const QPoint& viewportPoint) const {
  if (marks_.empty()) return nullptr;
  // The caret position nearest the point lies before or after the character under it.
  const int caret = box_->cursorForPosition(viewportPoint).position();
  for (const int position : {caret, caret - 1}) {
    if (position < 0) continue;
    const TBoxMark* mark = MarkAt(marks_, position);
    if (mark && CharacterRect(position).contains(viewportPoint)) return mark;
  }
  return nullptr;
}

bool TMarksView::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_->viewport()) return false;
  if (event->type() == QEvent::Resize) {
    // Lines wrap anew once the box has handled its new size.
    QTimer::singleShot(0, this, [this] { ShowVisible(); });
    return false;
  }
  if (event->type() != QEvent::ToolTip) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  if (const TBoxMark* mark = MarkUnder(help->pos())) {
    // Shown while the mouse stays on that character.
    QToolTip::showText(help->globalPos(), MarkToolTip(mark->mark), box_->viewport(),
                       CharacterRect(mark->position));
  } else {
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}

}  // namespace varnock::ui
