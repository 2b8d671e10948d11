/*
 * Encodes a box's text and turns an encoding failure into an exception carrying the character's
 * span.
 */
#include "common/BoxText.h"

#include <utility>

namespace varnock::ui {

TBoxTextError::TBoxTextError(const TEncodeFailure& failure)
    : std::runtime_error(failure.message), start_(failure.utf16Start), end_(failure.utf16End) {}

TBoxText ReadBoxText(std::u16string units) {
  TEncodedText encoded = EncodeBoxText(units);
  if (!encoded) throw TBoxTextError(*encoded.failure);
  // units is moved only after the encoding has read it.
  return TBoxText{std::move(encoded.text), std::move(units)};
}

}  // namespace varnock::ui
