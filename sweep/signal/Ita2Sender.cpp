#include "signal/Ita2Sender.h"

#include <stdexcept>

#include "varnock/BaudotTable.h"
#include "varnock/EncodedText.h"
#include "varnock/Text.h"
#include "varnock/TextToBaudot.h"

namespace varnock::sweep {
namespace {

enum class TShift { Letters, Figures, Unknown };

// Position in BaudotChars that sends a byte (letters 0..31, figures 32..63), or
// NotInBaudotTable. Bytes that are no glyph of the table but that the scoring reads
// as one (lower case, the ASCII zero, " and ;) are mapped as the scoring maps them,
// and the space is the table's space glyph.
std::uint8_t PositionOf(unsigned char byte, const TBaudotLookup& lookup) {
  if (byte >= 'a' && byte <= 'z') byte = static_cast<unsigned char>(byte - 'a' + 'A');
  switch (byte) {
    case ' ': return lookup['_'];
    case '0': return lookup[0xD8];
    case '"': return lookup['+'];
    case ';': return lookup['='];
    default: return lookup[byte];
  }
}

}  // namespace

std::vector<std::uint8_t> SendText(std::string_view text, const TSenderOptions& options) {
  static const TBaudotLookup lookup = [] {
    TBaudotLookup table;
    InitBaudotLookup(table);
    return table;
  }();

  std::vector<std::uint8_t> codes;
  codes.reserve(text.size() + text.size() / 4);
  TShift shift = TShift::Letters;
  auto send = [&](std::uint8_t code, TShift needs) {
    if (needs != TShift::Unknown && needs != shift) {
      codes.push_back(needs == TShift::Letters ? kCodeLetters : kCodeFigures);
      shift = needs;
    }
    codes.push_back(code);
  };

  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '\r' || byte == '\n') {
      if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      send(kCodeCarriageReturn, TShift::Unknown);
      send(kCodeLineFeed, TShift::Unknown);
      continue;
    }
    const std::uint8_t position = PositionOf(byte, lookup);
    if (position == NotInBaudotTable) throw TBaudotError(byte, i);
    const auto code = static_cast<std::uint8_t>(position & 31);
    switch (code) {
      case kCodeNull:
      case kCodeLineFeed:
      case kCodeCarriageReturn:
        send(code, TShift::Unknown);  // the same in both shifts
        break;
      case kCodeSpace:
        send(code, TShift::Unknown);
        // A receiver may now be in either shift: the next shifted character says which.
        if (options.unshiftOnSpace && shift == TShift::Figures) shift = TShift::Unknown;
        break;
      case kCodeFigures:
      case kCodeLetters:
        codes.push_back(code);  // an explicit shift in the text is sent as it is
        shift = code == kCodeFigures ? TShift::Figures : TShift::Letters;
        break;
      default:
        send(code, position < 32 ? TShift::Letters : TShift::Figures);
    }
  }
  return codes;
}

std::vector<std::uint8_t> SendFileText(const std::string& bytes, const std::string& displayName,
                                       const TSenderOptions& options) {
  // Checked as the scorer encodes it; the sender refuses exactly the same characters.
  const TEncodedText checked = EncodeFileText(varnock::DecodeText(bytes, TTextEncoding::Detect));
  if (!checked) throw std::runtime_error(checked.failure->InFile(displayName));
  return SendText(checked.text.chars, options);
}

}  // namespace varnock::sweep
