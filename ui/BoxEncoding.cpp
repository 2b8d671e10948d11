#include "BoxEncoding.h"

#include <QPlainTextEdit>
#include <QTextDocument>

namespace varnock::ui {

TBoxEncodingError::TBoxEncodingError(const TBoxTextError& error, QPlainTextEdit* box)
    : std::runtime_error(error.what()),
      box_(box),
      start_(static_cast<int>(error.start())),
      end_(static_cast<int>(error.end())) {}

QString BoxText(const QPlainTextEdit& box) {
  // The document separates lines with U+2029 (and Shift+Enter gives U+2028). One "\n"
  // each keeps every index equal to its document position; the encoding drops CR and
  // LF alike, so the codes are those of a text joined by CR LF.
  QString text = box.document()->toRawText();
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  return text;
}

TBoxText ReadBox(QPlainTextEdit& box) {
  try {
    return ReadBoxText(BoxText(box).toStdU16String());
  } catch (const TBoxTextError& error) {
    throw TBoxEncodingError(error, &box);
  }
}

}  // namespace varnock::ui
