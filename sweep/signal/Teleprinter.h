#pragma once
// What a teleprinter prints for ITA2 codes: the inverse of the sender (Ita2Sender.h).

#include <cstdint>
#include <span>
#include <string>

namespace varnock::sweep {

// What a teleprinter prints for the codes, starting in letters: LTRS and FIGS change the
// shift and print nothing; with `unshiftOnSpace` a space also returns to letters; CR and
// LF are "\r" and "\n". Glyphs are the core's table, in UTF-8, with the digit 0 for
// figures code 22 and the table's stand-in ° for the null code (which a teleprinter does
// not print but the count scores as a character).
std::string TeleprinterText(std::span<const std::uint8_t> codes, bool unshiftOnSpace);

}  // namespace varnock::sweep
