#pragma once
// Reading a text box and turning its text into Baudot codes.

#include <QString>
#include <stdexcept>
#include <vector>

#include <varnock/Varnock.h>

class QPlainTextEdit;

// A box's text holds a character without a Baudot code. what() is the core's message;
// the error also says in which box, and where, so the window can point at it.
class TBoxEncodingError : public std::runtime_error {
 public:
  TBoxEncodingError(const varnock::BaudotError& error, QPlainTextEdit* box, int start, int end);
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

// Where the codes of a box came from, one element per code.
struct TBoxCharacters {
  // Document position of the code's character. A counted character always has a
  // Windows-1252 byte, so it is a single UTF-16 unit.
  std::vector<int> positions;
  // The character as it stands in the box (lower case stays lower case).
  std::vector<char16_t> characters;
  // The shift it was typed in.
  std::vector<varnock::TShift> shifts;
};

// Encodes the box's text (Windows-1252, then TextToBaudot) and tells where each code
// came from. `characters` is replaced; on failure it is left empty.
// Throws TBoxEncodingError naming the first character without a code.
varnock::TByteArray BoxToBaudot(QPlainTextEdit& box, const varnock::TBaudotLookup& BaudotLookup,
                                TBoxCharacters& characters);
