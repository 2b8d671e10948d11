// Marks laid into a rich-edit box in one go: which runs share a stretch of text, and the
// rich text that puts the same characters back with their marks.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <varnock/MarkStyle.h>

#include "common/MarkedRtf.h"

using namespace varnock;
using namespace varnock::ui;

namespace {

// The kinds in the order in which the colour table lists them, two entries apiece: M has 1 and 2,
// G 3 and 4, X 5 and 6, S 7 and 8. These are the numbers after \highlight and \cf in the bodies
// expected below.
constexpr TMarkKind M = TMarkKind::Missed, G = TMarkKind::Garbled, X = TMarkKind::Extra, S = TMarkKind::WrongShift;

// "[1,3):2 [5,6):1" for stretches and how many runs each took.
std::string Shown(const std::vector<TMarkedStretch>& stretches) {
  // While nothing is written yet no space is put in front, so an empty list gives "", as the first
  // case expects.
  std::string out;
  for (const TMarkedStretch& s : stretches)
    out += (out.empty() ? "[" : " [") + std::to_string(s.start) + "," + std::to_string(s.end) + "):" +
           std::to_string(s.runs.size());
  return out;
}

TEST(MarkedRtf, RunsShareAStretchUntilAParagraphEnds) {
  struct TCase {
    const char* name;
    std::u16string text;
    // The box position of text[0]. Runs count from the same origin: with 100, the run {101, 102}
    // covers text[1].
    int textStart;
    std::vector<TMarkRun> runs;
    const char* stretches;
  };
  // Ends are exclusive. A stretch goes from its first run's start to its last run's end, so {1,2},
  // {4,6} and {12,13} on one line give [1,13) with three runs.
  const TCase cases[] = {
      {"no runs", u"ABC", 0, {}, ""},
      {"one line: one stretch, the gaps in it", u"RYRY RYRY RYRY", 0, {{1, 2, G}, {4, 6, M}, {12, 13, X}}, "[1,13):3"},
      {"text given from a later position", u"RYRY RYRY", 100, {{101, 102, G}, {105, 106, S}}, "[101,106):2"},
      {"a CR between two runs parts them", u"RYRY\rRYRY", 0, {{1, 2, G}, {6, 7, G}}, "[1,2):1 [6,7):1"},
      {"so does an LF", u"RY\nRY", 0, {{0, 1, G}, {3, 4, G}}, "[0,1):1 [3,4):1"},
      {"a run over a line's end stands alone", u"AB\rCD EF", 0, {{0, 1, G}, {1, 4, M}, {5, 6, X}, {7, 8, G}},
       "[0,1):1 [1,4):1 [5,8):2"},
      {"runs touching each other", u"ABCD", 0, {{0, 1, G}, {1, 2, M}, {2, 4, X}}, "[0,4):3"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Shown(MarkedStretches(c.text, c.textStart, c.runs)), c.stretches);
  }
}

// The rich text after its colour table.
std::string Body(const std::string& rtf) { return rtf.substr(rtf.find('}') + 1); }

TEST(MarkedRtf, TheSameCharactersWithEachRunInItsLook) {
  struct TCase {
    const char* name;
    std::u16string text;
    int start;
    std::vector<TMarkRun> runs;
    // The last brace closes the group opened by {\rtf1.
    const char* body;
  };
  const TCase cases[] = {
      {"no runs: the text, plain", u"RYRY", 0, {}, "RYRY}"},
      {"each kind, with its lines", u"ABCDEFG", 10, {{10, 11, M}, {12, 14, G}, {14, 15, X}, {16, 17, S}},
       "{\\highlight1\\cf2\\strike A}B{\\highlight3\\cf4 CD}{\\highlight5\\cf6 E}F{\\highlight7\\cf8\\ul G}}"},
      {"braces and backslashes escaped", u"{\\}", 0, {{1, 2, G}}, "\\{{\\highlight3\\cf4 \\\\}\\}}"},
      {"beyond ASCII by UTF-16 unit, a pair as two", u"\u00E9\U0001F600\u4E2D", 0, {{0, 1, G}},
       "{\\highlight3\\cf4 \\u233?}\\u-10179?\\u-8704?\\u20013?}"},
      {"tab and line break by name, a space after them kept", u"A\t B\x0B C", 0, {}, "A\\tab  B\\line  C}"},
      {"a run ending the text", u"AB", 0, {{1, 2, X}}, "A{\\highlight5\\cf6 B}}"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string rtf = MarkedRtf(c.text, c.start, c.runs);
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\uc1{\\colortbl;", 0), 0u) << rtf;
    EXPECT_EQ(Body(rtf), c.body);
  }
}

// The colours a run names are those of its kind: the table, read back.
TEST(MarkedRtf, ColourTableHoldsEachKindsBackgroundThenText) {
  const std::string rtf = MarkedRtf(u"A", 0, {});
  // 10 is the length of "\colortbl;". Its semicolon closes the empty entry 0, so the colours read
  // here are numbered from 1.
  const std::string table = rtf.substr(rtf.find("\\colortbl;") + 10, rtf.find('}') - rtf.find("\\colortbl;") - 10);
  std::vector<TRgb> colours;
  for (std::size_t at = 0; at < table.size();) {
    unsigned r = 0, g = 0, b = 0;
    ASSERT_EQ(std::sscanf(table.c_str() + at, "\\red%u\\green%u\\blue%u;", &r, &g, &b), 3) << table.substr(at);
    colours.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)});
    at = table.find(';', at) + 1;
  }
  ASSERT_EQ(colours.size(), 8u);
  const TMarkKind kinds[] = {M, G, X, S};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(colours[k * 2], MarkStyle(kinds[k]).background);
    EXPECT_EQ(colours[k * 2 + 1], MarkStyle(kinds[k]).foreground);
  }
}

}  // namespace
