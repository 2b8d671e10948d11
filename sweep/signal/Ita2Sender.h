#pragma once
// What a teleprinter sends for a text: ITA2 codes with the letters and figures shifts
// put in where the text changes between them. Glyphs and codes are the core's table
// (BaudotChars), so a sent text is scored against the same codes it was sent with.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::sweep {

inline constexpr std::uint8_t kCodeNull = 0;
inline constexpr std::uint8_t kCodeLineFeed = 2;
inline constexpr std::uint8_t kCodeSpace = 4;
inline constexpr std::uint8_t kCodeCarriageReturn = 8;
inline constexpr std::uint8_t kCodeFigures = 27;
inline constexpr std::uint8_t kCodeLetters = 31;

struct TSenderOptions {
  // Re-send FIGS after a space when figures follow, for receivers that fall back to
  // letters on every space (and LTRS before letters, for those that do not).
  bool unshiftOnSpace = false;
};

// The codes (0..31) that send a Windows-1252 text, starting in letters shift (the
// idle before it is LTRS). ASCII letters are upper-cased; CR LF, a lone CR and a lone
// LF are each one line break, sent as CR LF; 0 is the figures zero, " is code 17 and
// ; code 30 in figures, as the scoring counts them; the stand-ins _ | and the CR and
// null glyphs send space, LF, CR and null, and the shift glyphs send their shifts.
// Throws varnock::TBaudotError (the scorer's message) at the first byte it cannot send:
// exactly the bytes the scoring rejects.
std::vector<std::uint8_t> SendText(std::string_view windows1252Text, const TSenderOptions& options);

// The codes that send a text file's bytes, read as the scorer reads them (its encoding
// detected); throws std::runtime_error naming `displayName` where it cannot be sent.
std::vector<std::uint8_t> SendFileText(const std::string& bytes, const std::string& displayName,
                                       const TSenderOptions& options);

}  // namespace varnock::sweep
