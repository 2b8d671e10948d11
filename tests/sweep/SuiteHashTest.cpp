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
  // The signal's recordings, then noise alone (2 levels x 20 seeds), then fox on the
  // conditions, 3 seeds each: four fading channels at 14 SNRs; six interferers, clicks,
  // imbalance, baud error, stop, random stop, jitter, two gaps, drift, shift, IF filter and
  // the pumped AGC along their numbers (5, 3, 5, 7, 4, 3, 4, 2 x 3, 3, 4, 4 and 4 values);
  // six fixed channels at one SNR.
  constexpr std::size_t kBefore = 5u * 26u * 5u * 3u + 2u * 20u;
  constexpr std::size_t kConditions =
      3u * (4u * 14u + 6u * 5u + 3u + 5u + 7u + 4u + 3u + 4u + 2u * 3u + 3u + 4u + 4u + 4u + 6u);
  ASSERT_EQ(plan.recordings.size(), kBefore + kConditions);

  const auto start = std::chrono::steady_clock::now();
  std::ostringstream produced;
  double seconds = 0;
  for (std::size_t i = 0; i < plan.recordings.size(); ++i) {
    const TRecordingPlan& recording = plan.recordings[i];
    const TRecordingResult result = Produce(plan, recording, "");
    produced << result.sha256 << "  " << recording.id << "\n";
    seconds += result.seconds;
    // Each text is 20 to 40 s on air, idle included; fox with slow keying (long stops,
    // gaps after each character) up to twice its 34 s.
    EXPECT_GE(result.seconds, 20.0) << recording.id;
    EXPECT_LE(result.seconds, i < kBefore ? 40.0 : 70.0) << recording.id;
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
