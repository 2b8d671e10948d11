#include "BoxMarker.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

#include "ErrorMarks.h"
#include "MarkTooltips.h"

namespace {

// First mark at or after a document position.
auto FirstFrom(const std::vector<TCharacterMark>& marks, int position) {
  return std::lower_bound(marks.begin(), marks.end(), position,
                          [](const TCharacterMark& m, int p) { return m.position < p; });
}

}  // namespace

TBoxMarker::TBoxMarker(QPlainTextEdit* box) : QObject(box), box_(box) {
  box_->viewport()->installEventFilter(this);
  // Typing, pasting, undo, setPlainText: all of them move characters under the marks.
  connect(box_, &QPlainTextEdit::textChanged, this, [this] { Clear(); });
  // Any scroll, by the bar, the keys or the caret, comes with the distance scrolled
  // (the bar's own signal stays silent when the caret moves the view).
  connect(box_, &QPlainTextEdit::updateRequest, this, [this](const QRect&, int dy) {
    if (dy != 0) ShowVisible();
  });
}

void TBoxMarker::Show(std::vector<TCharacterMark> marks) {
  marks_ = std::move(marks);
  shownFirst_ = shownEnd_ = 0;
  box_->setExtraSelections({});
  ShowVisible();
}

void TBoxMarker::Clear() {
  if (marks_.empty()) return;
  marks_.clear();
  shownFirst_ = shownEnd_ = 0;
  box_->setExtraSelections({});
}

// Qt works out the area of every selection it is given and again when it loses it;
// for the marks of a long text that costs more than the alignment. Only the marks
// near the view are handed over, so that cost no longer grows with the text.
void TBoxMarker::ShowVisible() {
  if (marks_.empty()) return;
  const QRect view = box_->viewport()->rect();
  const int top = box_->cursorForPosition(view.topLeft()).position();
  const int bottom = box_->cursorForPosition(view.bottomRight()).position();
  const int screen = bottom - top + 1;
  const auto first = static_cast<std::size_t>(FirstFrom(marks_, top - screen) - marks_.begin());
  const auto end = static_cast<std::size_t>(FirstFrom(marks_, bottom + screen + 1) - marks_.begin());
  if (first == shownFirst_ && end == shownEnd_) return;
  shownFirst_ = first;
  shownEnd_ = end;
  box_->setExtraSelections(
      MarkSelections(box_->document(), std::span(marks_).subspan(first, end - first)));
}

const TCharacterMark* TBoxMarker::MarkAt(int position) const {
  const auto it = FirstFrom(marks_, position);
  return it != marks_.end() && it->position == position ? &*it : nullptr;
}

// The cell a character takes in the viewport: from its left edge to the next
// character's, or one advance wide where it ends a line.
QRect TBoxMarker::CharacterRect(int position) const {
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

const TCharacterMark* TBoxMarker::MarkUnder(const QPoint& viewportPoint) const {
  if (marks_.empty()) return nullptr;
  // The caret position nearest the point lies before or after the character under it.
  const int caret = box_->cursorForPosition(viewportPoint).position();
  for (const int position : {caret, caret - 1}) {
    if (position < 0) continue;
    const TCharacterMark* mark = MarkAt(position);
    if (mark && CharacterRect(position).contains(viewportPoint)) return mark;
  }
  return nullptr;
}

bool TBoxMarker::eventFilter(QObject* watched, QEvent* event) {
  if (watched != box_->viewport()) return false;
  if (event->type() == QEvent::Resize) {
    // Lines wrap anew once the box has handled its new size.
    QTimer::singleShot(0, this, [this] { ShowVisible(); });
    return false;
  }
  if (event->type() != QEvent::ToolTip) return false;
  const auto* help = static_cast<QHelpEvent*>(event);
  if (const TCharacterMark* mark = MarkUnder(help->pos())) {
    // Shown while the mouse stays on that character.
    QToolTip::showText(help->globalPos(), MarkToolTip(*mark), box_->viewport(),
                       CharacterRect(mark->position));
  } else {
    QToolTip::hideText();
    event->ignore();
  }
  return true;
}
