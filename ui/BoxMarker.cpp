#include "BoxMarker.h"

#include <QHelpEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QToolTip>
#include <algorithm>

#include "ErrorMarks.h"
#include "MarkTooltips.h"

TBoxMarker::TBoxMarker(QPlainTextEdit* box) : QObject(box), box_(box) {
  box_->viewport()->installEventFilter(this);
  // Typing, pasting, undo, setPlainText: all of them move characters under the marks.
  connect(box_, &QPlainTextEdit::textChanged, this, [this] { Clear(); });
}

void TBoxMarker::Show(std::vector<TCharacterMark> marks) {
  marks_ = std::move(marks);
  box_->setExtraSelections(MarkSelections(box_->document(), marks_));
}

void TBoxMarker::Clear() {
  if (marks_.empty()) return;
  marks_.clear();
  box_->setExtraSelections({});
}

const TCharacterMark* TBoxMarker::MarkAt(int position) const {
  const auto it = std::lower_bound(marks_.begin(), marks_.end(), position,
                                   [](const TCharacterMark& m, int p) { return m.position < p; });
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
  if (event->type() != QEvent::ToolTip || watched != box_->viewport()) return false;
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
