/*
 * Traces Baudot codes back to the characters they came from. TextToBaudot can fill a list holding
 * one byte offset per code, counted in the Windows-1252 text. Utf16IndicesOfBytes and
 * Utf8IndicesOfBytes then turn such offsets into indices of the original Unicode text, so the same
 * text must be passed to the conversion and to the walker. The last test adds AlignCodes in front
 * of that chain, going from a garbled code to the character on either side.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "varnock/Alignment.h"
#include "varnock/BaudotTable.h"
#include "varnock/CodePositions.h"
#include "varnock/TextToBaudot.h"
#include "varnock/Windows1252.h"

namespace varnock {
namespace {

// Builds a fresh table on every call and returns it by value, so the tests share no lookup state.
TBaudotLookup Lookup() {
  TBaudotLookup lookup;
  InitBaudotLookup(lookup);
  return lookup;
}

using Positions = std::vector<std::size_t>;

TEST(CodePositions, PointAtEachCodesByteThroughEveryReplacement) {
  const struct {
    const char* name;
    std::string text;
    Positions positions;
  } cases[] = {
      {"empty", "", {}},
      {"lower case and a space", "a b", {0, 2}},
      {"line breaks", "\r\nA\nB\r\n\r\nC", {2, 4, 9}},
      {"removed glyphs", "J|S_'\xA6" "A", {0, 2, 4, 6}},
      {"shift glyphs around a figure", "\xAB" "1\xBB", {1}},
      {"stand-ins", "0\";\xB0\xD8", {0, 1, 2, 3, 4}},
      {"only dropped", " \r\n|_\xAB\xBB\xA6", {}},
  };
  const TBaudotLookup lookup = Lookup();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Positions positions = {99, 98};  // replaced, not appended to
    // This comparison also fills the list checked next: in "\r\nA\nB\r\n\r\nC" the line breaks
    // give no code but still take up bytes, so A, B and C sit at 2, 4 and 9.
    EXPECT_EQ(TextToBaudot(c.text, lookup, positions), TextToBaudot(c.text, lookup));
    EXPECT_EQ(positions, c.positions);
  }
}

TEST(CodePositions, EachPositionHoldsTheCharacterOfItsCode) {
  // Bytes that encode, bytes that are dropped, and the replaced ones, in random texts.
  const std::string pool = "ABCJSjsryz0123'\";=.?\xB0\xD8 \r\n|_\xA6\xAB\xBB";
  const TBaudotLookup lookup = Lookup();
  std::mt19937 rng(17);
  for (int round = 0; round < 200; ++round) {
    std::string text(rng() % 80, ' ');
    for (char& ch : text) ch = pool[rng() % pool.size()];
    Positions positions;
    const TByteArray codes = TextToBaudot(text, lookup, positions);
    ASSERT_EQ(codes, TextToBaudot(text, lookup));
    ASSERT_EQ(positions.size(), codes.size());
    for (std::size_t k = 0; k < codes.size(); ++k) {
      // A byte yields at most one code and order is kept, so offsets rise strictly, with gaps
      // where bytes were dropped.
      ASSERT_TRUE(k == 0 || positions[k] > positions[k - 1]);
      // Encoding the single byte again must give exactly this code. An offset on a dropped byte
      // would give an empty array and fail.
      ASSERT_EQ(TextToBaudot(text.substr(positions[k], 1), lookup), TByteArray{codes[k]})
          << "round " << round << " code " << k;
    }
  }
}

TEST(CodePositions, FailureLeavesNoPositions) {
  // Starts filled, so that the final check proves the list is cleared on failure, even though A
  // and B come before the tab at offset 2.
  Positions positions = {1, 2, 3};
  try {
    TextToBaudot("AB\tC", Lookup(), positions);
    FAIL() << "no error";
  } catch (const BaudotError& error) {
    EXPECT_EQ(error.position(), 2u);
    EXPECT_STREQ(error.what(), "Character not in Baudot table: 0x09");
  }
  EXPECT_TRUE(positions.empty());
}

TEST(CodePositions, WalkersAgreeWithTheOneByOneMapping) {
  const std::u16string utf16[] = {
      u"", u"plain", u"a\U0001F600b\U0001F600\U0001F600c", u"\xD800x\xDC00y\xD800",
      u"\x00D8\x00B0\x20AC\r\n"};
  const std::string utf8[] = {
      "", "plain", "\xEF\xBB\xBF" "A\xC3\x98" "B",              // BOM, then A Ø B
      "\xE2\x82\xAC\xF0\x9F\x98\x80x\xC3",                     // €, an emoji, x, a cut sequence
      "\xC0\xAF\xED\xA0\x80\xFF" "ok",                         // overlong, surrogate, stray byte
  };
  std::mt19937 rng(3);
  for (const auto& text : utf16) {
    const std::size_t chars = Utf16ToWindows1252(text).size();
    // Three offsets beyond the converted length are included, so both mappings must also agree
    // past the end.
    Positions all(chars + 3);
    for (std::size_t b = 0; b < all.size(); ++b) all[b] = b;
    Positions shuffled = all;
    // Shuffled offsets make sure the walkers don't depend on being asked in ascending order.
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    for (const Positions* order : {&all, &shuffled}) {
      const Positions got = Utf16IndicesOfBytes(text, *order);
      for (std::size_t k = 0; k < order->size(); ++k)
        ASSERT_EQ(got[k], Utf16IndexOfByte(text, (*order)[k])) << "byte " << (*order)[k];
    }
  }
  for (const auto& text : utf8) {
    const std::size_t chars = Utf8ToWindows1252(text).size();
    Positions all(chars + 3);
    for (std::size_t b = 0; b < all.size(); ++b) all[b] = b;
    Positions shuffled = all;
    std::shuffle(shuffled.begin(), shuffled.end(), rng);
    for (const Positions* order : {&all, &shuffled}) {
      const Positions got = Utf8IndicesOfBytes(text, *order);
      for (std::size_t k = 0; k < order->size(); ++k)
        ASSERT_EQ(got[k], Utf8IndexOfByte(text, (*order)[k])) << "byte " << (*order)[k];
    }
  }
}

// The characters, as typed in the original text, behind the codes of a text that
// runs through every replacement.
const std::vector<std::u16string> kTypedCharacters = {
    u"r", u"y", u"\x00D8", u"0", u"j", u"s", u"'", u"\"", u";", u"\x00B0", u"E"};

TEST(CodePositions, LeadBackToTheTypedCharactersInUtf16AndUtf8) {
  // The literals are split before "0" because a hex escape takes in every hex digit that follows
  // it.
  const std::u16string utf16 = u"r y\r\n\x00D8" u"0\x00AB" u"js'\x00BB\";_|\x00A6 \x00B0\r\nE";
  const std::string utf8 =
      "\xEF\xBB\xBF" "r y\r\n\xC3\x98" "0\xC2\xAB" "js'\xC2\xBB\";_|\xC2\xA6 \xC2\xB0\r\nE";
  const TBaudotLookup lookup = Lookup();

  Positions bytes16, bytes8;
  const TByteArray codes16 = TextToBaudot(Utf16ToWindows1252(utf16), lookup, bytes16);
  const TByteArray codes8 = TextToBaudot(Utf8ToWindows1252(utf8), lookup, bytes8);
  ASSERT_EQ(codes16, codes8);
  // Has to stop the test on a mismatch, since the loop below indexes kTypedCharacters by code
  // number.
  ASSERT_EQ(codes16.size(), kTypedCharacters.size());

  const Positions units16 = Utf16IndicesOfBytes(utf16, bytes16);
  // The indices differ between encodings: Ø is unit 5 in UTF-16 but starts at byte 8 in UTF-8,
  // after the three BOM bytes.
  const Positions units8 = Utf8IndicesOfBytes(utf8, bytes8);
  for (std::size_t k = 0; k < codes16.size(); ++k) {
    SCOPED_TRACE("code " + std::to_string(k));
    EXPECT_EQ(utf16.substr(units16[k], 1), kTypedCharacters[k]);
    // The UTF-8 index starts the same character: its Windows-1252 byte is the typed one.
    const std::size_t len = Utf8CharacterLength(utf8, units8[k]);
    EXPECT_EQ(Utf8ToWindows1252(utf8.substr(units8[k], len)), Utf16ToWindows1252(kTypedCharacters[k]));
  }
}

TEST(CodePositions, ShowAGarbleOnTheCharactersOfBothTexts) {
  // What the window does after Compare: align, then find the characters to mark.
  const std::u16string expected = u"the quick\r\nbrown";
  const std::u16string received = u"THE QUICK BROWM";
  const TBaudotLookup lookup = Lookup();
  Positions eBytes, rBytes;
  const TByteArray e = TextToBaudot(Utf16ToWindows1252(expected), lookup, eBytes);
  const TByteArray r = TextToBaudot(Utf16ToWindows1252(received), lookup, rBytes);
  const TAlignment a = AlignCodes(e, r);
  // Guarantees that the search below finds a garble; otherwise i would equal the code count and
  // index past the end of eUnits.
  ASSERT_EQ(a.garbled, 1u);
  ASSERT_EQ(a.missed, 0u);
  const std::size_t i = static_cast<std::size_t>(
      std::find(a.expectedFate.begin(), a.expectedFate.end(), TExpectedFate::Garbled) -
      a.expectedFate.begin());
  const Positions eUnits = Utf16IndicesOfBytes(expected, eBytes);
  const Positions rUnits = Utf16IndicesOfBytes(received, rBytes);
  // Spaces and line breaks carry no code, so the final letter is code 12 on both sides, yet it
  // sits at unit 15 after "\r\n" and at 14 after a single space.
  EXPECT_EQ(eUnits[i], 15u);
  EXPECT_EQ(expected[eUnits[i]], u'n');
  // The partner is an index into the received codes, so it has to go through rUnits, not eUnits.
  EXPECT_EQ(rUnits[a.expectedPartner[i]], 14u);
  EXPECT_EQ(received[rUnits[a.expectedPartner[i]]], u'M');
}

}  // namespace
}  // namespace varnock
