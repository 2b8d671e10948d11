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

namespace {

// The core's failure, told in the box's own positions.
[[noreturn]] void ThrowBoxError(const varnock::BaudotError& error, QPlainTextEdit& box,
                                std::u16string_view text) {
  const auto start = varnock::Utf16IndexOfByte(text, error.position());
  const auto end = varnock::Utf16IndexOfByte(text, error.position() + 1);
  throw TBoxEncodingError(error, &box, static_cast<int>(start), static_cast<int>(end));
}

}  // namespace

varnock::TByteArray BoxToBaudot(QPlainTextEdit& box, const varnock::TBaudotLookup& BaudotLookup,
                                TBoxCharacters& characters) {
  characters = {};
  const std::u16string text = BoxText(box).toStdU16String();
  const std::string bytes = varnock::Utf16ToWindows1252(text);
  std::vector<std::size_t> bytePositions;
  varnock::TByteArray codes;
  try {
    codes = varnock::TextToBaudot(bytes, BaudotLookup, bytePositions);
  } catch (const varnock::BaudotError& error) {
    ThrowBoxError(error, box, text);
  }

  const std::vector<std::size_t> units = varnock::Utf16IndicesOfBytes(text, bytePositions);
  characters.positions.reserve(units.size());
  characters.characters.reserve(units.size());
  for (const std::size_t unit : units) {
    characters.positions.push_back(static_cast<int>(unit));
    characters.characters.push_back(text[unit]);
  }
  characters.shifts = varnock::ShiftsOfCodes(bytes, bytePositions);
  return codes;
}
