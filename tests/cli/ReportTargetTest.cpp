// --html never destroys a file: not an input (however it is named), not a file that is
// no report, and never half a page when writing fails.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <filesystem>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

namespace fs = std::filesystem;

class CliReportTarget : public testing::Test {
 protected:
  void SetUp() override {
    dir.Write("expected.txt", "RYRY THE QUICK BROWN FOX\n");
    dir.Write("decoder-a.txt", "RYRY THE QUICK BROWN FOX\n");
    dir.Write("decoder-b.txt", "RYRY THE QUIK BROWN FOX\n");
    fs::create_directory(dir.path() / "sub");
    fs::create_symlink("../decoder-a.txt", dir.path() / "sub" / "link-to-a.txt");
    fs::create_hard_link(dir.path() / "decoder-a.txt", dir.path() / "hard-a.txt");
  }

  // Every input file is as it was.
  void ExpectInputsUntouched() {
    EXPECT_TRUE(ReadFile(dir.path() / "expected.txt") == "RYRY THE QUICK BROWN FOX\n") << "expected.txt changed";
    EXPECT_TRUE(ReadFile(dir.path() / "decoder-a.txt") == "RYRY THE QUICK BROWN FOX\n") << "decoder-a.txt changed";
    EXPECT_TRUE(ReadFile(dir.path() / "decoder-b.txt") == "RYRY THE QUIK BROWN FOX\n") << "decoder-b.txt changed";
  }

  Scratch dir;
};

TEST_F(CliReportTarget, RefusesAnyInputAsTheReportBeforeWritingAnything) {
  const struct {
    const char* name;
    std::vector<std::string> args;
  } cases[] = {
      // The report's name forgotten: the expected file becomes the target.
      {"ForgottenName", {"--html", "expected.txt", "decoder-a.txt", "decoder-b.txt"}},
      {"AScoredFile", {"--html", "decoder-a.txt", "expected.txt", "decoder-a.txt"}},
      {"TheExpectedFile", {"--html", "expected.txt", "expected.txt", "decoder-a.txt"}},
      {"AnotherPath", {"--html", "./sub/../decoder-a.txt", "expected.txt", "decoder-a.txt"}},
      {"ASymbolicLink", {"--html", "sub/link-to-a.txt", "expected.txt", "decoder-a.txt"}},
      {"AHardLink", {"--html", "hard-a.txt", "expected.txt", "decoder-a.txt"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult r = dir.Run(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
    EXPECT_NE(r.err.find("--html"), std::string::npos) << r.err;
    ExpectInputsUntouched();
  }
}

TEST_F(CliReportTarget, RefusesStandardInputRedirectedFromTheTarget) {
  const CliResult r = dir.RunWithInputFile({"--html", "decoder-b.txt", "expected.txt", "-"},
                                           "decoder-b.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--html"), std::string::npos) << r.err;
  ExpectInputsUntouched();
}

TEST_F(CliReportTarget, ReplacesItsOwnReportButNoOtherFile) {
  ASSERT_EQ(dir.Run({"--html", "report.html", "expected.txt", "decoder-b.txt"}).status, 0);
  const std::string first = ReadFile(dir.path() / "report.html");
  ASSERT_NE(first.find("<!DOCTYPE html>"), std::string::npos);
  // A later run may write over its own page...
  EXPECT_EQ(dir.Run({"--html", "report.html", "expected.txt", "decoder-a.txt"}).status, 0);
  EXPECT_NE(ReadFile(dir.path() / "report.html"), first);
  // ...but not over notes that happen to bear the name.
  dir.Write("notes.html", "my notes\n");
  const CliResult r = dir.Run({"--html", "notes.html", "expected.txt", "decoder-a.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  EXPECT_EQ(ReadFile(dir.path() / "notes.html"), "my notes\n");
}

TEST_F(CliReportTarget, AFailedOrInterruptedWriteLeavesTheOldReportWhole) {
  ASSERT_EQ(dir.Run({"--html", "sub/report.html", "expected.txt", "decoder-b.txt"}).status, 0);
  const std::string before = ReadFile(dir.path() / "sub" / "report.html");
  ASSERT_GT(before.size(), 1024u);
  const std::vector<std::string> args = {"--html", "sub/report.html", "expected.txt", "decoder-a.txt"};

  // The write fails (a file size limit, with its signal ignored): a message, status 2,
  // the old page whole and no temporary file left.
  const CliResult failed = dir.RunWithFileSizeLimit(args, 1024, true);
  EXPECT_EQ(failed.status, 2);
  EXPECT_NE(failed.err.find("sub/report.html: cannot write: File too large"), std::string::npos)
      << failed.err;
  EXPECT_TRUE(ReadFile(dir.path() / "sub" / "report.html") == before) << "the old page changed";
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir.path() / "sub")) ++files;
  EXPECT_EQ(files, 2u);  // the report and the link, nothing half-written

  // The write is cut short (killed by the limit's signal): the old page is still whole.
  const CliResult killed = dir.RunWithFileSizeLimit(args, 1024, false);
  EXPECT_EQ(killed.signal, SIGXFSZ);
  EXPECT_TRUE(ReadFile(dir.path() / "sub" / "report.html") == before) << "the old page changed";
}

TEST_F(CliReportTarget, WritesThroughASymbolicLinkToAReport) {
  ASSERT_EQ(dir.Run({"--html", "sub/real.html", "expected.txt", "decoder-b.txt"}).status, 0);
  fs::create_symlink("sub/real.html", dir.path() / "latest.html");
  ASSERT_EQ(dir.Run({"--html", "latest.html", "expected.txt", "decoder-a.txt"}).status, 0);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "latest.html"));
  EXPECT_NE(ReadFile(dir.path() / "sub" / "real.html").find("decoder-a.txt"), std::string::npos);
}

// A device or a FIFO is written into, as `> target` would, and stays what it is: a node
// replaced by a plain file would break whatever else uses it (as root: /dev/null).
TEST_F(CliReportTarget, WritesIntoADeviceOrFifoAndNeverReplacesIt) {
  const fs::path null = dir.path() / "null", full = dir.path() / "full";
  if (mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 || mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) != 0)
    GTEST_SKIP() << "cannot make device nodes here: " << std::strerror(errno);
  fs::create_symlink("null", dir.path() / "null-link");
  const auto isDevice = [](const fs::path& p) { return fs::is_character_file(p) && !fs::is_symlink(p); };
  const std::string line = "Chars: 20     Errs: 1     CER: 0.0500     BER: 0.0102\n";

  for (const char* target : {"null", "null-link"}) {
    SCOPED_TRACE(target);
    const CliResult r = dir.Run({"--html", target, "expected.txt", "decoder-b.txt"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, line);
    EXPECT_TRUE(isDevice(null)) << "null is no longer a device";
    EXPECT_TRUE(fs::is_symlink(dir.path() / "null-link"));
  }

  // A device that takes nothing: the usual output, then the reason, status 2.
  const CliResult r = dir.Run({"--html", "full", "expected.txt", "decoder-b.txt"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, line);
  EXPECT_EQ(r.err, "varnock-cli: full: cannot write: No space left on device\n");
  EXPECT_TRUE(isDevice(full)) << "full is no longer a device";

  // A FIFO: its reader gets the page. Opened for reading first, so that neither side
  // waits for the other; the page fits in the pipe's buffer.
  const fs::path fifo = dir.path() / "page.fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  const CliResult piped = dir.Run({"--html", "page.fifo", "expected.txt", "decoder-b.txt"});
  EXPECT_EQ(piped.status, 0) << piped.err;
  std::string page;
  char chunk[4096];
  for (ssize_t n; (n = read(reader, chunk, sizeof chunk)) > 0;) page.append(chunk, static_cast<std::size_t>(n));
  close(reader);
  EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u) << page.substr(0, 200);
  EXPECT_NE(page.find("</html>"), std::string::npos);
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO is no longer one";
}

}  // namespace
}  // namespace varnock::cli::test
