// The sweep folder through the built binary, as someone who sends folders around or edits
// texts finds it: what make names, run takes; no manifest path reads or writes outside the
// folder; and a printout is never counted for a recording other than its own.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

#include "SweepTestSupport.h"

namespace varnock::sweep {
namespace {

using nlohmann::json;
using test::RunSweep;
using test::TTempDir;
namespace fs = std::filesystem;

TEST(SweepFolder, WhatMakeNamesRunTakes) {
  // Text files whose names `run` refused in ids before: hidden, a leading dash, a device
  // name of Windows, odd characters, a trailing dot, and a name longer than an id may be.
  const std::string longName(120, 'n');
  for (const std::string& name : {std::string(".x"), std::string("-x"), std::string("con"), std::string("a b+c;d"),
                                  std::string("x."), longName}) {
    SCOPED_TRACE(name);
    TTempDir dir;
    test::WriteBytes(dir / (name + ".txt"), "RYRY\n");
    const test::TRun made = RunSweep({"make", "--text", (dir / (name + ".txt")).string(), "--snr", "-12.5,10",
                                      "--channel", "awgn,custom:1.5:0.2", "--seeds", "2", "--first-seed", "999",
                                      "--no-audio", "--out", (dir / "sweep").string()});
    ASSERT_EQ(made.status, 0) << made.err;
    const test::TRun listed = RunSweep({"run", (dir / "sweep").string(), "--list", "d"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    const json manifest = json::parse(test::ReadBytes(dir / "sweep/manifest.json"));
    for (const json& r : manifest["recordings"]) {
      EXPECT_LE(r["id"].get<std::string>().size(), 100u) << r["id"];
      EXPECT_NE(listed.out.find(r["id"].get<std::string>() + "\t"), std::string::npos) << r["id"];
    }
    EXPECT_EQ(test::ReadBytes(dir / "sweep" / manifest["texts"][0]["file"].get<std::string>()), "RYRY\n");
  }
}

TEST(SweepFolder, TwoTextsMayNotShareAName) {
  TTempDir dir;
  test::WriteBytes(dir / "Fox.txt", "RY");
  fs::create_directory(dir / "other");
  test::WriteBytes(dir / "other/fox.txt", "RY");
  // Where case does not count (Windows, macOS) they would be one file in texts/.
  const test::TRun made = RunSweep({"make", "--text", (dir / "Fox.txt").string(), "--text",
                                    (dir / "other/fox.txt").string(), "--snr", "0", "--no-audio", "--out",
                                    (dir / "sweep").string()});
  EXPECT_EQ(made.status, 2);
  EXPECT_NE(made.err.find("two texts are named Fox and fox"), std::string::npos) << made.err;
}

// A sweep of one text at 0 dB in DIR/sweep; without audio unless asked.
fs::path MakeSweep(const TTempDir& dir, bool audio = false) {
  test::WriteBytes(dir / "t.txt", "RYRY CQ\n");
  std::vector<std::string> args = {"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--idle", "0.2",
                                   "--out", (dir / "sweep").string()};
  if (!audio) args.push_back("--no-audio");
  const test::TRun made = RunSweep(args);
  EXPECT_EQ(made.status, 0) << made.err;
  return dir / "sweep";
}

void EditManifest(const fs::path& sweep, const std::function<void(json&)>& edit) {
  json manifest = json::parse(test::ReadBytes(sweep / "manifest.json"));
  edit(manifest);
  test::WriteBytes(sweep / "manifest.json", manifest.dump(2));
}

// One line, and nothing after it.
void ExpectOneLine(const std::string& err, const std::string& says) {
  EXPECT_NE(err.find(says), std::string::npos) << err;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
}

TEST(SweepFolder, NoManifestPathLeavesTheFolder) {
  struct Case {
    const char* name;
    std::function<void(json&)> edit;
    std::vector<std::string> step;  // after DIR
    const char* says;
  };
  const Case cases[] = {
      {"RecordingUpTheTree", [](json& m) { m["recordings"][0]["file"] = "../../../../../../etc/passwd"; },
       {"run", "--decoder", "z=cat"}, "\"file\" climbs out of the folder with '..': ../../../../../../etc/passwd"},
      {"RecordingUpAndDown", [](json& m) { m["recordings"][0]["file"] = "audio/../../sweep/audio/x.wav"; },
       {"run", "--decoder", "z=cat"}, "climbs out of the folder with '..'"},
      {"AbsoluteRecording", [](json& m) { m["recordings"][0]["file"] = "/etc/passwd"; },
       {"run", "--list", "z"}, "\"file\" is not relative to the folder: /etc/passwd"},
      {"TextUpTheTree",
       [](json& m) {
         m["texts"] = json::array();
         for (json& r : m["recordings"]) r["text"] = "../../../../etc/passwd";
       },
       {"report"}, "\"text\" climbs out of the folder with '..'"},
      {"TextsListUpTheTree", [](json& m) { m["texts"][0]["file"] = "../t.txt"; }, {"report"},
       "text 1: \"file\" climbs out of the folder with '..'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const fs::path sweep = MakeSweep(dir);
    EditManifest(sweep, c.edit);
    std::vector<std::string> args = {c.step[0], sweep.string()};
    args.insert(args.end(), c.step.begin() + 1, c.step.end());
    const test::TRun run = RunSweep(args);
    EXPECT_EQ(run.status, 2);
    ExpectOneLine(run.err, c.says);
    EXPECT_FALSE(fs::exists(sweep / "z"));
  }
}

TEST(SweepFolder, NoLinkInTheFolderLeadsOut) {
  TTempDir dir;
  const fs::path sweep = MakeSweep(dir, true);
  const std::string id = "t_awgn_snr0_seed1";
  // The audio folder moved out and linked back: the recordings are not the folder's own.
  fs::rename(sweep / "audio", dir / "elsewhere");
  fs::create_directory_symlink(dir / "elsewhere", sweep / "audio");
  const test::TRun out = RunSweep({"run", sweep.string(), "--decoder", "z=cat"});
  EXPECT_EQ(out.status, 2);
  ExpectOneLine(out.err, "\"file\" leads out of the folder through a link: audio/" + id + ".wav");
  EXPECT_FALSE(fs::exists(sweep / "z"));

  // A link that stays inside the folder is the folder's own business.
  fs::remove(sweep / "audio");
  fs::rename(dir / "elsewhere", sweep / "recordings");
  fs::create_directory_symlink("recordings", sweep / "audio");
  const test::TRun in = RunSweep({"run", sweep.string(), "--decoder", "z=cat"});
  EXPECT_EQ(in.status, 0) << in.err;
  EXPECT_TRUE(fs::exists(sweep / "z" / (id + ".txt")));
}

// The printouts' table as CSV, after a report of DIR/sweep.
std::string ReportCsv(const TTempDir& dir, int expectedStatus, std::string* terminal = nullptr) {
  const test::TRun report = RunSweep({"report", (dir / "sweep").string(), "--csv", (dir / "r.csv").string()});
  EXPECT_EQ(report.status, expectedStatus) << report.err;
  if (terminal) *terminal = report.out;
  return test::ReadBytes(dir / "r.csv");
}

TEST(SweepFolder, APrintoutCountsOnlyForItsOwnRecording) {
  TTempDir dir;
  const fs::path sweep = dir / "sweep";
  test::WriteBytes(dir / "t.txt", "RYRY CQ\n");
  test::WriteBytes(dir / "u.txt", "TEST\n");
  const std::vector<std::string> make = {"make", "--text", (dir / "t.txt").string(), "--text",
                                         (dir / "u.txt").string(), "--snr", "0", "--idle", "0.2",
                                         "--out", sweep.string()};
  ASSERT_EQ(RunSweep(make).status, 0);
  // The decoder prints whatever the test puts in printout.txt.
  const std::vector<std::string> run = {"run", sweep.string(), "--decoder", "d=cat '" + (dir / "printout.txt").string() + "'"};
  test::WriteBytes(dir / "printout.txt", "RYRY CQ");
  ASSERT_EQ(RunSweep(run).status, 0);
  const std::string t = "t_awgn_snr0_seed1", u = "u_awgn_snr0_seed1";
  EXPECT_NE(ReportCsv(dir, 0).find("d," + t + ",awgn,0,1,6,0,0,0,0,0,"), std::string::npos);
  // Printouts saved by hand beside them, of both texts.
  fs::create_directory(sweep / "hand");
  test::WriteBytes(sweep / "hand" / (t + ".txt"), "RYRY CQ");
  test::WriteBytes(sweep / "hand" / (u + ".txt"), "TEST");
  fs::copy(sweep / "d", dir / "earlier-d");

  // The first text changes and the sweep is made again into the same folder.
  test::WriteBytes(dir / "t.txt", "CQ DE TEST\n");
  std::vector<std::string> forced = make;
  forced.push_back("--force");
  ASSERT_EQ(RunSweep(forced).status, 0);
  // Make takes away what belonged to the recording that changed, also by hand; what belongs
  // to the one that did not change stays.
  EXPECT_FALSE(fs::exists(sweep / "d" / (t + ".txt")));
  EXPECT_FALSE(fs::exists(sweep / "d" / (t + ".json")));
  EXPECT_FALSE(fs::exists(sweep / "hand" / (t + ".txt")));
  EXPECT_TRUE(fs::exists(sweep / "d" / (u + ".txt")));
  EXPECT_TRUE(fs::exists(sweep / "hand" / (u + ".txt")));

  // The earlier decoder files come back (a copy merged from elsewhere): their records name
  // the earlier recording, so they are not this one's printout.
  fs::copy(dir / "earlier-d", sweep / "d", fs::copy_options::overwrite_existing | fs::copy_options::recursive);
  std::string terminal;
  const std::string stale = ReportCsv(dir, 3, &terminal);
  EXPECT_NE(stale.find("d," + t + ",awgn,0,1,,,,,,,,missing"), std::string::npos) << stale;
  EXPECT_NE(terminal.find("missing: the decoder's files are of an earlier recording"), std::string::npos) << terminal;

  // And run decodes the new recording again instead of finding nothing to do.
  fs::remove_all(sweep / "hand");
  test::WriteBytes(dir / "printout.txt", "CQ DE TEST");
  const test::TRun again = RunSweep(run);
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.err.find("d: 2 of 2 recordings have a printout; 1 decoded now"), std::string::npos) << again.err;
  const std::string fresh = ReportCsv(dir, 0);
  EXPECT_NE(fresh.find("d," + t + ",awgn,0,1,8,0,0,0,0,0,"), std::string::npos) << fresh;
  const json record = json::parse(test::ReadBytes(sweep / "d" / (t + ".json")));
  const json manifest = json::parse(test::ReadBytes(sweep / "manifest.json"));
  EXPECT_EQ(record["recordingSha256"], manifest["recordings"][0]["sha256"]);
}

// Audio that is not the recording its manifest entry describes is not decoded: the
// decode fails with what differs, and nothing is scored for it.
TEST(SweepFolder, RunDecodesNoAudioButTheRecordingTheManifestDescribes) {
  TTempDir dir;
  const fs::path sweep = dir / "sweep";
  test::WriteBytes(dir / "t.txt", "RYRY CQ\n");
  ASSERT_EQ(RunSweep({"make", "--text", (dir / "t.txt").string(), "--snr", "20,-12", "--idle", "0.2", "--out",
                      sweep.string()})
                .status,
            0);
  const fs::path loud = sweep / "audio" / "t_awgn_snr20_seed1.wav";
  const fs::path quiet = sweep / "audio" / "t_awgn_snr-12_seed1.wav";
  const std::string bytes = test::ReadBytes(quiet);
  struct Case {
    const char* name;
    std::function<void()> spoil;
    const char* failure;
  };
  const Case cases[] = {
      {"another recording copied over it", [&] { fs::copy_file(loud, quiet, fs::copy_options::overwrite_existing); },
       "not the recording the manifest describes: the SHA-256 of its samples (pcm_s16le) is not the manifest's"},
      {"cut to half", [&] { test::WriteBytes(quiet, bytes.substr(0, 44 + (bytes.size() - 44) / 2)); },
       "not the recording the manifest describes: it holds "},
      {"the same samples", [&] { test::WriteBytes(quiet, bytes); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    const test::TRun run = RunSweep({"run", sweep.string(), "--decoder", "d=cat", "--retry-failed"});
    const std::string id = "t_awgn_snr-12_seed1";
    if (!c.failure) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_TRUE(fs::exists(sweep / "d" / (id + ".txt")));
      continue;
    }
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.err.find("failed: d/" + id + ": " + c.failure), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(sweep / "d" / (id + ".txt")));
    const json record = json::parse(test::ReadBytes(sweep / "d" / (id + ".json")));
    EXPECT_EQ(record["failure"].get<std::string>().rfind(c.failure, 0), 0u) << record["failure"];
    EXPECT_TRUE(fs::exists(sweep / "d" / "t_awgn_snr20_seed1.txt"));
  }
}

TEST(SweepFolder, MakeTakesOnlyANewOrEmptyFolderOrASweep) {
  TTempDir dir;
  test::WriteBytes(dir / "t.txt", "RY");
  const auto make = [&](const fs::path& out) {
    return RunSweep({"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--idle", "0", "--force", "--out",
                     out.string()});
  };
  // Someone's folder, which happens to have a texts/ and an audio/: nothing in it is touched.
  fs::create_directories(dir / "mine/texts");
  fs::create_directories(dir / "mine/audio");
  test::WriteBytes(dir / "mine/texts/t.txt", "my notes");
  test::WriteBytes(dir / "mine/audio/t_awgn_snr0_seed1.wav", "my recording");
  const test::TRun refused = make(dir / "mine");
  EXPECT_EQ(refused.status, 2);
  ExpectOneLine(refused.err, "mine: not empty and not a sweep (it has no manifest.json); give a new or empty folder");
  EXPECT_EQ(test::ReadBytes(dir / "mine/texts/t.txt"), "my notes");
  EXPECT_EQ(test::ReadBytes(dir / "mine/audio/t_awgn_snr0_seed1.wav"), "my recording");
  EXPECT_FALSE(fs::exists(dir / "mine/manifest.json"));

  fs::create_directory(dir / "empty");
  EXPECT_EQ(make(dir / "empty").status, 0);
  EXPECT_EQ(make(dir / "empty").status, 0);  // a sweep now, which --force replaces
  const test::TRun file = make(dir / "t.txt");
  EXPECT_EQ(file.status, 2);
  EXPECT_NE(file.err.find("t.txt: not a folder"), std::string::npos) << file.err;
}

}  // namespace
}  // namespace varnock::sweep
