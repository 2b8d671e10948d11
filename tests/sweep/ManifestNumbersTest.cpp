// Numbers in a manifest edited by hand: each read only within what it means, as `make`
// itself would have made it; otherwise the manifest is refused, naming the recording and
// the field.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>

#include "SweepTestSupport.h"
#include "folder/Files.h"
#include "folder/Manifest.h"

namespace varnock::sweep {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// A sweep of one short recording at 8000 Hz, its manifest as `make` wrote it.
class ManifestNumbers : public testing::Test {
 protected:
  // Makes the sweep anew for each test through the built binary, so the tests start from a
  // manifest that make really writes. If a fatal check fails here, GoogleTest does not run the
  // test's body, which would have no manifest to edit.
  void SetUp() override {
    test::WriteBytes(dir_ / "t.txt", "RYRY CQ\n");
    const test::TRun made = test::RunSweep({"make", "--text", (dir_ / "t.txt").string(), "--snr", "-12", "--idle",
                                            "0.2", "--out", sweep().string()});
    ASSERT_EQ(made.status, 0) << made.err;
    // Kept as the untouched original that edits start from and results are compared with; the
    // tests change copies only.
    made_ = json::parse(test::ReadBytes(sweep() / "manifest.json"));
  }
  fs::path sweep() const { return dir_ / "sweep"; }
  // The manifest with `pointer` (as "/recordings/0/duration_s") set to `value`.
  void Write(const std::string& pointer, const json& value) const {
    // Starting from the original each time means one edit at a time: the field spoiled by the
    // previous case is right again.
    json edited = made_;
    // With a non-const json, a pointer to a missing key adds that key instead of failing. A
    // misspelled field would thus leave the real one unchanged, so check the spelling when adding
    // a case.
    edited[json::json_pointer(pointer)] = value;
    test::WriteBytes(sweep() / "manifest.json", edited.dump(2));
  }

  test::TTempDir dir_;
  json made_;
};

TEST_F(ManifestNumbers, OutsideTheirMeaningAreRefused) {
  // Messages count recordings from 1, while the JSON pointers below count from 0. The id follows
  // from the options in SetUp: text t, channel awgn, -12 dB, seed 1.
  const std::string named = "recording 1 (t_awgn_snr-12_seed1): ";
  // Many values lie just past a limit. At 8000 Hz the bandwidth ends at 4000, so 4001 fails, and
  // the bit rate ends at 2000, so "2001" does. A tone of 2125 is in range but equals the mark. 1u
  // << 30 samples would be over 37 hours, far more than this recording has.
  const struct {
    const char* pointer;
    json value;
    // Searched for as a part of the message, so a case may leave out its end, such as the value.
    std::string says;
  } cases[] = {
      {"/recordings/0/duration_s", -5, named + "\"duration_s\" is not 0 s or more: -5"},
      {"/recordings/0/snr_db", 201, named + "\"snr_db\" is not an SNR from -100 to 200 dB: 201"},
      {"/recordings/0/snr_db", -1000, named + "\"snr_db\" is not an SNR"},
      {"/recordings/0/snr_bandwidth_hz", 0, named + "\"snr_bandwidth_hz\" is not a bandwidth from 1 Hz to half the sample rate: 0"},
      {"/recordings/0/snr_bandwidth_hz", -3000, named + "\"snr_bandwidth_hz\" is not a bandwidth"},
      {"/recordings/0/snr_bandwidth_hz", 1e300, named + "\"snr_bandwidth_hz\" is not a bandwidth"},
      {"/recordings/0/snr_bandwidth_hz", 1e-300, named + "\"snr_bandwidth_hz\" is not a bandwidth"},
      {"/recordings/0/snr_bandwidth_hz", 4001, named + "\"snr_bandwidth_hz\" is not a bandwidth"},
      {"/recordings/0/clipped_samples", 1u << 30, named + "\"clipped_samples\" is not at most the recording's samples"},
      {"/recordings/0/audio/sample_rate", 999, named + "\"audio\": \"sample_rate\" is not a sample rate from 1000 to 384000 Hz"},
      {"/recordings/0/signal/sample_rate", 384001, named + "\"signal\": \"sample_rate\" is not a sample rate"},
      {"/recordings/0/signal/stop_bits", 3, named + "\"signal\": \"stop_bits\" is not 1, 1.5 or 2: 3"},
      {"/recordings/0/signal/stop_bits", 1.25, named + "\"signal\": \"stop_bits\" is not 1, 1.5 or 2"},
      {"/recordings/0/signal/stop_bits", 0, named + "\"signal\": \"stop_bits\" is not 1, 1.5 or 2"},
      {"/recordings/0/signal/baud_fraction", "2001", named + "\"signal\": \"baud_fraction\" is not a bit rate of at most a quarter"},
      {"/recordings/0/signal/sent_mark_hz", 4000, named + "\"signal\": \"sent_mark_hz\" is not a tone above 0 Hz and below half"},
      {"/recordings/0/signal/sent_space_hz", -10, named + "\"signal\": \"sent_space_hz\" is not a tone"},
      {"/recordings/0/signal/sent_space_hz", 2125, named + "\"signal\": \"sent_space_hz\" is not a tone other than the mark's"},
      {"/recordings/0/signal/idle_s", -1, named + "\"signal\": \"idle_s\" is not an idle time from 0 to 3600 s: -1"},
      {"/recordings/0/signal/idle_s", 3601, named + "\"signal\": \"idle_s\" is not an idle time"},
      {"/recordings/0/signal/level_dbfs", 3, named + "\"signal\": \"level_dbfs\" is not a level from -100 to 0 dBFS: 3"},
      {"/recordings/0/signal/level_dbfs", -101, named + "\"signal\": \"level_dbfs\" is not a level"},
      // A fraction of whole numbers above 0 is the reader's rule already.
      {"/recordings/0/signal/baud_fraction", "0/11", "recording 1: \"signal\": \"baud_fraction\" is not a fraction"},
      {"/recordings/0/signal/baud_fraction", "500/0", "recording 1: \"signal\": \"baud_fraction\" is not a fraction"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
    Write(c.pointer, c.value);
    try {
      ReadManifest(sweep());
      // Reached only if the manifest was accepted. The failure is recorded without leaving the
      // loop, so the remaining cases still run.
      ADD_FAILURE() << "read";
    } catch (const TFolderError& e) {
      // A refusal alone is not enough: the message must name the recording and the field, or the
      // case could pass because of some other error.
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST_F(ManifestNumbers, WhatMakeTakesAtItsEdgesIsRead) {
  // The counterpart of the refused values: the limits themselves belong to the range. At 8000 Hz a
  // bandwidth of 4000 (half) and a bit rate of 2000 (a quarter) are read, though a tone of 4000 is
  // not, as it must stay below half. A duration of 0 shows that this field is checked for its
  // range, not against the number of samples.
  const struct {
    const char* pointer;
    json value;
  } cases[] = {
      {"/recordings/0/duration_s", 0},          {"/recordings/0/snr_db", -100},
      {"/recordings/0/snr_db", 200},            {"/recordings/0/snr_bandwidth_hz", 1},
      {"/recordings/0/snr_bandwidth_hz", 4000}, {"/recordings/0/signal/stop_bits", 2},
      {"/recordings/0/signal/idle_s", 3600},    {"/recordings/0/signal/level_dbfs", -100},
      {"/recordings/0/signal/level_dbfs", 0},   {"/recordings/0/signal/baud_fraction", "2000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
    Write(c.pointer, c.value);
    EXPECT_NO_THROW(ReadManifest(sweep()));
  }
}

// A digest in upper case is the same digest: the printout of the recording still counts, and
// the text still matches the manifest.
TEST_F(ManifestNumbers, ADigestInUpperCaseIsTheSame) {
  // The part before = names the decoder, the rest is its command; echo prints the text without
  // using the recording. This run stores a printout while the manifest still has its lower-case
  // digests.
  const test::TRun run = test::RunSweep({"run", sweep().string(), "--decoder", "d=echo RYRY CQ"});
  ASSERT_EQ(run.status, 0) << run.err;
  json edited = made_;
  // The pointers reach into edited itself, so the assignment at the loop's end changes the
  // document. They stay valid because both keys exist already and nothing is added meanwhile.
  for (json* digest : {&edited["recordings"][0]["sha256"], &edited["texts"][0]["sha256"]}) {
    std::string upper = digest->get<std::string>();
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // A digest made of decimal digits alone has no upper case, and the test would then prove
    // nothing.
    ASSERT_NE(upper, digest->get<std::string>());
    *digest = upper;
  }
  test::WriteBytes(sweep() / "manifest.json", edited.dump(2));
  // made_ still holds the digest in lower case, so this requires the reader to bring it to that
  // form; later comparisons need not care about case.
  EXPECT_EQ(ReadManifest(sweep()).recordings[0].sha256, made_["recordings"][0]["sha256"]);
  // The same command as before: finding nothing to do proves that the stored printout was matched
  // to the recording despite the changed digest.
  const test::TRun again = test::RunSweep({"run", sweep().string(), "--decoder", "d=echo RYRY CQ"});
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("d: 1 of 1 recordings have a printout; nothing to do"), std::string::npos) << again.err;
  const test::TRun report = test::RunSweep({"report", sweep().string()});
  EXPECT_EQ(report.status, 0) << report.out << report.err;
}

}  // namespace
}  // namespace varnock::sweep
