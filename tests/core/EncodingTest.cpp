/*
 * Checks the way from text to five-bit codes. The lookup gives each byte a position in a table of
 * two 32-glyph rows, letters first and figures second, and the low five bits of that position are
 * the code, so both shifts encode alike. Hand-written rows fix the results, the dropped layout
 * characters and the byte and position reported on failure. A slow encoder made of plain
 * replacements then serves as a second opinion on random texts.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "varnock/BaudotTable.h"
#include "varnock/DefaultText.h"
#include "varnock/TextToBaudot.h"

namespace varnock {
namespace {

TBaudotLookup Lookup() {
  TBaudotLookup lookup;
  InitBaudotLookup(lookup);
  return lookup;
}

TEST(BaudotTable, EveryGlyphMapsBackToItsCode) {
  const TBaudotLookup lookup = Lookup();
  int mapped = 0;
  for (int c = 0; c < 256; ++c) mapped += lookup[c] != NotInBaudotTable;
  // 64 positions, six glyphs standing in both shifts.
  EXPECT_EQ(mapped, 58);
  // A glyph that stands in both rows has one entry in the lookup, so the full position cannot be
  // compared, but the code can: | is stored as 34, and 34 & 31 = 2 fits both position 2 and
  // position 34.
  for (std::size_t p = 0; p < BaudotChars.size(); ++p) {
    // Glyph bytes above 0x7F would be negative indexes where char is signed.
    const auto glyph = static_cast<unsigned char>(BaudotChars[p]);
    EXPECT_EQ(lookup[glyph] & 31, p % 32) << "position " << p;
  }
  // Shared glyphs keep the figures position.
  EXPECT_EQ(lookup[0xB0], 32);
  EXPECT_EQ(lookup[static_cast<unsigned char>('|')], 34);
  EXPECT_EQ(lookup[0xBB], 63);
  EXPECT_EQ(lookup[static_cast<unsigned char>('E')], 1);
  EXPECT_EQ(lookup[0xD8], 54);
}

struct EncodeCase {
  const char* name;
  std::string text;
  TByteArray codes;
};

TEST(TextToBaudot, EncodesAsTheTableSays) {
  // Some literals below are split after a hex escape, because the escape would otherwise take in a
  // following hex digit such as 1 or B.
  const std::vector<EncodeCase> cases = {
      {"empty", "", {}},
      {"only layout and dropped glyphs", " \r\n\xA6|_\xAB\xBB  \r\n", {}},
      {"lower case", "ryry", {10, 21, 10, 21}},
      {"letters row", "QWERTYUIOP", {23, 19, 1, 10, 16, 21, 7, 6, 24, 22}},
      {"figures row has the same codes", "1234567890", {23, 19, 1, 10, 16, 21, 7, 6, 24, 22}},
      {"shift glyphs dropped", "A\xAB" "1\xBB" "B", {3, 23, 25}},
      {"J and S are the apostrophe", "JS'", {5, 5, 5}},
      {"lower j and s too", "js", {5, 5}},
      {"degree sign is code 0", "\xB0", {0}},
      {"zero and slashed zero", "0\xD8", {22, 22}},
      {"double quote counts as plus", "\"+", {17, 17}},
      {"semicolon counts as equals", ";=", {30, 30}},
      {"figures glyphs", "-'87$4*,!:(5+)2#6?&./=", {3, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                                  19, 20, 21, 25, 26, 28, 29, 30}},
      {"spaces and line breaks between", "R Y\r\nR\nY", {10, 21, 10, 21}},
  };
  const TBaudotLookup lookup = Lookup();
  for (const auto& c : cases) EXPECT_EQ(TextToBaudot(c.text, lookup), c.codes) << c.name;
}

TEST(TextToBaudot, DefaultExpectedTextGives904Codes) {
  EXPECT_EQ(TextToBaudot(DefaultExpectedText, Lookup()).size(), 904u);
  // Starts at 1 because the line breaks separate the lines: 45 of them make 46 lines.
  int lines = 1;
  for (char c : DefaultExpectedText) lines += c == '\n';
  EXPECT_EQ(lines, 46);
}

struct FailureCase {
  const char* name;
  // A std::string, so that a row can give its length and hold a NUL in the middle.
  std::string text;
  std::string message;
  // Index into the text as it was passed in, before anything is dropped: two spaces, CR and LF put
  // the last row's failure at 4.
  std::size_t position;
};

TEST(TextToBaudot, RefusesCharactersOutsideTheTable) {
  const std::vector<FailureCase> cases = {
      {"e acute", "ABC\xE9", "Character not in Baudot table: 0xE9", 3},
      {"at sign", "CALL @ ONCE", "Character not in Baudot table: 0x40", 5},
      {"tab", "RY\tRY", "Character not in Baudot table: 0x09", 2},
      {"NUL", std::string("A\0B", 3), "Character not in Baudot table: 0x00", 1},
      {"euro sign", "\x80", "Character not in Baudot table: 0x80", 0},
      {"lower-case accented letter is not upper-cased", "\xE0", "Character not in Baudot table: 0xE0", 0},
      {"upper-case accented letter", "\xC0", "Character not in Baudot table: 0xC0", 0},
      {"first of several is named", "a b\tc@\xE9", "Character not in Baudot table: 0x09", 3},
      {"position counts dropped characters", "  \r\n\xE9", "Character not in Baudot table: 0xE9", 4},
  };
  const TBaudotLookup lookup = Lookup();
  for (const auto& c : cases) {
    // A try block instead of EXPECT_THROW, because the message, position and byte of the exception
    // are checked too.
    try {
      TextToBaudot(c.text, lookup);
      ADD_FAILURE() << c.name << ": no exception";
    } catch (const TBaudotError& e) {
      EXPECT_EQ(std::string(e.what()), c.message) << c.name;
      EXPECT_EQ(e.position(), c.position) << c.name;
      EXPECT_EQ(e.byte(), static_cast<unsigned char>(c.text[c.position])) << c.name;
    }
  }
}

TEST(TextToBaudot, FailureIsAStandardRuntimeError) {
  EXPECT_THROW(TextToBaudot("@", Lookup()), std::runtime_error);
}

// The normalisation written out step by step, as thirteen replace-all passes.
std::string ReplaceAll(std::string s, const std::string& find, const std::string& with) {
  std::string out;
  // The search goes on after each hit, so inserted text is not searched again within a pass. The
  // string to find must not be empty, or start would never advance.
  std::size_t start = 0, hit;
  while ((hit = s.find(find, start)) != std::string::npos) {
    out.append(s, start, hit - start);
    out += with;
    start = hit + find.size();
  }
  out.append(s, start);
  return out;
}

TByteArray ReferenceEncoding(std::string s, const TBaudotLookup& lookup, std::string& failure) {
  // Must come before the steps, which name only the capitals J and S.
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  // The order matters: space, CR and LF first become glyphs that later steps delete. For example
  // "js 0" turns into JS 0, JS_0, JS_\xD8, JS\xD8 and at last ''\xD8, which gives the codes 5, 5,
  // 22.
  const std::pair<std::string, std::string> steps[] = {
      {" ", "_"}, {"\r", "\xA6"}, {"\n", "|"}, {"0", "\xD8"}, {"\xA6", ""}, {"|", ""}, {"_", ""},
      {"\xAB", ""}, {"\xBB", ""}, {"\"", "+"}, {";", "="}, {"J", "'"}, {"S", "'"}};
  for (const auto& [find, with] : steps) s = ReplaceAll(s, find, with);
  TByteArray codes(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    const std::uint8_t p = lookup[static_cast<unsigned char>(s[i])];
    if (p == NotInBaudotTable) {
      // The caller tells success from failure by this string, as an empty result is also right for
      // an empty text. Positions have shifted by now, so only the character is handed back.
      failure = s.substr(i, 1);
      return {};
    }
    codes[i] = p & 31;
  }
  return codes;
}

TEST(TextToBaudot, AgreesWithTheStepByStepReplacements) {
  const TBaudotLookup lookup = Lookup();
  // Mostly characters that the replacements touch, plus a few that fail.
  const std::string alphabet = std::string(BaudotChars) + "abcjsxyz0 \r\n\";;JSJS\t@\xE9\x80";
  std::mt19937 rng(1234);
  for (int round = 0; round < 3000; ++round) {
    // Lengths run from 0 to 39, so empty texts occur too.
    std::string text(rng() % 40, ' ');
    for (char& c : text) c = alphabet[rng() % alphabet.size()];
    std::string failure;
    const TByteArray expected = ReferenceEncoding(text, lookup, failure);
    if (failure.empty()) {
      ASSERT_EQ(TextToBaudot(text, lookup), expected) << text;
    } else {
      try {
        TextToBaudot(text, lookup);
        FAIL() << "accepted " << text;
      } catch (const TBaudotError& e) {
        ASSERT_EQ(static_cast<char>(e.byte()), failure[0]) << text;
      }
    }
  }
}

}  // namespace
}  // namespace varnock
