#include <gtest/gtest.h>

#include <string>

#include "varnock/BaudotTable.h"
#include "varnock/TextToBaudot.h"
#include "varnock/Windows1252.h"

namespace varnock {
namespace {

TEST(Windows1252, CodePoints) {
  const struct {
    char32_t cp;
    unsigned char byte;
  } cases[] = {
      {U'A', 'A'},      {U'\t', 0x09},    {0x00, 0x00},     {0xE9, 0xE9},    {0xD8, 0xD8},
      {0xA0, 0xA0},     {0xFF, 0xFF},     {0x20AC, 0x80},   {0x201C, 0x93},  {0x0178, 0x9F},
      {0x2026, 0x85},   {0x0081, 0x1A},   {0x009F, 0x1A},   {0x0100, 0x1A},  {0x4E2D, 0x1A},
      {0x1F600, 0x1A},  {0xFFFD, 0x1A},   {0x10FFFF, 0x1A},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodePointToWindows1252(c.cp), c.byte) << "U+" << std::hex << static_cast<unsigned>(c.cp);
}

TEST(Windows1252, EveryDefinedByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const char16_t cp = Windows1252ToCodePoint(static_cast<unsigned char>(b));
    const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
    if (undefined)
      EXPECT_EQ(cp, b) << b;  // the C1 control of the same number
    else
      EXPECT_EQ(CodePointToWindows1252(cp), b) << b;
  }
  EXPECT_EQ(Windows1252ToCodePoint(0x80), 0x20AC);
}

TEST(Windows1252, Utf16) {
  // "A", e acute, an emoji as a surrogate pair, a lone high and a lone low surrogate, euro.
  const std::u16string text = u"A\u00E9\U0001F600" + std::u16string(1, char16_t(0xD800)) + u"B" +
                              std::u16string(1, char16_t(0xDC00)) + u"\u20AC";
  EXPECT_EQ(Utf16ToWindows1252(text), std::string("A\xE9\x1A\x1A" "B\x1A\x80"));
  // Byte 3 (the lone high surrogate) starts at unit 4, after the two units of the emoji.
  EXPECT_EQ(Utf16IndexOfByte(text, 0), 0u);
  EXPECT_EQ(Utf16IndexOfByte(text, 2), 2u);
  EXPECT_EQ(Utf16IndexOfByte(text, 3), 4u);
  EXPECT_EQ(Utf16IndexOfByte(text, 6), 7u);
}

TEST(Windows1252, Utf8Validity) {
  const struct {
    std::string bytes;
    bool valid;
  } cases[] = {
      {"", true},
      {"plain ASCII", true},
      {"\xC3\xA9", true},                // e acute
      {"\xF0\x9F\x98\x80", true},        // emoji
      {"\xEF\xBB\xBFRY", true},          // byte-order mark
      {"\xE9", false},                   // Windows-1252 e acute
      {"\xC3", false},                   // truncated
      {"\xC0\xAF", false},               // overlong
      {"\xED\xA0\x80", false},           // surrogate
      {"\xF4\x90\x80\x80", false},       // past U+10FFFF
      {"\x80", false},                   // stray continuation
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.bytes;
}

TEST(Windows1252, Utf8Conversion) {
  EXPECT_EQ(Utf8ToWindows1252("\xEF\xBB\xBF" "A\xC3\xA9\xE2\x82\xAC"), "A\xE9\x80");
  EXPECT_EQ(Utf8ToWindows1252("R\xF0\x9F\x98\x80Y"), "R\x1AY");
  EXPECT_EQ(Utf8ToWindows1252("R\xC3Y"), "R\x1AY");  // malformed sequence: one stand-in
  const std::string bytes = "\xEF\xBB\xBF" "A\xC3\xA9\xF0\x9F\x98\x80Z";
  EXPECT_EQ(Utf8IndexOfByte(bytes, 0), 3u);
  EXPECT_EQ(Utf8IndexOfByte(bytes, 2), 6u);
  EXPECT_EQ(Utf8IndexOfByte(bytes, 3), 10u);
}

TEST(Windows1252, CharactersWithoutAByteFailTheEncodingAndNeverPass) {
  TBaudotLookup lookup;
  InitBaudotLookup(lookup);
  // Every stand-in must fail; "?" is in the table, so a lossy "?" would count as code 25.
  for (const std::u16string& text : {std::u16string(u"RY\U0001F600"), std::u16string(u"RY\u4E2D"),
                                    std::u16string(u"RY") + char16_t(0xDFFF)}) {
    try {
      TextToBaudot(Utf16ToWindows1252(text), lookup);
      ADD_FAILURE() << "accepted";
    } catch (const BaudotError& e) {
      EXPECT_STREQ(e.what(), "Character not in Baudot table: 0x1A");
      EXPECT_EQ(Utf16IndexOfByte(text, e.position()), 2u);
    }
  }
  EXPECT_THROW(TextToBaudot(Utf16ToWindows1252(u"\u20AC"), lookup), BaudotError);
}

}  // namespace
}  // namespace varnock
