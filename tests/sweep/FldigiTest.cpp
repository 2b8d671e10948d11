// fldigi as a decoder of the bench, end to end with Debian's fldigi under Xvfb: a short
// sweep from make to report, the fast and the real-time pace printing the same (a worker
// that dies on the way started again), tones anywhere fldigi can hear, and Ctrl-C or a
// runner killed outright leaving no fldigi or Xvfb behind. Skipped when fldigi, Xvfb or
// xdotool is missing (scripts/deps.sh installs them), except the check that a missing
// fldigi fails every recording with a message that says how to get it.
#ifndef _WIN32

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "SweepTestSupport.h"

namespace varnock::sweep {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using nlohmann::json;

// The fox text of MinimodemTest.cpp.
constexpr const char* kText =
    "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n"
    "RTTY TEST DE DL1ABC: 599/001, 45.45 BD (170 HZ) QSL? 73 - $ # ! & ./\n";
// A few seconds on the air, for what runs in real time.
constexpr const char* kShortText = "CQ DE DL1ABC 599 73\n";
// fldigi with AFC and squelch off: the bare receiver, decoded faster than real time.
constexpr const char* kFast = "fldigi:afc=off,squelch=off";

bool HaveFldigi() {
  return test::RunShell("command -v fldigi && command -v Xvfb && command -v xdotool").status == 0;
}

std::string WithoutCarriageReturns(std::string text) {
  std::erase(text, '\r');
  return text;
}

json Record(const fs::path& sweep, const std::string& decoder, const std::string& id) {
  return json::parse(test::ReadBytes(sweep / decoder / (id + ".json")));
}

// The processes whose parent is `pid`, with their names, from /proc.
std::map<pid_t, std::string> Children(pid_t pid) {
  std::map<pid_t, std::string> children;
  std::error_code ec;  // processes come and go while /proc is read
  for (auto it = fs::directory_iterator("/proc", ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    const std::string name = entry.path().filename();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string stat;
    try {
      stat = test::ReadBytes(entry.path() / "stat");
    } catch (const std::exception&) {  // the process ended between the listing and the read
      continue;
    }
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    pid_t parent = 0;
    char state = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == pid && state != 'Z')
      children[std::stoi(name)] = stat.substr(stat.find('(') + 1, close - stat.find('(') - 1);
  }
  return children;
}

bool Alive(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Whether fldigi `pid` has the recording open (its playback has started).
bool Playing(pid_t pid) {
  std::error_code ec, link;
  for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec); !ec && it != fs::directory_iterator();
       it.increment(ec))
    if (fs::read_symlink(it->path(), link).filename() == "playback") return true;
  return false;
}

// varnock-sweep in the background, for the tests that interrupt it or kill its fldigi.
class Background {
 public:
  Background(const std::vector<std::string>& arguments, const fs::path& err) {
    std::vector<std::string> words{VARNOCK_SWEEP_PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      std::freopen(err.c_str(), "w", stderr);
      std::freopen("/dev/null", "r", stdin);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
  }
  ~Background() {
    if (!waited_) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
  }
  pid_t pid() const { return pid_; }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
};

// Waits up to `limit` for `done`, looking every 50 ms. The limits are for a machine loaded
// many times over: fldigi can take half a minute to start there.
template <typename F>
bool WaitFor(F done, std::chrono::seconds limit = std::chrono::seconds(120)) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// The fldigi that `runner` started, once it plays a recording.
pid_t PlayingFldigi(pid_t runner) {
  pid_t found = 0;
  WaitFor([&] {
    for (const auto& [pid, name] : Children(runner))
      if (name == "fldigi" && Playing(pid)) found = pid;
    return found != 0;
  });
  return found;
}

TEST(Fldigi, ShortSweepFromMakeToReport) {
  if (!HaveFldigi()) GTEST_SKIP() << "fldigi, Xvfb or xdotool is not installed";
  test::TTempDir dir;
  test::WriteBytes(dir / "fox.txt", kText);
  const test::TRun all = test::RunSweep({"all", "--text", (dir / "fox.txt").string(), "--snr", "none,10,-15", "--idle",
                                         "1", "--out", (dir / "sweep").string(), "--decoder",
                                         std::string("fldigi=") + kFast, "-j", "1", "--json", (dir / "r.json").string()});
  ASSERT_EQ(all.status, 0) << all.err;
  const json report = json::parse(test::ReadBytes(dir / "r.json"));
  std::map<std::string, double> cer;
  for (const auto& p : report["printouts"]) cer[p["recording"].get<std::string>()] = p["cer"].get<double>();
  EXPECT_LT(cer.at("fox_awgn_clean_seed1"), 0.01);
  EXPECT_LT(cer.at("fox_awgn_snr10_seed1"), 0.01);
  EXPECT_GT(cer.at("fox_awgn_snr-15_seed1"), 0.2);
  // The whole text, its last line included: nothing of it is lost at the end.
  const std::string clean = WithoutCarriageReturns(test::ReadBytes(dir / "sweep" / "fldigi" / "fox_awgn_clean_seed1.txt"));
  EXPECT_TRUE(clean.ends_with(kText)) << clean;
  // What fldigi was set to, and which fldigi, in each decode's record.
  const json settings = Record(dir / "sweep", "fldigi", "fox_awgn_snr10_seed1")["settings"];
  EXPECT_EQ(settings["decoder"], "fldigi");
  EXPECT_FALSE(settings["version"].get<std::string>().empty());
  EXPECT_EQ(settings["carrier_hz"], 2210);
  EXPECT_EQ(settings["shift_hz"], 170);
  EXPECT_EQ(settings["reverse"], true);
  EXPECT_EQ(settings["baud"], 45.45);
  EXPECT_EQ(settings["speed"], "fast");
}

// fldigi's high-speed mode changes the pace only: the same recordings, one of them noisy
// enough to print garbage, give the same bytes in real time, even when a fldigi is killed
// in the middle of a recording (it is started again and the recording decoded once more). The recordings have no idle after the text, so their last
// characters come out only if fldigi gets the whole file.
TEST(Fldigi, FastAndRealTimePrintTheSameAndAWorkerThatDiesIsStartedAgain) {
  if (!HaveFldigi()) GTEST_SKIP() << "fldigi, Xvfb or xdotool is not installed";
  test::TTempDir dir;
  test::WriteBytes(dir / "cq.txt", kShortText);
  const fs::path sweep = dir / "sweep";
  ASSERT_EQ(test::RunSweep({"make", "--text", (dir / "cq.txt").string(), "--snr", "none,-9", "--idle", "0", "--out",
                            sweep.string()}).status, 0);
  Background run({"run", sweep.string(), "--decoder", std::string("fast=") + kFast, "--decoder",
                  std::string("realtime=") + kFast + ",speed=realtime", "-j", "1"},
                 dir / "err");
  // Mostly the real-time fldigi, which plays each recording for seconds, is caught playing.
  const pid_t fldigi = PlayingFldigi(run.pid());
  ASSERT_NE(fldigi, 0) << test::ReadBytes(dir / "err");
  ASSERT_EQ(::kill(fldigi, SIGKILL), 0);
  ASSERT_EQ(run.Wait(), 0) << test::ReadBytes(dir / "err");

  std::string logs;
  for (const char* id : {"cq_awgn_clean_seed1", "cq_awgn_snr-9_seed1"}) {
    const std::string fast = test::ReadBytes(sweep / "fast" / (std::string(id) + ".txt"));
    EXPECT_EQ(fast, test::ReadBytes(sweep / "realtime" / (std::string(id) + ".txt"))) << id;
    EXPECT_EQ(Record(sweep, "fast", id)["settings"]["speed"], "fast");
    EXPECT_EQ(Record(sweep, "realtime", id)["settings"]["speed"], "realtime");
    for (const char* decoder : {"fast", "realtime"})
      logs += test::ReadBytes(sweep / decoder / (std::string(id) + ".err"));
  }
  EXPECT_TRUE(WithoutCarriageReturns(test::ReadBytes(sweep / "fast" / "cq_awgn_clean_seed1.txt")).ends_with("599 73\n"));
  EXPECT_NE(logs.find("fldigi ended (killed by signal 9); starting fldigi again\n"), std::string::npos) << logs;
}

TEST(Fldigi, CtrlCEndsEveryFldigiAndXvfbTheRunStarted) {
  if (!HaveFldigi()) GTEST_SKIP() << "fldigi, Xvfb or xdotool is not installed";
  test::TTempDir dir;
  test::WriteBytes(dir / "fox.txt", kText);
  const fs::path sweep = dir / "sweep";
  ASSERT_EQ(test::RunSweep({"make", "--text", (dir / "fox.txt").string(), "--snr", "none,0,-5", "--out", sweep.string()}).status, 0);
  // Two workers, each with its fldigi and display, one of them playing a recording of
  // 25 s in real time.
  Background run({"run", sweep.string(), "--decoder", "f=fldigi", "-j", "2"}, dir / "err");
  std::map<pid_t, std::string> started;
  ASSERT_TRUE(WaitFor([&] {
    // A child seen between its fork and its exec still has the runner's name: keep the latest.
    for (const auto& [pid, name] : Children(run.pid())) started[pid] = name;
    size_t fldigis = 0, playing = 0;
    for (const auto& [pid, name] : started) {
      fldigis += name == "fldigi" && Alive(pid);
      playing += name == "fldigi" && Alive(pid) && Playing(pid);
    }
    return fldigis == 2 && playing >= 1;
  }, std::chrono::seconds(180))) << test::ReadBytes(dir / "err");
  std::set<fs::path> folders;  // each worker's folder, from its fldigi's working folder
  for (const auto& [pid, name] : started) {
    std::error_code gone;
    const fs::path cwd = fs::read_symlink("/proc/" + std::to_string(pid) + "/cwd", gone);
    if (name == "fldigi" && !gone) folders.insert(cwd.parent_path());
  }
  EXPECT_EQ(folders.size(), 2u);
  std::multiset<std::string> names;
  for (const auto& [pid, name] : started) names.insert(name);
  EXPECT_GE(names.count("Xvfb"), 2u);

  ASSERT_EQ(::kill(run.pid(), SIGINT), 0);
  EXPECT_EQ(run.Wait(), 130) << test::ReadBytes(dir / "err");
  for (const auto& [pid, name] : started) EXPECT_FALSE(Alive(pid)) << name << " " << pid << " is left";
  for (const fs::path& folder : folders) EXPECT_FALSE(fs::exists(folder)) << folder;
  EXPECT_NE(test::ReadBytes(dir / "err").find("interrupted"), std::string::npos);
  EXPECT_FALSE(fs::exists(sweep / "f" / "fox_awgn_clean_seed1.txt"));
}

// fldigi is tuned where the recording's tones are, above its default range of 3000 Hz too
// (an offset of 800 Hz puts the usual tones at 2925 and 3095 Hz), in real time as well as
// fast, at 8 and 48 kHz; the record holds the carrier fldigi took. Tones it cannot hear
// at all (above 4000 Hz: it works on 8000 samples a second) fail the recording, saying so.
TEST(Fldigi, ListensWhereTheTonesAreOrSaysWhyItCannot) {
  if (!HaveFldigi()) GTEST_SKIP() << "fldigi, Xvfb or xdotool is not installed";
  struct Case {
    std::vector<std::string> make;
    std::string decoder;
    int carrierHz;        // 0: the recording fails
    const char* failure;
  };
  const Case cases[] = {
      {{"--offset", "800"}, kFast, 3010, ""},
      {{"--offset", "800"}, "fldigi", 3010, ""},  // AFC and squelch on, in real time
      {{"--mark", "3820"}, kFast, 3905, ""},       // space at 3990 Hz
      {{"--sample-rate", "48000", "--mark", "3700"}, kFast, 3785, ""},
      {{"--sample-rate", "48000", "--mark", "10000"}, kFast, 0,
       "failed: f/cq_awgn_snr20_seed1: fldigi hears from 0 to 4000 Hz (it works on 8000 samples a second); "
       "the recording's tones are 10000 and 10170 Hz\n"},
  };
  test::TTempDir dir;
  test::WriteBytes(dir / "cq.txt", kShortText);
  int n = 0;
  for (const Case& c : cases) {
    const fs::path sweep = dir / std::to_string(n++);
    std::vector<std::string> make = {"make", "--text", (dir / "cq.txt").string(), "--snr", "20", "--idle", "0.5",
                                     "--out", sweep.string()};
    make.insert(make.end(), c.make.begin(), c.make.end());
    ASSERT_EQ(test::RunSweep(make).status, 0) << c.make.back();
    const test::TRun run = test::RunSweep({"run", sweep.string(), "--decoder", "f=" + c.decoder});
    const fs::path printout = sweep / "f" / "cq_awgn_snr20_seed1.txt";
    if (c.carrierHz == 0) {
      EXPECT_EQ(run.status, 3) << c.make.back();
      EXPECT_NE(run.err.find(c.failure), std::string::npos) << run.err;
      EXPECT_FALSE(fs::exists(printout));
      continue;
    }
    ASSERT_EQ(run.status, 0) << c.make.back() << " " << c.decoder << ": " << run.err;
    const std::string printed = WithoutCarriageReturns(test::ReadBytes(printout));
    EXPECT_NE(printed.find(kShortText), std::string::npos) << c.make.back() << " " << c.decoder << ": " << printed;
    EXPECT_EQ(Record(sweep, "f", "cq_awgn_snr20_seed1")["settings"]["carrier_hz"], c.carrierHz) << c.make.back();
  }
}

// Whether `pid` runs: neither gone nor a zombie left for its new parent to reap.
bool Runs(pid_t pid) {
  std::string stat;
  try {
    stat = test::ReadBytes("/proc/" + std::to_string(pid) + "/stat");
  } catch (const std::exception&) {  // gone between the look and the read
    return false;
  }
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

// A runner killed outright cannot clean up: its fldigi and Xvfb end with it all the same,
// and the next run that starts fldigi removes the folder it left.
TEST(Fldigi, ARunnerKilledOutrightLeavesNoProgramAndALaterRunRemovesItsFolder) {
  if (!HaveFldigi()) GTEST_SKIP() << "fldigi, Xvfb or xdotool is not installed";
  test::TTempDir dir;
  test::WriteBytes(dir / "cq.txt", kShortText);
  const fs::path sweep = dir / "sweep";
  ASSERT_EQ(test::RunSweep({"make", "--text", (dir / "cq.txt").string(), "--snr", "none", "--out", sweep.string()}).status, 0);
  Background run({"run", sweep.string(), "--decoder", "f=fldigi", "-j", "1"}, dir / "err");
  std::map<pid_t, std::string> started;
  pid_t fldigi = 0;
  ASSERT_TRUE(WaitFor([&] {
    for (const auto& [pid, name] : Children(run.pid())) started[pid] = name;
    for (const auto& [pid, name] : started)
      if (name == "fldigi" && Alive(pid) && Playing(pid)) fldigi = pid;
    return fldigi != 0;
  }, std::chrono::seconds(180))) << test::ReadBytes(dir / "err");
  // The worker's folder holds the session's, whose home is fldigi's working folder.
  const fs::path folder = fs::read_symlink("/proc/" + std::to_string(fldigi) + "/cwd").parent_path().parent_path();
  EXPECT_TRUE(folder.filename().string().starts_with("varnock-fldigi-" + std::to_string(run.pid()) + "-")) << folder;

  ASSERT_EQ(::kill(run.pid(), SIGKILL), 0);
  EXPECT_EQ(run.Wait(), 128 + SIGKILL);
  for (const auto& [pid, name] : started)
    EXPECT_TRUE(WaitFor([&] { return !Runs(pid); }, std::chrono::seconds(20))) << name << " " << pid << " is left";
  EXPECT_TRUE(fs::exists(folder)) << folder;

  const test::TRun rerun = test::RunSweep({"run", sweep.string(), "--decoder", std::string("f=") + kFast});
  EXPECT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_FALSE(fs::exists(folder)) << folder;
}

TEST(Fldigi, MissingFldigiFailsEachRecordingSayingHowToGetIt) {
  test::TTempDir dir;
  test::WriteBytes(dir / "cq.txt", kShortText);
  const fs::path sweep = dir / "sweep";
  ASSERT_EQ(test::RunSweep({"make", "--text", (dir / "cq.txt").string(), "--snr", "none,0", "--out", sweep.string()}).status, 0);
  const test::TRun run = test::RunShell("PATH=/nonexistent '" + std::string(VARNOCK_SWEEP_PATH) + "' run '" +
                                        sweep.string() + "' --decoder f=fldigi </dev/null");
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("failed: f/cq_awgn_clean_seed1: cannot start: fldigi not found: apt install fldigi"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("f: 0 of 2 recordings have a printout; 2 failed"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace varnock::sweep

#endif  // _WIN32
