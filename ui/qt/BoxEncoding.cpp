#include "BoxEncoding.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace varnock::ui {

QString BoxText(const QPlainTextEdit& box) {
  // The document separates lines with U+2029 (and Shift+Enter gives U+2028). One "\n"
  // each keeps every index equal to its document position; the encoding drops CR and
  // LF alike, so the codes are those of a text joined by CR LF.
  QString text = box.document()->toRawText();
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  return text;
}

TBoxText ReadBox(QPlainTextEdit& box) { return ReadBox(box, BoxText(box).toStdU16String()); }

}  // namespace varnock::ui
