/*
 * Walks the expected codes of a finished comparison and builds an entry for each one not matched,
 * turning text positions into places through a line index per file. Extra characters have no
 * expected code, so they get no entry.
 */
#include "ErrorList.h"

#include "LineIndex.h"
#include "varnock/BaudotGlyphs.h"

namespace varnock::cli {

std::vector<ErrorEntry> ListErrors(const Comparison& c) {
  const TAlignment& a = c.alignment();
  const LineIndex expectedLines(c.expected().text);
  const LineIndex receivedLines(c.received().text);
  std::vector<ErrorEntry> errors;
  errors.reserve(static_cast<std::size_t>(a.errors()));
  for (std::size_t i = 0; i < a.expectedFate.size(); ++i) {
    // A match printed in the wrong shift is skipped here too.
    if (a.expectedFate[i] == TExpectedFate::Matched) continue;
    ErrorEntry entry;
    entry.expected = {c.ExpectedChar(i), expectedLines.PositionOf(c.expected().positions[i])};
    if (a.expectedFate[i] == TExpectedFate::Garbled) {
      // Only a garbled code has its partner read; a missed one leaves received empty and bits at
      // 0.
      const std::size_t j = a.expectedPartner[i];
      entry.garbled = true;
      entry.received = CharacterAt{c.ReceivedChar(j),
                                   receivedLines.PositionOf(c.received().positions[j])};
      entry.bits = DifferingBits(c.expected().codes[i], c.received().codes[j]);
    }
    errors.push_back(entry);
  }
  return errors;
}

}  // namespace varnock::cli
