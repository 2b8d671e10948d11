#pragma once
// The marks of one text box: shows them, tells what they mean in a tooltip, and takes
// them away as soon as the box's text changes and they would point at the wrong characters.

#include <QObject>
#include <vector>

#include "CharacterMarks.h"

class QPlainTextEdit;
class QPoint;

class TBoxMarker : public QObject {
  Q_OBJECT

 public:
  // Becomes a child of `box` and watches its text and its tooltips.
  explicit TBoxMarker(QPlainTextEdit* box);

  // Replaces the marks; `marks` in document order.
  void Show(std::vector<TCharacterMark> marks);
  void Clear();

  const std::vector<TCharacterMark>& marks() const { return marks_; }
  // The mark on the character under a point of the box's viewport, or nullptr.
  const TCharacterMark* MarkUnder(const QPoint& viewportPoint) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TCharacterMark* MarkAt(int position) const;
  QRect CharacterRect(int position) const;

  QPlainTextEdit* box_;
  std::vector<TCharacterMark> marks_;
};
