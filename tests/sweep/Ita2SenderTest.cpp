// The ITA2 sender: shifts exactly where the text changes between letters and figures,
// unshift-on-space, CR LF, the scorer's special characters, and the same refusals as
// the scorer. An ideal printer written here (not the sender's table) turns the codes
// back into text, which must score without an error against the text sent. And the
// sender's inverse, what a teleprinter prints for codes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "signal/Ita2Sender.h"
#include "signal/Teleprinter.h"
#include "varnock/BaudotTable.h"
#include "varnock/TextToBaudot.h"

namespace varnock::sweep {
namespace {

using TCodes = std::vector<std::uint8_t>;
constexpr std::uint8_t F = kCodeFigures, L = kCodeLetters, CR = kCodeCarriageReturn, LF = kCodeLineFeed;

// A teleprinter: letters after LTRS, figures after FIGS; one with unshift-on-space
// also falls back to letters on every space.
std::string Print(const TCodes& codes, bool unshiftOnSpace) {
  std::string text;
  bool figures = false;
  for (const std::uint8_t c : codes) {
    if (c == kCodeFigures) figures = true;
    else if (c == kCodeLetters) figures = false;
    else text += BaudotChars[figures ? c + 32u : c];
    if (c == kCodeSpace && unshiftOnSpace) figures = false;
  }
  return text;
}

TBaudotLookup Lookup() {
  TBaudotLookup lookup;
  InitBaudotLookup(lookup);
  return lookup;
}

TEST(Ita2Sender, SendsShiftsExactlyWhereNeeded) {
  struct Case {
    const char* text;
    bool unshiftOnSpace;
    TCodes codes;
  };
  const Case cases[] = {
      {"", false, {}},
      {"AB", false, {3, 25}},
      {"ab", false, {3, 25}},                       // upper-cased
      {"A1B", false, {3, F, 23, L, 25}},
      {"12", false, {F, 23, 19}},                   // one FIGS for a run
      {"1 2", false, {F, 23, 4, 19}},               // a space keeps the shift
      {"1 2", true, {F, 23, 4, F, 19}},             // ... unless the receiver unshifts
      {"1 A", true, {F, 23, 4, L, 3}},              // LTRS still for a receiver that does not
      {"A B", true, {3, 4, 25}},                    // nothing extra in letters
      {"1  2", true, {F, 23, 4, 4, F, 19}},
      {"1\r\n2", true, {F, 23, CR, LF, 19}},        // only a space unshifts
      {"A\nB", false, {3, CR, LF, 25}},             // every line break is CR LF
      {"A\r\nB", false, {3, CR, LF, 25}},
      {"A\rB", false, {3, CR, LF, 25}},
      {"A\n\r\nB", false, {3, CR, LF, CR, LF, 25}},
      {"0", false, {F, 22}},                        // the scorer's stand-ins
      {"\xD8", false, {F, 22}},
      {"\"", false, {F, 17}},
      {";", false, {F, 30}},
      {"JS'", false, {11, 5, F, 5}},                // J is code 11, S 5, ' figures 5
      {"1_2|\xA6\xB0", true, {F, 23, 4, F, 19, LF, CR, 0}},  // glyphs of both shifts
      {"\xAB" "1\xBB" "A", false, {F, 23, L, 3}},   // shifts written in the text
  };
  for (const Case& c : cases) EXPECT_EQ(SendText(c.text, {c.unshiftOnSpace}), c.codes) << '"' << c.text << '"';
}

TEST(Ita2Sender, RefusesExactlyWhatTheScorerRefuses) {
  const TBaudotLookup lookup = Lookup();
  for (int b = 1; b < 256; ++b) {
    const std::string text = std::string("AB") + static_cast<char>(b);
    bool scorerRefuses = false;
    try {
      TextToBaudot(text, lookup);
    } catch (const TBaudotError&) {
      scorerRefuses = true;
    }
    try {
      SendText(text, {});
      EXPECT_FALSE(scorerRefuses) << "byte 0x" << std::hex << b;
    } catch (const TBaudotError& e) {
      EXPECT_TRUE(scorerRefuses) << "byte 0x" << std::hex << b;
      EXPECT_EQ(e.position(), 2u);
      EXPECT_EQ(e.byte(), b);
    }
  }
  // The NUL byte is no glyph either.
  EXPECT_THROW(SendText(std::string(1, '\0'), {}), TBaudotError);
  try {
    SendText("AB\n1@", {});
    FAIL() << "no error";
  } catch (const TBaudotError& e) {
    EXPECT_EQ(e.position(), 4u);
    EXPECT_STREQ(e.what(), "Character not in Baudot table: 0x40");
  }
}

// Every text the scorer accepts, printed by either kind of receiver from what the
// sender sent, scores exactly the text's codes.
TEST(Ita2Sender, AnIdealPrinterScoresNoErrors) {
  const TBaudotLookup lookup = Lookup();
  std::string allGlyphs;
  for (int b = 1; b < 256; ++b) {
    const std::string one(1, static_cast<char>(b));
    try {
      TextToBaudot(one, lookup);
      allGlyphs += one;
    } catch (const TBaudotError&) {
    }
  }
  const std::string texts[] = {
      allGlyphs,
      "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 0123456789\r\n",
      "CQ DE DL1ABC: 599/001, 45.45 BD (170 HZ) QSL? 73 1 2 3 A 4 B\n",
      "12345 67890 24680\n13579 11223 ?&/ =+ ;\"",
  };
  for (const std::string& text : texts)
    for (const bool senderUnshifts : {false, true})
      for (const bool receiverUnshifts : {false, true}) {
        if (receiverUnshifts && !senderUnshifts) continue;  // the mismatch unshift-on-space is for
        const std::string printed = Print(SendText(text, {senderUnshifts}), receiverUnshifts);
        // The scorer counts J as code 5 in both texts alike, so the comparison holds.
        EXPECT_EQ(TextToBaudot(printed, lookup), TextToBaudot(text, lookup))
            << '"' << text << "\" sender USOS " << senderUnshifts << " receiver USOS " << receiverUnshifts;
      }
}

// Without unshift-on-space, a receiver that unshifts misprints figures after a space:
// the reason the option exists.
TEST(Ita2Sender, WithoutTheOptionAnUnshiftingReceiverMisprints) {
  EXPECT_EQ(Print(SendText("1 2", {false}), true), "1_W");
  EXPECT_EQ(Print(SendText("1 2", {true}), true), "1_2");
}

TEST(Teleprinter, PrintsShiftsAsATeleprinter) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> codes;
    bool unshiftOnSpace;
    std::string printed;
  };
  // Codes: A 3, B 25, space 4, FIGS 27, LTRS 31, Q/1 23, W/2 19, P/0 22, CR 8, LF 2, null 0.
  const Case cases[] = {
      {"letters until FIGS", {3, 25, 27, 23, 19, 22, 31, 3}, false, "AB120A"},
      {"figures stay over a space", {27, 23, 4, 19}, false, "1 2"},
      {"unshift on space", {27, 23, 4, 19}, true, "1 W"},
      {"line end, null", {8, 2, 0, 3}, false, "\r\nxA"},
      {"shifts alone print nothing", {31, 31, 27, 31}, false, ""},
  };
  for (const Case& c : cases) {
    std::string want = c.printed;
    if (const std::size_t x = want.find('x'); x != std::string::npos) want.replace(x, 1, "\xC2\xB0");
    EXPECT_EQ(TeleprinterText(c.codes, c.unshiftOnSpace), want) << c.what;
  }
}

}  // namespace
}  // namespace varnock::sweep
