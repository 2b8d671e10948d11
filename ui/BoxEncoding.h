#pragma once
// Reading a text box and turning its text into the codes that are compared.

#include <QString>
#include <stdexcept>
#include <string>

#include <varnock/EncodedText.h>
#include <varnock/TextToBaudot.h>

class QPlainTextEdit;

namespace varnock::ui {

// A box's text holds a character without a Baudot code. what() is the core's message;
// the error also says in which box, and where, so the window can point at it.
class TBoxEncodingError : public std::runtime_error {
 public:
  TBoxEncodingError(const TEncodeFailure& failure, QPlainTextEdit* box);
  // The box the text came from.
  QPlainTextEdit* box() const noexcept { return box_; }
  // The offending character as a span of the box's document positions (UTF-16 units;
  // two for a character outside the Basic Multilingual Plane).
  int start() const noexcept { return start_; }
  int end() const noexcept { return end_; }

 private:
  QPlainTextEdit* box_;
  int start_;
  int end_;
};

// The box's whole text exactly as typed or pasted, lines joined by "\n". A no-break
// space stays what it is (it has no Baudot code), unlike in QPlainTextEdit::toPlainText.
QString BoxText(const QPlainTextEdit& box);

// A box's text as compared, and the document it came from.
struct TBoxText {
  TText text;            // Windows-1252 characters (one per character of the box) and codes
  std::u16string units;  // the box's text, for finding a character's document position
};

// Encodes the box's text (EncodeBoxText). Throws TBoxEncodingError naming the first
// character without a code.
TBoxText ReadBox(QPlainTextEdit& box);

}  // namespace varnock::ui
