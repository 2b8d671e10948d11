#include "BoxEncoding.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <string>

TBoxEncodingError::TBoxEncodingError(const varnock::BaudotError& error, QPlainTextEdit* box,
                                     int start, int end)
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

varnock::TByteArray BoxToBaudot(QPlainTextEdit& box, const varnock::TBaudotLookup& BaudotLookup) {
  const std::u16string text = BoxText(box).toStdU16String();
  try {
    return varnock::TextToBaudot(varnock::Utf16ToWindows1252(text), BaudotLookup);
  } catch (const varnock::BaudotError& error) {
    const auto start = varnock::Utf16IndexOfByte(text, error.position());
    const auto end = varnock::Utf16IndexOfByte(text, error.position() + 1);
    throw TBoxEncodingError(error, &box, static_cast<int>(start), static_cast<int>(end));
  }
}
