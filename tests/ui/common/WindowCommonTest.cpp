// What both windows take from ui/common: where a failing character stands in a box, the
// runs marks are painted in, and the figures' wording with either decimal separator.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/BoxComparison.h"

using namespace varnock;
using namespace varnock::ui;

namespace {

TBoxText Box(const std::u16string& units) { return ReadBoxText(units); }

// One letter per box position: '.' unmarked, then m, g, x, s by kind, from the runs.
std::string RunPattern(const std::vector<TBoxMark>& marks, std::size_t length) {
  std::string pattern(length, '.');
  for (const TMarkRun& run : MarkRuns(marks))
    for (int p = run.start; p < run.end; ++p) pattern[p] = ".mgxs"[static_cast<int>(run.kind)];
  return pattern;
}

struct TFailureCase {
  const char* name;
  std::u16string units;
  const char* message;
  std::size_t start, end;
};

TEST(BoxText, NamesTheFailingCharacterByItsBoxPositions) {
  const TFailureCase cases[] = {
      {"e acute after a line end", u"RY\rR\u00E9", "Character not in Baudot table: 0xE9", 4, 5},
      {"CR LF line ends count two positions", u"RY\r\nR\u00E9", "Character not in Baudot table: 0xE9", 5, 6},
      {"emoji: two units", u"RY\U0001F600RY", "Character not in Baudot table: 0x1A", 2, 4},
      {"the first of two is named", u"\U0001F600@", "Character not in Baudot table: 0x1A", 0, 2},
      {"CJK, one unit", u"RY \u4E2D", "Character not in Baudot table: 0x1A", 3, 4},
      {"lone surrogate", u"A\xD800" u"B", "Character not in Baudot table: 0x1A", 1, 2},
  };
  for (const TFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Box(c.units);
      ADD_FAILURE() << "no failure";
    } catch (const TBoxTextError& error) {
      EXPECT_STREQ(error.what(), c.message);
      EXPECT_EQ(error.start(), c.start);
      EXPECT_EQ(error.end(), c.end);
    }
  }
}

TEST(Comparison, SummaryMarksInRunsAndFiguresAsTheWindowsShowThem) {
  // C garbled into X, F missed, two extra Q; a line end between runs.
  const TBoxText expected = Box(u"ABCDEFGHIJ");
  const TBoxText received = Box(u"ABXDEGHIJQQ");
  const TBoxComparison c = CompareBoxes(expected, received, ",");
  EXPECT_EQ(c.summary, "Chars: 10     Errs: 2     CER: 0,2000     BER: 0,0436");
  EXPECT_EQ(c.errs, 2);
  EXPECT_EQ(RunPattern(c.expectedMarks, 10), "..g..m....");
  EXPECT_EQ(RunPattern(c.receivedMarks, 11), "..g......xx");
  EXPECT_EQ(MarkRuns(c.receivedMarks).size(), 2u);  // the two extra Q are one run
  EXPECT_EQ(FiguresLines(c.figures),
            "Missed: 1\nGarbled: 1\nGarbled by differing bits: 3 bits: 1\nBER on garbled: 0,6000\n"
            "Error bursts: 2, longest 1\nBursts by length: 1 char: 2\nExtra (no error): 2\n"
            "Wrong shift (no error): 0\nCER, 95 % interval: 0,0567 to 0,5098");
}

TEST(Comparison, WrongShiftIsMarkedWherePrintedOnly) {
  const TBoxComparison c = CompareBoxes(Box(u"QWERTY"), Box(u"12\r3456"), ".");
  EXPECT_EQ(c.summary, "Chars: 6     Errs: 0     CER: 0.0000     BER: 0.0000");
  EXPECT_TRUE(c.expectedMarks.empty());
  EXPECT_EQ(RunPattern(c.receivedMarks, 7), "ss.ssss");
  EXPECT_EQ(MarkRuns(c.receivedMarks).size(), 2u);  // not across the line end
}

// A box that stores line ends as CR LF (two positions) gets its marks after them where
// its characters are.
TEST(Comparison, MarksStandAtTheBoxsPositions) {
  const TBoxComparison c = CompareBoxes(Box(u"RY\r\nRY"), Box(u"RY\r\nRT"), ".");
  EXPECT_EQ(RunPattern(c.receivedMarks, 6), ".....g");
}

}  // namespace
