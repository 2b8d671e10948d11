#pragma once
// The texts both window benchmarks type into and compare: a sent text of a given length in
// one of three shapes, and a printout of it with about 2 % garbled, 1 % dropped and 1 %
// extra characters. The same seed gives the same texts in either benchmark.

#include <random>
#include <string>

namespace varnock::bench {

// Printable codes only: upper-case letters, digits and punctuation the table has. A line
// without spaces uses letters and digits only, so it offers no break at all (punctuation
// would let a box break after it), as a printout of RYRY or letter groups does.
inline const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,-/?";
inline const std::string kLettersAndDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

enum class TShape { Lines, OneLineOfWords, OneLineNoSpaces };

// `chars` characters: words in lines of about 70 characters, the same words on one line,
// or one line with no space at all (a printout of RYRY and groups).
inline std::string SentText(TShape shape, int chars, std::mt19937& rng) {
  std::string text;
  int column = 0;
  while (static_cast<int>(text.size()) < chars) {
    const int word = 2 + static_cast<int>(rng() % 7);
    const std::string& letters = shape == TShape::OneLineNoSpaces ? kLettersAndDigits : kAlphabet;
    for (int k = 0; k < word; ++k) text += letters[rng() % letters.size()];
    column += word + 1;
    if (shape == TShape::OneLineNoSpaces) continue;
    if (shape == TShape::Lines && column > 70) {
      text += '\n';
      column = 0;
    } else {
      text += ' ';
    }
  }
  text.resize(static_cast<std::size_t>(chars));
  return text;
}

// A printout of it, drawn from the sent text's own characters.
inline std::string Printout(const std::string& sent, std::mt19937& rng) {
  const std::string& alphabet = sent.find(' ') != std::string::npos ? kAlphabet : kLettersAndDigits;
  std::string out;
  for (const char c : sent) {
    const unsigned roll = rng() % 1000;
    if (c == ' ' || c == '\n' || roll >= 40) {
      out += c;
    } else if (roll < 20) {
      out += alphabet[rng() % alphabet.size()];
    } else if (roll < 30) {
      continue;
    } else {
      out += c;
      out += alphabet[rng() % alphabet.size()];
    }
  }
  return out;
}

}  // namespace varnock::bench
