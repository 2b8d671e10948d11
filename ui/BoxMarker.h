#pragma once
// The marks of one text box: shows them, tells what they mean in a tooltip, and takes
// them away as soon as the box's text changes and they would point at the wrong characters.

#include <QObject>
#include <cstddef>
#include <vector>

#include "CharacterMarks.h"

class QPlainTextEdit;
class QPoint;
class QRect;

class TBoxMarker : public QObject {
  Q_OBJECT

 public:
  // Becomes a child of `box` and watches its text, its scrolling and its tooltips.
  explicit TBoxMarker(QPlainTextEdit* box);

  // Replaces the marks; `marks` in document order.
  void Show(std::vector<TCharacterMark> marks);
  void Clear();

  // Every mark of the box, shown or scrolled away.
  const std::vector<TCharacterMark>& marks() const { return marks_; }
  // The mark on the character under a point of the box's viewport, or nullptr.
  const TCharacterMark* MarkUnder(const QPoint& viewportPoint) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Hands the box the selections of the marks in view and a screen either side of it.
  void ShowVisible();
  const TCharacterMark* MarkAt(int position) const;
  QRect CharacterRect(int position) const;

  QPlainTextEdit* box_;
  std::vector<TCharacterMark> marks_;
  // marks_[shownFirst_, shownEnd_) are the ones the box holds as selections.
  std::size_t shownFirst_ = 0;
  std::size_t shownEnd_ = 0;
};
