#include "common/BoxText.h"

#include <utility>

#include <varnock/Text.h>

namespace varnock::ui {

TBoxTextError::TBoxTextError(const TBaudotError& error, std::size_t start, std::size_t end)
    : std::runtime_error(error.what()), start_(start), end_(end) {}

TBoxText EncodeBoxText(std::u16string units, const TBaudotLookup& BaudotLookup) {
  TBoxText read;
  read.units = std::move(units);
  read.text.chars = Utf16ToWindows1252(read.units);
  try {
    read.text.codes = TextToBaudot(read.text.chars, BaudotLookup);
  } catch (const TBaudotError& error) {
    // The core's failure, told in the box's own positions.
    TUtf16Positions at(read.units);
    const std::size_t start = at(error.position());
    const std::size_t end = at(error.position() + 1);
    throw TBoxTextError(error, start, end);
  }
  return read;
}

}  // namespace varnock::ui
