#include <gtest/gtest.h>

#include <string>

#include "varnock/BaudotTable.h"
#include "varnock/TextToBaudot.h"
#include "varnock/Text.h"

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
  // Byte 3 (the lone high surrogate) starts at unit 4, after the two units of the emoji;
  // asked in order or not, the positions agree.
  TUtf16Positions at(text);
  EXPECT_EQ(at(0), 0u);
  EXPECT_EQ(at(2), 2u);
  EXPECT_EQ(at(3), 4u);
  EXPECT_EQ(at(6), 7u);
  EXPECT_EQ(at(2), 2u);
  EXPECT_EQ(at(9), text.size());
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
  EXPECT_EQ(Windows1252ToUtf8("A\xE9\x80\xD8"), "A\xC3\xA9\xE2\x82\xAC\xC3\x98");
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
    } catch (const TBaudotError& e) {
      EXPECT_STREQ(e.what(), "Character not in Baudot table: 0x1A");
      EXPECT_EQ(TUtf16Positions(text)(e.position()), 2u);
    }
  }
  EXPECT_THROW(TextToBaudot(Utf16ToWindows1252(u"\u20AC"), lookup), TBaudotError);
}

// One text in every form a file may come in: the same characters must come out.
TEST(DecodeText, ReadsEveryEncodingOfTheSameText) {
  const std::string want = "RY\xE9\x80\x1A\r\n";  // R Y e-acute euro emoji CR LF
  const std::u16string units = u"RY\u00E9\u20AC\U0001F600\r\n";
  std::string le, be;
  for (const char16_t u : units) {
    le += static_cast<char>(u & 0xFF), le += static_cast<char>(u >> 8);
    be += static_cast<char>(u >> 8), be += static_cast<char>(u & 0xFF);
  }
  const std::string utf8 = "RY\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\r\n";
  const struct {
    const char* name;
    std::string bytes;
    TTextEncoding encoding;
  } cases[] = {
      {"UTF-8", utf8, TTextEncoding::Detect},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + utf8, TTextEncoding::Detect},
      {"UTF-8 forced", utf8, TTextEncoding::Utf8},
      {"UTF-16 LE with its mark", "\xFF\xFE" + le, TTextEncoding::Detect},
      {"UTF-16 BE with its mark", "\xFE\xFF" + be, TTextEncoding::Detect},
      {"UTF-16 LE forced, no mark", le, TTextEncoding::Utf16Le},
      {"UTF-16 BE forced, with mark", "\xFE\xFF" + be, TTextEncoding::Utf16Be},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeText(c.bytes, c.encoding), want) << c.name;

  // Windows-1252 as it is, when detected (not UTF-8) or forced.
  EXPECT_EQ(DecodeText("RY\xE9", TTextEncoding::Detect), "RY\xE9");
  EXPECT_EQ(DecodeText("\xC3\xA9", TTextEncoding::Windows1252), "\xC3\xA9");
  // An odd last byte of UTF-16 is a character of its own, without a byte.
  EXPECT_EQ(DecodeText(std::string("\xFF\xFER\0Y", 5), TTextEncoding::Detect), "R\x1A");
  // A mark of the other byte order is a character (U+FFFE: none in Windows-1252).
  EXPECT_EQ(DecodeText(std::string("\xFE\xFFR\0", 4), TTextEncoding::Utf16Le), "\x1AR");
}

TEST(LineEnds, EveryConventionIsOneLineEnd) {
  const struct {
    const char* name;
    std::string text;  // "AB", a line end, "CD"
  } cases[] = {
      {"LF", "AB\nCD"},     {"CR LF", "AB\r\nCD"},       {"CR", "AB\rCD"},
      {"LF CR", "AB\n\rCD"}, {"CR CR LF", "AB\r\r\nCD"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t end = c.text.size() - 4;
    EXPECT_EQ(LineEndLength(c.text, 2), end);
    EXPECT_EQ(LineEndLength(c.text, 0), 0u);
    TLineCounter lines(c.text);
    const std::size_t d = c.text.size() - 1;
    const TTextPosition b = lines.PositionOf(1), cPos = lines.PositionOf(d - 1), dPos = lines.PositionOf(d);
    EXPECT_EQ(b.line, 1u);
    EXPECT_EQ(b.column, 2u);
    EXPECT_EQ(cPos.line, 2u);
    EXPECT_EQ(cPos.column, 1u);
    EXPECT_EQ(dPos.column, 2u);
    EXPECT_TRUE(HasLineEnd(c.text));
  }
  // Blank lines stay lines: two line ends in a row, in each convention.
  for (const std::string text : {"A\n\nB", "A\r\n\r\nB", "A\r\rB", "A\n\r\n\rB", "A\r\r\n\r\r\nB"}) {
    const TTextPosition p = PositionOf(text, text.size() - 1);
    EXPECT_EQ(p.line, 3u) << testing::PrintToString(text);
    EXPECT_EQ(p.column, 1u) << testing::PrintToString(text);
  }
  EXPECT_FALSE(HasLineEnd("A B"));
}

TEST(PrintableName, EscapesWhatCannotStandOnOneLine) {
  const struct {
    std::string name;
    std::string shown;
  } cases[] = {
      {"examples/decoder-a.txt", "examples/decoder-a.txt"},
      {"D\xC3\xBCsseldorf \xE2\x82\xAC.txt", "D\xC3\xBCsseldorf \xE2\x82\xAC.txt"},  // valid UTF-8
      {"two\nlines.txt", "two\\x0Alines.txt"},
      {"tab\there", "tab\\x09here"},
      {"latin1-\xFC.txt", "latin1-\\xFC.txt"},
      {"cut-\xC3", "cut-\\xC3"},
      {"c1-\xC2\x85", "c1-\\xC2\\x85"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) EXPECT_EQ(PrintableName(c.name), c.shown) << c.name;
}

}  // namespace
}  // namespace varnock
