// A file of the sweep folder saved whole: a process that still holds an earlier partial
// file open (a decoder orphaned by a runner killed outright) cannot write into it.

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include "folder/Files.h"
#include "folder/Layout.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

TEST(FolderFiles, ASavedFileIsOutOfReachOfAnEarlierPartialsHolder) {
  Scratch s;
  const fs::path path = s.sweep() / "r01.txt";
  WriteFile(PartialPath(path), "left by an earlier run");
  const int old = ::open(PartialPath(path).c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(old, 0);
  WriteWhole(path, "SAVED\n");
  EXPECT_EQ(::write(old, "LATE", 4), 4);
  ::close(old);
  EXPECT_EQ(ReadFile(path), "SAVED\n");
  EXPECT_FALSE(fs::exists(PartialPath(path)));
}

}  // namespace
}  // namespace varnock::sweep::run::test
