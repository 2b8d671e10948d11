// The standard suite, regenerated in memory, must match the SHA-256 list kept in the
// tree, recording for recording: the same suite, bit for bit, from every build.
// VARNOCK_UPDATE_SUITE_HASHES=1 rewrites the list (after a deliberate change to the
// generator, never to make a failing build pass).

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "make/Produce.h"
#include "make/Suite.h"

namespace varnock::sweep::make {
namespace {

constexpr const char* kListPath = VARNOCK_SWEEP_SUITE_DIR "/standard.sha256";

TEST(StandardSuite, EveryRecordingHasItsListedHash) {
  const TPlan plan = SuitePlan("standard");
  // The signal's recordings, then noise alone (2 levels x 20 seeds).
  ASSERT_EQ(plan.recordings.size(), 5u * 26u * 5u * 3u + 2u * 20u);

  const auto start = std::chrono::steady_clock::now();
  std::ostringstream produced;
  double seconds = 0;
  for (const TRecordingPlan& recording : plan.recordings) {
    const TRecordingResult result = Produce(plan, recording, "");
    produced << result.sha256 << "  " << recording.id << "\n";
    seconds += result.seconds;
    // Each text is 20 to 40 s on air, idle included.
    EXPECT_GE(result.seconds, 20.0) << recording.id;
    EXPECT_LE(result.seconds, 40.0) << recording.id;
    EXPECT_EQ(result.clipped, 0u) << recording.id;
  }
  const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::cout << "standard suite: " << plan.recordings.size() << " recordings, " << seconds
            << " s of audio, made and hashed in " << elapsed << " s\n";

  const char* update = std::getenv("VARNOCK_UPDATE_SUITE_HASHES");
  if (update && std::string(update) == "1") {
    std::ofstream(kListPath, std::ios::binary) << produced.str();
    GTEST_SKIP() << "rewrote " << kListPath;
  }
  std::ifstream listFile(kListPath, std::ios::binary);
  ASSERT_TRUE(listFile) << kListPath;
  std::stringstream expected;
  expected << listFile.rdbuf();
  std::istringstream want(expected.str()), got(produced.str());
  std::string wantLine, gotLine;
  int mismatches = 0;
  while (std::getline(want, wantLine)) {
    ASSERT_TRUE(std::getline(got, gotLine)) << "the list has more recordings than the suite";
    if (wantLine != gotLine && ++mismatches <= 10) ADD_FAILURE() << "expected " << wantLine << "\n     got " << gotLine;
  }
  EXPECT_FALSE(std::getline(got, gotLine)) << "the suite has more recordings than the list";
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace varnock::sweep::make
