/*
 * Builds a repeatable pair of code sequences from one generator seeded by length and kind, so the
 * order of the draws is part of the result.
 */
#include "reference/GeneratedCodes.h"

#include <random>
#include <stdexcept>
#include <string>

namespace varnock::reference {

TCodePair GeneratedCodes(std::size_t n, std::string_view kind) {
  if (kind != "random" && kind != "realistic")
    throw std::invalid_argument("No generated codes of kind " + std::string(kind));
  std::mt19937_64 rng(n * 7919 + (kind == "random" ? 1 : 2));
  auto code = [&] { return static_cast<std::uint8_t>(rng() % 32); };
  TCodePair in;
  in.expected.resize(n);
  for (auto& c : in.expected) c = code();
  if (kind == "random") {
    in.received.resize(n);
    for (auto& c : in.received) c = code();
    return in;
  }
  in.received.reserve(n + n / 16);
  for (std::uint8_t c : in.expected) {
    if (rng() % 100 < 3) in.received.push_back(code());  // inserted
    const auto roll = rng() % 100;
    if (roll < 1) continue;                                                     // dropped
    // The step is 1 to 31 modulo 32, so a garbled code always differs from the expected one: 31
    // with a step of 1 becomes 0.
    if (roll < 3) c = static_cast<std::uint8_t>((c + 1 + rng() % 31) % 32);  // garbled
    in.received.push_back(c);
  }
  return in;
}

}  // namespace varnock::reference
