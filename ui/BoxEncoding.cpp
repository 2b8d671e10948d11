#include "BoxEncoding.h"

#include <QPlainTextEdit>
#include <QTextDocument>

#include <varnock/Text.h>

namespace varnock::ui {

TBoxEncodingError::TBoxEncodingError(const TBaudotError& error, QPlainTextEdit* box, int start,
                                     int end)
    : std::runtime_error(error.what()), box_(box), start_(start), end_(end) {}

QString BoxText(const QPlainTextEdit& box) {
  // The document separates lines with U+2029 (and Shift+Enter gives U+2028). One "\n"
  // each keeps every index equal to its document position; the encoding drops CR and
  // LF alike, so the codes are those of a text joined by CR LF.
  QString text = box.document()->toRawText();
  for (QChar& c : text)
    if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator) c = u'\n';
  return text;
}

TBoxText ReadBox(QPlainTextEdit& box, const TBaudotLookup& BaudotLookup) {
  TBoxText read;
  read.units = BoxText(box).toStdU16String();
  read.text.chars = Utf16ToWindows1252(read.units);
  try {
    read.text.codes = TextToBaudot(read.text.chars, BaudotLookup);
  } catch (const TBaudotError& error) {
    // The core's failure, told in the box's own positions.
    TUtf16Positions at(read.units);
    const auto start = static_cast<int>(at(error.position()));
    const auto end = static_cast<int>(at(error.position() + 1));
    throw TBoxEncodingError(error, &box, start, end);
  }
  return read;
}

}  // namespace varnock::ui
