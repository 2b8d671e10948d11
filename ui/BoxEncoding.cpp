#include "BoxEncoding.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <utility>

namespace varnock::ui {

TBoxEncodingError::TBoxEncodingError(const TEncodeFailure& failure, QPlainTextEdit* box)
    : std::runtime_error(failure.message),
      box_(box),
      start_(static_cast<int>(failure.utf16Start)),
      end_(static_cast<int>(failure.utf16End)) {}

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
  TBoxText read;
  read.units = BoxText(box).toStdU16String();
  TEncodedText encoded = EncodeBoxText(read.units);
  if (!encoded) throw TBoxEncodingError(*encoded.failure, &box);
  read.text = std::move(encoded.text);
  return read;
}

}  // namespace varnock::ui
