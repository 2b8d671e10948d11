#include "FileCodes.h"

#include <new>

#include "Errors.h"
#include "InputFile.h"
#include "TextDecoding.h"
#include "varnock/TextToBaudot.h"

namespace varnock::cli {

TByteArray LoadCodes(const std::string& name, Encoding encoding, const TBaudotLookup& lookup) {
  try {
    const std::string text = ToWindows1252(ReadInput(name), encoding);
    try {
      return TextToBaudot(text, lookup);
    } catch (const BaudotError& e) {
      const TextPosition at = PositionOf(text, e.position());
      throw NotEncodableError(DisplayName(name) + ":" + std::to_string(at.line) + ":" +
                              std::to_string(at.column) + ": " + e.what());
    }
  } catch (const std::bad_alloc&) {
    throw InputError(DisplayName(name) + ": too large to read into memory");
  }
}

}  // namespace varnock::cli
