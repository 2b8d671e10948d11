// Reading the make step's manifest: what it gives, and what it refuses with a message that
// says why.

#include <gtest/gtest.h>

#include "Manifest.h"
#include "RunErrors.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

TEST(Manifest, ReadsTheRecordingsInOrderAndIgnoresOtherFields) {
  Scratch scratch;
  scratch.WriteManifest(R"({"format": "varnock-sweep-manifest", "version": 1, "seed": 7,
    "recordings": [
      {"id": "b", "file": "wav/b.wav", "text": "texts/b.txt", "snr": 3.5},
      {"id": "a", "file": "sub dir/a.wav", "text": "texts/a.txt"},
      {"id": "c", "file": "c.wav"}]})");
  const std::vector<TRecording> recordings = ReadManifest(scratch.sweep());
  ASSERT_EQ(recordings.size(), 3u);
  EXPECT_EQ(recordings[0].id, "b");
  EXPECT_EQ(recordings[0].file, "wav/b.wav");
  EXPECT_EQ(recordings[0].text, "texts/b.txt");
  EXPECT_EQ(recordings[1].file, "sub dir/a.wav");
  EXPECT_EQ(recordings[2].text, "");
}

TEST(Manifest, GivesWhatTheReportLabelsRecordingsBy) {
  Scratch scratch;
  scratch.WriteManifest(R"({"format": "varnock-sweep-manifest", "version": 1,
    "texts": [{"name": "fox", "file": "texts/fox.txt", "sha256": "ab12"}],
    "recordings": [
      {"id": "a", "file": "a.wav", "text": "texts/fox.txt", "snr_db": -12.5, "snr_bandwidth_hz": 3000,
       "channel": {"name": "poor", "model": "watterson"}, "seed": 3},
      {"id": "b", "file": "b.wav", "text": "texts/other.txt", "snr_db": null}]})");
  const std::vector<TRecording> recordings = ReadManifest(scratch.sweep());
  ASSERT_EQ(recordings.size(), 2u);
  EXPECT_EQ(recordings[0].textSha256, "ab12");
  EXPECT_EQ(recordings[0].channel, "poor");
  EXPECT_EQ(recordings[0].snrDb, -12.5);
  EXPECT_EQ(recordings[0].snrBandwidthHz, 3000.0);
  EXPECT_EQ(recordings[0].seed, 3u);
  // Clean, and nothing said: no SNR, no channel, no seed, no digest.
  EXPECT_FALSE(recordings[1].snrDb);
  EXPECT_EQ(recordings[1].channel, "");
  EXPECT_FALSE(recordings[1].seed);
  EXPECT_EQ(recordings[1].textSha256, "");
}

struct BadCase {
  const char* name;
  const char* json;
  const char* message;  // a piece of the message
};

void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

const BadCase kBadCases[] = {
    {"NotJson", "{\"format\": ", "not valid JSON"},
    {"OtherFormat", R"({"format": "something-else", "version": 1, "recordings": []})",
     "not a sweep manifest"},
    {"NoFormat", R"({"version": 1, "recordings": []})", "not a sweep manifest"},
    {"NotAnObject", R"([1, 2])", "not a sweep manifest"},
    {"NewerVersion", R"({"format": "varnock-sweep-manifest", "version": 2, "recordings": []})",
     "version 2 is newer than this program reads (1)"},
    {"VersionZero", R"({"format": "varnock-sweep-manifest", "version": 0, "recordings": []})",
     "\"version\" is not a version number"},
    {"VersionText", R"({"format": "varnock-sweep-manifest", "version": "1", "recordings": []})",
     "\"version\" is not a version number"},
    {"NoRecordings", R"({"format": "varnock-sweep-manifest", "version": 1})",
     "\"recordings\" is not a list"},
    {"NoId", R"({"format": "varnock-sweep-manifest", "version": 1,
                 "recordings": [{"file": "a.wav"}]})",
     "recording 1 has no \"id\""},
    {"NoFile", R"({"format": "varnock-sweep-manifest", "version": 1,
                   "recordings": [{"id": "a"}]})",
     "recording 1 has no \"file\""},
    {"IdClimbsOut", R"({"format": "varnock-sweep-manifest", "version": 1,
                        "recordings": [{"id": "../x", "file": "a.wav"}]})",
     "recording id '../x' starts with '.'"},
    {"IdWithSlash", R"({"format": "varnock-sweep-manifest", "version": 1,
                        "recordings": [{"id": "a/b", "file": "a.wav"}]})",
     "recording id 'a/b' holds '/'"},
    {"IdTwice", R"({"format": "varnock-sweep-manifest", "version": 1,
                    "recordings": [{"id": "a", "file": "a.wav"}, {"id": "a", "file": "b.wav"}]})",
     "recording id 'a' is used twice"},
    {"AbsoluteFile", R"({"format": "varnock-sweep-manifest", "version": 1,
                         "recordings": [{"id": "a", "file": "/etc/passwd"}]})",
     "recording 1: \"file\" is not relative to the folder: /etc/passwd"},
    {"EmptyText", R"({"format": "varnock-sweep-manifest", "version": 1,
                      "recordings": [{"id": "a", "file": "a.wav", "text": ""}]})",
     "recording 1: \"text\" is not a file name"},
    {"SnrAsText", R"({"format": "varnock-sweep-manifest", "version": 1,
                      "recordings": [{"id": "a", "file": "a.wav", "snr_db": "-5"}]})",
     "recording 1: \"snr_db\" is not a number"},
    {"NegativeSeed", R"({"format": "varnock-sweep-manifest", "version": 1,
                         "recordings": [{"id": "a", "file": "a.wav", "seed": -1}]})",
     "recording 1: \"seed\" is not a whole number"},
    {"ChannelWithoutName", R"({"format": "varnock-sweep-manifest", "version": 1,
                               "recordings": [{"id": "a", "file": "a.wav", "channel": "awgn"}]})",
     "recording 1: \"channel\" has no name"},
};

class BadManifest : public testing::TestWithParam<BadCase> {};

TEST_P(BadManifest, IsRefusedWithItsReason) {
  Scratch scratch;
  scratch.WriteManifest(GetParam().json);
  try {
    ReadManifest(scratch.sweep());
    FAIL() << "no error";
  } catch (const InputError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("manifest.json: "), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Manifest, BadManifest, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Manifest, SaysWhenThereIsNoneOrNoFolder) {
  Scratch scratch;
  EXPECT_THROW(
      {
        try {
          ReadManifest(scratch.sweep());
        } catch (const InputError& e) {
          EXPECT_NE(std::string(e.what()).find("manifest.json: cannot read it"),
                    std::string::npos);
          throw;
        }
      },
      InputError);
  EXPECT_THROW(
      {
        try {
          ReadManifest(scratch.root() / "nowhere");
        } catch (const InputError& e) {
          EXPECT_NE(std::string(e.what()).find("nowhere: no such folder"), std::string::npos);
          throw;
        }
      },
      InputError);
}

}  // namespace
}  // namespace varnock::sweep::run::test
