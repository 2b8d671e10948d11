/*
 * Encodes text from a file or an input box into codes, and returns a TBaudotError as a failure
 * inside the result instead of letting it reach the caller.
 */
#include "varnock/EncodedText.h"

#include <utility>

namespace varnock {
namespace {

// Encodes `result.text.chars` in place; a failure is placed by line and column.
void Encode(TEncodedText& result, TUnknownCharacters unknown) {
  TText& text = result.text;
  text.unknown = unknown;
  try {
    // When this throws, the assignment never happens: the characters stay in the result beside the
    // failure, without new codes.
    text.codes = unknown == TUnknownCharacters::Keep ? TextToBaudotKeepingUnknown(text.chars)
                                                      : TextToBaudot(text.chars, StandardBaudotLookup());
  } catch (const TBaudotError& error) {
    TEncodeFailure& failure = result.failure.emplace();
    failure.message = error.what();
    failure.byte = error.byte();
    failure.index = error.position();
    failure.at = PositionOf(text.chars, error.position());
  }
}

}  // namespace

std::string TEncodeFailure::InFile(std::string_view name) const {
  return std::string(name) + ":" + std::to_string(at.line) + ":" + std::to_string(at.column) + ": " +
         message;
}

TEncodedText EncodeFileText(std::string windows1252, TUnknownCharacters unknown) {
  TEncodedText result;
  result.text.chars = std::move(windows1252);
  Encode(result, unknown);
  return result;
}

TEncodedText EncodeBoxText(std::u16string_view units) {
  TEncodedText result;
  result.text.chars = Utf16ToWindows1252(units);
  Encode(result, TUnknownCharacters::Fail);
  if (result.failure) {
    // The core's failure, told in the box's own positions.
    TUtf16Positions unitOf(units);
    // The failure's index counts converted characters, not UTF-16 units. The end is looked up from
    // the next index, so one unit per character is not assumed.
    result.failure->utf16Start = unitOf(result.failure->index);
    result.failure->utf16End = unitOf(result.failure->index + 1);
  }
  return result;
}

}  // namespace varnock
