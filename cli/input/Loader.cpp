/*
 * Takes one named input through reading, decoding and encoding, and reports failures under the
 * file's display name.
 */
#include "input/Loader.h"

#include <new>
#include <utility>

#include "input/InputFile.h"
#include "varnock/EncodedText.h"

namespace varnock::cli {

TText LoadText(const std::string& name, TTextEncoding encoding, bool keepChars,
               TUnknownCharacters unknown, std::size_t maxBytes) {
  try {
    TEncodedText encoded = EncodeFileText(DecodeText(ReadInput(name, maxBytes), encoding), unknown);
    if (!encoded) throw TNotEncodableError(encoded.failure->InFile(DisplayName(name)));
    // clear() may keep the capacity, whereas the swap hands the buffer to a temporary that frees
    // it.
    if (!keepChars) std::string().swap(encoded.text.chars);
    return std::move(encoded.text);
  } catch (const std::bad_alloc&) {
    throw TInputError(DisplayName(name) + ": too large to read into memory");
  }
}

}  // namespace varnock::cli
