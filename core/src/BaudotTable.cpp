#include "varnock/BaudotTable.h"

namespace varnock {

void InitBaudotLookup(TBaudotLookup& BaudotLookup) {
  BaudotLookup.fill(NotInBaudotTable);
  // Ascending order, so the figures half overwrites the shared glyphs of the letters half.
  for (std::size_t p = 0; p < BaudotChars.size(); ++p)
    BaudotLookup[static_cast<unsigned char>(BaudotChars[p])] = static_cast<std::uint8_t>(p);
}

const TBaudotLookup& StandardBaudotLookup() {
  static const TBaudotLookup lookup = [] {
    TBaudotLookup l;
    InitBaudotLookup(l);
    return l;
  }();
  return lookup;
}

}  // namespace varnock
