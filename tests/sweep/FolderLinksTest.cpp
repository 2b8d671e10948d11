// Links in a sweep folder, through the built binary: a folder received from someone may hold
// links that lead elsewhere; no step reads, writes or removes anything there through them.
// A link that stays inside the folder is the folder's own business.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "SweepTestSupport.h"

namespace varnock::sweep {
namespace {

using test::RunSweep;
using test::TTempDir;
namespace fs = std::filesystem;

const std::string kId = "t_awgn_snr0_seed1";
const std::string kRecord = R"({"format": "varnock-sweep-decode", "version": 1, "ok": true, "command": "x"})";

// Every file under `root` with its size and a hash of its bytes (a link as where it points).
std::map<std::string, std::string> Snapshot(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().lexically_relative(root).string();
    if (entry.is_symlink()) {
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      const std::string bytes = test::ReadBytes(entry.path());
      files[name] = std::to_string(bytes.size()) + " bytes, " + std::to_string(std::hash<std::string>{}(bytes));
    } else {
      files[name] = "folder";
    }
  }
  return files;
}

TEST(FolderLinks, NoStepGoesOutThroughALink) {
  // Each lays links in SWEEP; ELSEWHERE is a folder beside it, outside the sweep.
  using TLay = std::function<void(const fs::path& sweep, const fs::path& elsewhere)>;
  const std::string printout = kId + ".txt", record = kId + ".json";
  const TLay folderOut = [&](const fs::path& s, const fs::path& e) {
    test::WriteBytes(e / printout, "RYRY CQ");
    test::WriteBytes(e / record, kRecord);
    fs::create_directory_symlink(e, s / "z");
  };
  const TLay printoutOut = [&](const fs::path& s, const fs::path& e) {
    fs::create_directory(s / "z");
    test::WriteBytes(s / "z" / record, kRecord);
    test::WriteBytes(e / "secret.txt", "RYRY CQ");
    fs::create_symlink(e / "secret.txt", s / "z" / printout);
  };
  const TLay recordOut = [&](const fs::path& s, const fs::path& e) {
    fs::create_directory(s / "z");
    test::WriteBytes(s / "z" / printout, "RYRY CQ");
    test::WriteBytes(e / "record.json", kRecord);
    fs::create_symlink(e / "record.json", s / "z" / record);
  };
  // Opening the partial file to write would make the file it points to.
  const TLay partialToNothing = [&](const fs::path& s, const fs::path& e) {
    fs::create_directory(s / "z");
    fs::create_symlink(e / "made.txt", s / "z" / (kId + ".err.partial"));
  };
  const TLay audioOut = [](const fs::path& s, const fs::path& e) {
    fs::rename(s / "audio", e / "audio");
    fs::create_directory_symlink(e / "audio", s / "audio");
  };
  const TLay inside = [&](const fs::path& s, const fs::path&) {
    fs::create_directory(s / "zz");
    test::WriteBytes(s / "zz" / printout, "RYRY CQ");
    fs::create_directory_symlink("zz", s / "z");
  };
  const std::string leadsOut = ": leads out of the folder through a link";
  struct Case {
    const char* name;
    TLay lay;
    // run (decoder z), run --list z, make --force (after the text changed), the same with
    // all and decoder z, report
    const char* step;
    int status;
    std::string says;  // in what the step prints
  };
  const Case cases[] = {
      {"RunDecoderFolderLinksOut", folderOut, "run", 2, "sweep/z" + leadsOut},
      {"RunPrintoutLinksOut", printoutOut, "run", 3, "z/" + printout + leadsOut},
      {"RunRecordLinksOut", recordOut, "run", 3, "z/" + record + leadsOut},
      {"RunPartialLinksToNothingOutside", partialToNothing, "run", 3, "z/" + kId + ".err.partial: is a link to nothing"},
      {"RunLinkInside", inside, "run", 0, "z: 1 of 1 recordings have a printout"},
      {"ListDecoderFolderLinksOut", folderOut, "list", 2, "sweep/z" + leadsOut},
      {"AllDecoderFolderLinksOut", folderOut, "all", 2, "sweep/z" + leadsOut},
      // make takes away the decodes of a recording that changed, but nothing elsewhere: a
      // link goes as a link.
      {"MakeDecoderFolderLinksOut", folderOut, "make", 0, "1 recordings"},
      {"MakePrintoutLinksOut", printoutOut, "make", 0, "1 recordings"},
      {"MakeAudioFolderLinksOut", audioOut, "make", 2, "sweep/audio" + leadsOut},
      {"ReportDecoderFolderLinksOut", folderOut, "report", 3, "z/" + printout + leadsOut},
      {"ReportPrintoutLinksOut", printoutOut, "report", 3, "z/" + printout + leadsOut},
      {"ReportRecordLinksOut", recordOut, "report", 3, "z/" + record + leadsOut},
      {"ReportLinkInside", inside, "report", 0, "by hand"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TTempDir dir;
    const fs::path sweep = dir / "sweep", elsewhere = dir / "elsewhere";
    test::WriteBytes(dir / "t.txt", "RYRY CQ\n");
    const std::vector<std::string> make = {"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--idle", "0.2",
                                           "--out", sweep.string()};
    ASSERT_EQ(RunSweep(make).status, 0);
    fs::create_directory(elsewhere);
    c.lay(sweep, elsewhere);
    const std::map<std::string, std::string> before = Snapshot(elsewhere);

    test::TRun step;
    const std::string what = c.step;
    if (what == "run") {
      step = RunSweep({"run", sweep.string(), "--decoder", "z=echo RYRY CQ"});
    } else if (what == "list") {
      step = RunSweep({"run", sweep.string(), "--list", "z"});
    } else if (what == "make" || what == "all") {
      test::WriteBytes(dir / "t.txt", "CQ DE TEST\n");  // the recording changes: its decodes go
      std::vector<std::string> forced = make;
      if (what == "all") forced.front() = "all";
      forced.push_back("--force");
      if (what == "all") forced.insert(forced.end(), {"--decoder", "z=echo RYRY CQ"});
      step = RunSweep(forced);
    } else {
      step = RunSweep({"report", sweep.string()});
    }
    EXPECT_EQ(step.status, c.status) << step.out << step.err;
    EXPECT_NE((step.out + step.err).find(c.says), std::string::npos) << step.out << step.err;
    EXPECT_EQ(Snapshot(elsewhere), before);
  }
}

// What stays inside is still removed by make --force, and written by run.
TEST(FolderLinks, ALinkInsideIsFollowed) {
  TTempDir dir;
  const fs::path sweep = dir / "sweep";
  test::WriteBytes(dir / "t.txt", "RYRY CQ\n");
  std::vector<std::string> make = {"make", "--text", (dir / "t.txt").string(), "--snr", "0", "--idle", "0.2",
                                   "--out", sweep.string()};
  ASSERT_EQ(RunSweep(make).status, 0);
  fs::create_directory(sweep / "zz");
  fs::create_directory_symlink("zz", sweep / "z");
  ASSERT_EQ(RunSweep({"run", sweep.string(), "--decoder", "z=echo RYRY CQ"}).status, 0);
  EXPECT_EQ(test::ReadBytes(sweep / "zz" / (kId + ".txt")), "RYRY CQ\n");
  test::WriteBytes(dir / "t.txt", "CQ DE TEST\n");
  make.push_back("--force");
  ASSERT_EQ(RunSweep(make).status, 0);
  EXPECT_FALSE(fs::exists(sweep / "zz" / (kId + ".txt")));
  EXPECT_FALSE(fs::exists(sweep / "zz" / (kId + ".json")));
}

}  // namespace
}  // namespace varnock::sweep
