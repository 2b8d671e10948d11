#include "input/Loader.h"

#include <new>

#include "input/InputFile.h"

namespace varnock::cli {

TText LoadText(const std::string& name, TTextEncoding encoding, bool keepChars,
               TUnknownCharacters unknown, std::size_t maxBytes) {
  try {
    TText text;
    text.chars = DecodeText(ReadInput(name, maxBytes), encoding);
    text.unknown = unknown;
    try {
      text.codes = unknown == TUnknownCharacters::Keep ? TextToBaudotKeepingUnknown(text.chars)
                                                        : TextToBaudot(text.chars, StandardBaudotLookup());
    } catch (const TBaudotError& e) {
      const TTextPosition at = PositionOf(text.chars, e.position());
      throw TNotEncodableError(DisplayName(name) + ":" + std::to_string(at.line) + ":" +
                               std::to_string(at.column) + ": " + e.what());
    }
    if (!keepChars) std::string().swap(text.chars);
    return text;
  } catch (const std::bad_alloc&) {
    throw TInputError(DisplayName(name) + ": too large to read into memory");
  }
}

}  // namespace varnock::cli
