// The runs a box holds in its text (the Win32 window lays only those in view): which a
// view adds, and the spans they are wiped in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ShownRuns.h"

using namespace varnock;
using namespace varnock::ui;

namespace {

// "[2,3)g [5,7)m" for runs, "[2,8) [40,41)" for spans.
std::string Shown(const std::vector<TMarkRun>& runs) {
  std::string out;
  for (const TMarkRun& r : runs)
    out += (out.empty() ? "[" : " [") + std::to_string(r.start) + "," + std::to_string(r.end) + ")" +
           ".mgxs"[static_cast<int>(r.kind)];
  return out;
}

std::string Shown(const std::vector<TSpan>& spans) {
  std::string out;
  for (const TSpan& s : spans)
    out += (out.empty() ? "[" : " [") + std::to_string(s.start) + "," + std::to_string(s.end) + ")";
  return out;
}

// One scroll after another over the same runs: what each view adds, and the spans after it.
TEST(ShownRuns, AViewAddsTheRunsInItOnceAndSpansGroupNeighbours) {
  TShownRuns runs({{2, 3, TMarkKind::Garbled},
                   {5, 7, TMarkKind::Missed},
                   {7, 8, TMarkKind::Extra},
                   {20, 22, TMarkKind::Garbled},
                   {40, 41, TMarkKind::WrongShift}});
  struct TStep {
    const char* name;
    int first, last;  // -1: all hidden first
    const char* revealed;
    const char* spans;
    bool all;
  };
  const TStep steps[] = {
      {"between two runs: nothing", 3, 4, "", "", false},
      {"a view ending on a run's first character takes it", 0, 5, "[2,3)g [5,7)m", "[2,7)", false},
      {"a view starting on a run's end does not", 7, 7, "[7,8)x", "[2,8)", false},
      {"shown runs are not laid on twice", 0, 10, "", "[2,8)", false},
      {"far away: a group of its own", 30, 45, "[40,41)s", "[2,8) [40,41)", false},
      {"the gap filled: one span", 0, 45, "[20,22)g", "[2,41)", true},
      {"hidden again, one run in view", -1, 21, "[20,22)g", "[20,22)", false},
  };
  for (const TStep& s : steps) {
    SCOPED_TRACE(s.name);
    int first = s.first;
    if (first < 0) {
      runs.HideAll();
      EXPECT_EQ(Shown(runs.ShownSpans()), "");
      first = s.last;
    }
    EXPECT_EQ(Shown(runs.Reveal(first, s.last)), s.revealed);
    EXPECT_EQ(Shown(runs.ShownSpans()), s.spans);
    EXPECT_EQ(runs.AllShown(), s.all);
  }
}

TEST(ShownRuns, NoMarksAreAllShown) {
  TShownRuns none;
  EXPECT_TRUE(none.AllShown());
  EXPECT_TRUE(none.Reveal(0, 1000).empty());
  EXPECT_TRUE(none.ShownSpans().empty());
}

}  // namespace
