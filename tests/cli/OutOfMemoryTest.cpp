// Memory that runs out while a printout is aligned for --json is said plainly, with
// status 2, never as a raw std::bad_alloc or a crash.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

TEST(CliOutOfMemory, WhileAligningIsSaidPlainly) {
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
  Scratch dir;
  dir.Write("sent.txt", "RYRY QZQZ\n");
  // 40 MB of printout: the count keeps its codes only, the alignment a good deal more.
  std::mt19937 rng(3);
  std::string printout(40'000'000, ' ');
  for (char& c : printout) c = "RYQZ "[rng() % 5];
  dir.Write("printout.txt", printout);
  printout = {};

  // The smallest of these limits under which the plain count still works.
  for (long megabytes = 120; megabytes <= 400; megabytes += 20) {
    const long limit = megabytes << 20;
    const CliResult plain = dir.RunWithMemoryLimit({"sent.txt", "printout.txt"}, limit);
    if (plain.status != 0) continue;
    const CliResult json = dir.RunWithMemoryLimit({"--json", "sent.txt", "printout.txt"}, limit);
    SCOPED_TRACE("address space limited to " + std::to_string(megabytes) + " MiB");
    EXPECT_EQ(json.signal, 0);
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(json.err,
              "varnock-cli: out of memory while aligning printout.txt; try without "
              "--json/--diff/--html\n");
    return;
  }
  GTEST_SKIP() << "the plain count needs more than 400 MiB of address space here";
}

}  // namespace
}  // namespace varnock::cli::test
