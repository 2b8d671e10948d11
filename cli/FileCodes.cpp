/*
 * Turns a file name into Baudot codes, with or without the text behind them. Both loaders share
 * one path that reads, decodes and encodes, and differ only in the function they pass for the last
 * step.
 */
#include "FileCodes.h"

#include <new>

#include "Errors.h"
#include "InputFile.h"
#include "LineIndex.h"
#include "TextDecoding.h"
#include "varnock/TextToBaudot.h"

namespace varnock::cli {
namespace {

// Reads and converts the file, then hands its text to `encode`, turning the core's
// errors into the tool's messages.
template <class Encode>
auto Load(const std::string& name, Encoding encoding, Encode encode) {
  try {
    std::string text = ToWindows1252(ReadInput(name), encoding);
    try {
      // The move is only a cast: the text must still be whole if encoding throws, because the
      // handler below finds the line and column in it.
      return encode(std::move(text));
    } catch (const BaudotError& e) {
      const TextPosition at = LineIndex(text).PositionOf(e.position());
      throw NotEncodableError(DisplayName(name) + ":" + std::to_string(at.line) + ":" +
                              std::to_string(at.column) + ": " + e.what());
    }
  } catch (const std::bad_alloc&) {
    throw InputError(DisplayName(name) + ": too large to read into memory");
  }
}

}  // namespace

TByteArray LoadCodes(const std::string& name, Encoding encoding, const TBaudotLookup& lookup) {
  return Load(name, encoding,
              [&](const std::string& text) { return TextToBaudot(text, lookup); });
}

FileText LoadText(const std::string& name, Encoding encoding, const TBaudotLookup& lookup) {
  return Load(name, encoding, [&](std::string&& text) {
    FileText file;
    // Encode before moving the text away, or a failure would be located in an emptied string.
    file.codes = TextToBaudot(text, lookup, file.positions);
    file.text = std::move(text);
    return file;
  });
}

}  // namespace varnock::cli
