#pragma once
// A text box's contents as compared: the box's own UTF-16 text, the Windows-1252 text and
// codes the core reads from it, and where a character without a code stands in the box.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

#include <varnock/EncodedText.h>
#include <varnock/TextToBaudot.h>

namespace varnock::ui {

// A box's text holds a character without a Baudot code. what() is the core's message;
// start() and end() are the character's span in the box's UTF-16 text (two units for a
// character outside the Basic Multilingual Plane), which is where a window selects it.
class TBoxTextError : public std::runtime_error {
 public:
  explicit TBoxTextError(const TEncodeFailure& failure);
  std::size_t start() const noexcept { return start_; }
  std::size_t end() const noexcept { return end_; }

 private:
  std::size_t start_;
  std::size_t end_;
};

// The same failure with the box it came from, so that a window can point at the character:
// each window names its own kind of box.
template <typename TBox>
class TBoxEncodingError : public TBoxTextError {
 public:
  TBoxEncodingError(const TBoxTextError& error, TBox& box) : TBoxTextError(error), box_(box) {}
  TBox& box() const noexcept { return box_; }

 private:
  TBox& box_;
};

// A box's text as compared, and the UTF-16 text it came from.
struct TBoxText {
  TText text;            // Windows-1252 characters (one per character of the box) and codes
  std::u16string units;  // the box's text: a mark's or a failure's position is an index in it
};

// Encodes a box's whole text (the core's EncodeBoxText). `units` is the text exactly as
// the box holds it, one UTF-16 unit per box position (line ends as the box stores them:
// CR and LF are both dropped by the encoding). Throws TBoxTextError naming the first
// character without a code.
TBoxText ReadBoxText(std::u16string units);

// Encodes `box`, whose text `units` are; throws TBoxEncodingError<TBox> naming that box.
template <typename TBox>
TBoxText ReadBox(TBox& box, std::u16string units) {
  try {
    return ReadBoxText(std::move(units));
  } catch (const TBoxTextError& error) {
    throw TBoxEncodingError<TBox>(error, box);
  }
}

}  // namespace varnock::ui
