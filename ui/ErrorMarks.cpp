#include "ErrorMarks.h"

#include <QColor>
#include <QTextCursor>
#include <QTextDocument>

QTextCharFormat MarkFormat(TMarkKind kind) {
  QTextCharFormat format;
  format.setProperty(MarkKindProperty, static_cast<int>(kind));
  // Black on all of them, so a dark colour scheme does not put light text on light marks.
  format.setForeground(Qt::black);
  switch (kind) {
    case TMarkKind::Missed:
      // Struck out as well: it never arrived, and red alone is lost on some eyes.
      format.setBackground(QColor(0xFF, 0xA8, 0xA8));
      format.setFontStrikeOut(true);
      break;
    case TMarkKind::Garbled:
      format.setBackground(QColor(0xFF, 0xD8, 0x4D));
      break;
    case TMarkKind::Extra:
      format.setBackground(QColor(0xE2, 0xE2, 0xE2));
      break;
    case TMarkKind::WrongShift:
      format.setBackground(QColor(0xA6, 0xD8, 0xFF));
      format.setFontUnderline(true);
      break;
  }
  return format;
}

QList<QTextEdit::ExtraSelection> MarkSelections(QTextDocument* document,
                                                std::span<const TCharacterMark> marks) {
  const QTextCharFormat formats[] = {MarkFormat(TMarkKind::Missed), MarkFormat(TMarkKind::Garbled),
                                     MarkFormat(TMarkKind::Extra), MarkFormat(TMarkKind::WrongShift)};
  QList<QTextEdit::ExtraSelection> selections;
  for (std::size_t k = 0; k < marks.size();) {
    const TMarkKind kind = marks[k].kind;
    const int start = marks[k].position;
    int end = start + 1;
    for (++k; k < marks.size() && marks[k].kind == kind && marks[k].position == end; ++k) ++end;
    QTextCursor cursor(document);
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    selections.append({cursor, formats[static_cast<int>(kind)]});
  }
  return selections;
}
