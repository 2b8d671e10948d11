// The run step end to end, in this process, with fake decoders: printouts and records,
// failures, time-outs, awkward names, reruns, shards and parallel decodes.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <regex>

#include "folder/Decodes.h"
#include "folder/Layout.h"
#include "run/RunDecoders.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

using nlohmann::json;

// Run settings named where they are used: Settings().Jobs(1).RetryFailed().
struct Settings {
  // Scratch::Run overwrites dir and decoders, so setting those two here has no effect.
  TRunOptions options;
  Settings& Jobs(unsigned n) { options.jobs = n; return *this; }
  Settings& Timeout(double seconds) { options.timeoutSeconds = seconds; return *this; }
  Settings& Shard(unsigned k, unsigned n) { options.shard = {k, n}; return *this; }
  Settings& RetryFailed() { options.retryFailed = true; return *this; }
  Settings& ProgressBar() { options.progressBar = true; return *this; }
  // The implicit conversion lets a whole chain of setters be passed where Scratch::Run takes a
  // TRunOptions.
  operator TRunOptions() const { return options; }
};

// A missing record fails the test by an exception: ReadFile gives an empty string for it, and
// json::parse throws on empty input.
json Record(const Scratch& s, const std::string& decoder, const std::string& id) {
  return json::parse(ReadFile(s.sweep() / decoder / (id + ".json")));
}

// A final newline adds no empty entry: "a\nb\n" gives two lines and an empty text gives none.
// Comparing the result with a list therefore also proves that nothing else was printed.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A folder that does not exist has no names in FileNames, so it gives false here too.
bool HasPartialFiles(const fs::path& dir) {
  for (const std::string& name : FileNames(dir))
    if (name.ends_with(".partial")) return true;
  return false;
}

// Prints the recording's file name, and a line to standard error.
const char* const kNamePrinter = "printf 'decoded %s\\n' \"$(basename \"$1\")\"; echo 'level -12 dB' >&2";

TEST(RunDecoders, SavesEachDecodersPrintoutErrorsAndRecordPerRecording) {
  Scratch s;
  s.MakeSweep(3);
  // Kept without the placeholder, because the shellCommand check below builds the expanded command
  // from this same prefix.
  const std::string printer = s.Decoder("name", kNamePrinter);
  const std::string name = printer + " {wav}";
  const std::string copy = s.Decoder("copy", "cat");
  const auto run = s.Run({{"name", name}, {"copy", copy}});

  EXPECT_EQ(run.status, 0);
  // Not a terminal: no progress, only the summary.
  EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                "name: 3 of 3 recordings have a printout; 3 decoded now",
                                "copy: 3 of 3 recordings have a printout; 3 decoded now"}));
  for (const std::string id : {"r01", "r02", "r03"}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(ReadFile(s.Printout("name", id)), "decoded " + id + ".wav\n");
    EXPECT_EQ(ReadFile(s.sweep() / "name" / (id + ".err")), "level -12 dB\n");
    // Without {wav} the recording is standard input.
    EXPECT_EQ(ReadFile(s.Printout("copy", id)), "audio of wav/" + id + ".wav");
    EXPECT_EQ(ReadFile(s.sweep() / "copy" / (id + ".err")), "");

    const json record = Record(s, "name", id);
    EXPECT_EQ(record["format"], "varnock-sweep-decode");
    EXPECT_EQ(record["version"], 1);
    EXPECT_EQ(record["decoder"], "name");
    EXPECT_EQ(record["recording"], id);
    EXPECT_EQ(record["command"], name);
    // The record holds the absolute path. Plain single quotes are enough in the expected command,
    // since neither the scratch folder nor these ids contain a quote.
    const fs::path wav = fs::absolute(s.sweep() / "wav" / (id + ".wav"));
    EXPECT_EQ(record["shellCommand"], printer + " '" + wav.string() + "'");
    EXPECT_EQ(record["ok"], true);
    EXPECT_EQ(record["failure"], nullptr);
    EXPECT_EQ(record["exitStatus"], 0);
    EXPECT_EQ(record["signal"], nullptr);
    EXPECT_EQ(record["timedOut"], false);
    EXPECT_GE(record["seconds"].get<double>(), 0.0);
    EXPECT_TRUE(std::regex_match(record["started"].get<std::string>(),
                                 std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)")))
        << record["started"];
    EXPECT_EQ(Record(s, "copy", id)["shellCommand"], copy);
  }
  // 3 recordings times 3 files. The exact count also shows that no .out or .partial file stays
  // behind after a success.
  EXPECT_EQ(FileNames(s.sweep() / "name").size(), 9u);  // .txt, .err, .json each
}

TEST(RunDecoders, RecordsEachKindOfFailureAndGoesOn) {
  Scratch s;
  s.MakeSweep(2);
  // In "killed", $$ is the process id of the shell that runs the command, so the shell itself dies
  // by the signal and there is no exit status to report. The good decoder comes first and
  // succeeds, yet the run as a whole still ends with 3.
  const auto run = s.Run({
      {"good", s.Decoder("good", "cat")},
      {"three", s.Decoder("three", "echo partial; echo 'no carrier' >&2; exit 3")},
      {"killed", "kill -KILL $$"},
      {"absent", "varnock-no-such-decoder"},
  });
  EXPECT_EQ(run.status, 3);

  EXPECT_EQ(ReadFile(s.Printout("good", "r02")), "audio of wav/r02.wav");
  for (const std::string id : {"r01", "r02"}) {
    SCOPED_TRACE(id);
    // A .txt file is what marks a recording as decoded, so a failed decode must not leave one,
    // even when the decoder printed something before it failed.
    for (const char* decoder : {"three", "killed", "absent"})
      EXPECT_FALSE(fs::exists(s.Printout(decoder, id))) << decoder;

    json record = Record(s, "three", id);
    EXPECT_EQ(record["ok"], false);
    EXPECT_EQ(record["failure"], "exit status 3");
    EXPECT_EQ(record["exitStatus"], 3);
    // What it printed is kept for a look, under a name no scoring reads.
    EXPECT_EQ(ReadFile(s.sweep() / "three" / (id + ".out")), "partial\n");
    EXPECT_EQ(ReadFile(s.sweep() / "three" / (id + ".err")), "no carrier\n");

    record = Record(s, "killed", id);
    EXPECT_EQ(record["failure"], "killed by signal 9");
    EXPECT_EQ(record["signal"], 9);
    EXPECT_EQ(record["exitStatus"], nullptr);
    EXPECT_FALSE(fs::exists(s.sweep() / "killed" / (id + ".out")));  // it printed nothing

    // The shell's "not found" is the decoder's failure too.
    EXPECT_EQ(Record(s, "absent", id)["exitStatus"], 127);
  }

  const std::string err = run.err;
  // The failure line ends with what the decoder wrote to standard error. "killed" wrote nothing,
  // so its line stops after the signal. For "absent" the text is the shell's own and differs
  // between shells, so only the part before it is compared.
  EXPECT_NE(err.find("failed: three/r01: exit status 3: no carrier\n"), std::string::npos) << err;
  EXPECT_NE(err.find("failed: killed/r02: killed by signal 9\n"), std::string::npos) << err;
  EXPECT_NE(err.find("failed: absent/r01: exit status 127: "), std::string::npos) << err;
  EXPECT_NE(err.find("good: 2 of 2 recordings have a printout; 2 decoded now\n"),
            std::string::npos);
  EXPECT_NE(err.find("three: 0 of 2 recordings have a printout; 2 failed\n"), std::string::npos);
}

TEST(RunDecoders, AMissingRecordingCannotStart) {
  Scratch s;
  s.MakeSweep(2);
  fs::remove(s.sweep() / "wav" / "r02.wav");
  // Both ways of handing over the recording are tried, as standard input and as an argument.
  // Without the check for a missing file, the second would start cat and fail with an exit status
  // instead.
  for (const char* command : {"cat", "cat {wav}"}) {
    SCOPED_TRACE(command);
    // The second pass uses the same sweep, where r02 already has a failure record from the first.
    // Without RetryFailed it would be skipped and the new command never tried on it.
    const auto run = s.Run({{"dec", command}}, Settings().RetryFailed());
    EXPECT_EQ(run.status, 3);
    EXPECT_TRUE(fs::exists(s.Printout("dec", "r01")));
    const json record = Record(s, "dec", "r02");
    // rfind with position 0 can match only at the start, so a result of 0 means "starts with".
    EXPECT_EQ(record["failure"].get<std::string>().rfind("cannot start: the recording is missing: ", 0),
              0u)
        << record["failure"];
    EXPECT_EQ(record["exitStatus"], nullptr);
    EXPECT_NE(ReadFile(s.sweep() / "dec" / "r02.err").find("r02.wav"), std::string::npos);
    const std::string line = "failed: dec/r02: cannot start: the recording is missing: " +
                             fs::absolute(s.sweep() / "wav" / "r02.wav").string() + "\n";
    EXPECT_EQ(run.err.substr(0, line.size()), line);
  }
}

TEST(RunDecoders, TimeLimitKillsTheDecoderAndEverythingItStarted) {
  Scratch s;
  s.MakeSweep(1);
  const fs::path pids = s.root() / "pids";
  // Declared after the scratch folder and so destroyed before it, while the pids file can still be
  // read. It ends the sleepers even when an assertion leaves the test early.
  const KillGroupsAtEnd cleanup(pids);
  // The script logs two process ids, that of the background sleep and its own. Killing just the
  // shell would leave the background sleep alive, which the check at the end would notice.
  const std::string slow = s.Decoder(
      "slow", "sleep 300 & echo $! >> '" + pids.string() + "'\necho $$ >> '" + pids.string() +
                  "'\necho started\nsleep 300\necho finished\n");
  // The limit is short for a decoder that sleeps 300 s; no fast decoder shares the run.
  const auto run = s.Run({{"slow", slow}}, Settings().Timeout(1.5));

  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(Lines(run.err)[0], "failed: slow/r01: timed out after 1.5 s");
  EXPECT_EQ(Lines(run.err)[1],
            "slow: 0 of 1 recordings have a printout; 1 failed (1 timed out)");
  const json record = Record(s, "slow", "r01");
  EXPECT_EQ(record["timedOut"], true);
  EXPECT_EQ(record["failure"], "timed out after 1.5 s");
  EXPECT_EQ(record["exitStatus"], nullptr);
  EXPECT_GE(record["seconds"].get<double>(), 1.5);
  EXPECT_FALSE(fs::exists(s.Printout("slow", "r01")));
  // What was printed before the limit is kept as .out. The missing "finished" shows that the
  // script did not run on to its end.
  EXPECT_EQ(ReadFile(s.sweep() / "slow" / "r01.out"), "started\n");
  const std::vector<long> started = ReadNumbers(pids);
  // Must stop the test here: with an empty list the loop below would check nothing and pass.
  ASSERT_EQ(started.size(), 2u);
  for (long pid : started) EXPECT_TRUE(WaitUntilGone(pid)) << pid;
}

// Spaces, quotes, $(...), backquotes and ; in the folder, the recording's path, the id and
// the decoder's name: the decoder gets the path as one argument and nothing else runs.
TEST(RunDecoders, AwkwardNamesReachTheDecoderAsTheyAreAndRunNothing) {
  // Three ways to make a shell run something: a substitution, backquotes and a new command after a
  // semicolon. If one of them ran, it would leave a file behind.
  const std::string inject = "$(touch varnock-injected)`touch varnock-injected`;touch varnock-injected";
  Scratch s("it's a \"sweep\" " + inject);
  s.MakeSweep({"rec one", "it's $(two)"},
              {"wav dir/rec 'one' " + inject + ".wav", "it's \"two\" $(x).wav"});
  // Prints each argument followed by a bar, then the number of arguments. A path that reached the
  // script whole gives "path|1", while one split at a space would give more bars and a higher
  // count.
  const std::string args = s.Decoder("args", "printf '%s|' \"$@\"; printf '%s' \"$#\"");
  const auto run = s.Run({{"my decoder", args + " {wav}"}, {"stdin", "cat"}});

  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile(s.Printout("my decoder", "rec one")),
            fs::absolute(s.sweep() / "wav dir" / ("rec 'one' " + inject + ".wav")).string() + "|1");
  EXPECT_EQ(ReadFile(s.Printout("my decoder", "it's $(two)")),
            fs::absolute(s.sweep() / "it's \"two\" $(x).wav").string() + "|1");
  EXPECT_EQ(ReadFile(s.Printout("stdin", "it's $(two)")), "audio of it's \"two\" $(x).wav");
  // A relative touch lands in the working directory of the shell that runs it, so the test looks
  // in its own directory, the scratch root and the sweep folder.
  EXPECT_FALSE(fs::exists("varnock-injected"));
  EXPECT_FALSE(fs::exists(s.root() / "varnock-injected"));
  EXPECT_FALSE(fs::exists(s.sweep() / "varnock-injected"));
}

// A decoder that logs each recording it is run on, then copies it.
std::string Counting(const Scratch& s, const std::string& name, const std::string& failIf = "") {
  // The log line is written before the failure check, so failed attempts are counted as well.
  std::string body = "basename \"$1\" .wav >> '";
  body += (s.root() / (name + ".calls")).string();
  body += "'\n";
  // The flag file is looked up when the script runs. A test can thus turn failure into success by
  // removing the file, while the decoder's command stays the same.
  if (!failIf.empty()) body += "if [ -e '" + failIf + "' ]; then echo broken >&2; exit 3; fi\n";
  body += "cat \"$1\"\n";
  return s.Decoder(name, body) + " {wav}";
}

// The log is in the order the decodes started, so tests that compare the order use Jobs(1). It
// grows over all runs in the same scratch folder.
std::vector<std::string> Calls(const Scratch& s, const std::string& name) {
  return Lines(ReadFile(s.root() / (name + ".calls")));
}

TEST(RunDecoders, ARerunDoesOnlyWhatIsMissing) {
  Scratch s;
  s.MakeSweep(4);
  const std::string dec = Counting(s, "dec");
  ASSERT_EQ(s.Run({{"dec", dec}}, Settings().Jobs(1)).status, 0);
  EXPECT_EQ(Calls(s, "dec").size(), 4u);

  // The record of r02 stays and still says ok. The missing printout alone is enough to have it
  // decoded again.
  fs::remove(s.Printout("dec", "r02"));
  // What a runner killed outright leaves: partial files, which are no printout.
  fs::remove(s.Printout("dec", "r04"));
  WriteFile(PartialPath(s.Printout("dec", "r04")), "half a print");
  const auto run = s.Run({{"dec", dec}}, Settings().Jobs(1));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{"dec: 4 of 4 recordings have a printout; 2 decoded now"}));
  // The log is appended to: four calls from the first run, then the two gaps in the order of the
  // manifest.
  EXPECT_EQ(Calls(s, "dec"), (std::vector<std::string>{"r01", "r02", "r03", "r04", "r02", "r04"}));
  EXPECT_EQ(ReadFile(s.Printout("dec", "r04")), "audio of wav/r04.wav");
  EXPECT_FALSE(HasPartialFiles(s.sweep() / "dec"));

  // Nothing left to do.
  EXPECT_EQ(Lines(s.Run({{"dec", dec}}).err),
            (std::vector<std::string>{"dec: 4 of 4 recordings have a printout; nothing to do"}));
  EXPECT_EQ(Calls(s, "dec").size(), 6u);
}

TEST(RunDecoders, FailuresAreKeptUntilRetried) {
  Scratch s;
  s.MakeSweep(3);
  const fs::path broken = s.root() / "broken";
  // An empty file will do, since the script tests only whether it exists.
  WriteFile(broken, "");
  const std::string dec = Counting(s, "dec", broken.string());
  // All three fail while the flag is there.
  ASSERT_EQ(s.Run({{"dec", dec}}).status, 3);
  EXPECT_EQ(Calls(s, "dec").size(), 3u);

  fs::remove(broken);
  // The command is unchanged and would now succeed, but the failure records hold it back: no new
  // calls, and the status is 3 again.
  auto run = s.Run({{"dec", dec}});
  EXPECT_EQ(run.status, 3);  // the failures are still there
  EXPECT_EQ(Calls(s, "dec").size(), 3u);
  EXPECT_EQ(Lines(run.err), (std::vector<std::string>{
                                "dec: 0 of 3 recordings have a printout; 3 failed in an earlier "
                                "run (kept; --retry-failed decodes again)"}));

  run = s.Run({{"dec", dec}}, Settings().RetryFailed());
  EXPECT_EQ(run.status, 0);
  // 3 failed calls from the first run, none from the second and 3 from the retry.
  EXPECT_EQ(Calls(s, "dec").size(), 6u);
  for (const std::string id : {"r01", "r02", "r03"}) {
    EXPECT_EQ(ReadFile(s.Printout("dec", id)), "audio of wav/" + id + ".wav");
    EXPECT_EQ(Record(s, "dec", id)["ok"], true);
    // The failed attempt had written "broken" here, so the retry must replace the old .err file
    // even though it has nothing to say itself.
    EXPECT_EQ(ReadFile(s.sweep() / "dec" / (id + ".err")), "");
  }
}

// A record that cannot be saved (a folder in its place here, a full disk elsewhere) fails
// the decode and leaves no printout: nothing scores it, and a rerun decodes it again.
TEST(RunDecoders, ADecodeWhoseRecordCannotBeSavedLeavesNoPrintout) {
  Scratch s;
  s.MakeSweep(2);
  const fs::path blocked = s.sweep() / "dec" / "r02.json";
  // This also creates the decoder's folder, so the run has to accept one that is already there.
  fs::create_directories(blocked);
  const std::string dec = Counting(s, "dec");
  auto run = s.Run({{"dec", dec}}, Settings().Jobs(1));
  EXPECT_EQ(run.status, 3);
  // The path of the blocked record is part of the message. The system's reason follows it and is
  // not compared.
  EXPECT_EQ(Lines(run.err).at(0).rfind("failed: dec/r02: " + blocked.string() + ": cannot write it: ", 0), 0u)
      << run.err;
  EXPECT_EQ(Lines(run.err).at(1), "dec: 1 of 2 recordings have a printout; 1 decoded now, 1 failed");
  EXPECT_TRUE(fs::exists(s.Printout("dec", "r01")));
  EXPECT_FALSE(fs::exists(s.Printout("dec", "r02")));
  EXPECT_FALSE(HasPartialFiles(s.sweep() / "dec"));

  fs::remove(blocked);
  run = s.Run({{"dec", dec}}, Settings().Jobs(1));
  EXPECT_EQ(run.status, 0) << run.err;
  // r02 appears twice because its first decode did run to the end, and only saving the record
  // failed.
  EXPECT_EQ(Calls(s, "dec"), (std::vector<std::string>{"r01", "r02", "r02"}));
  EXPECT_EQ(Record(s, "dec", "r02")["ok"], true);
}

// A decoder that only runs in a window: its printouts are saved by hand, and --list says
// which are still to do.
TEST(RunDecoders, HandSavedPrintoutsCountAndListShowsWhatIsMissing) {
  Scratch s;
  s.MakeSweep(5);
  WriteFile(s.Printout("window", "r02"), "RYRY");
  // An empty printout counts as present, since a decoder may find nothing in a recording. r05 is
  // therefore missing from the list below.
  WriteFile(s.Printout("window", "r05"), "");
  std::ostringstream out, err;
  EXPECT_EQ(ListMissing(s.sweep(), "window", {}, out, err), 0);
  // One line per recording: the id, a tab, and the file as the manifest names it.
  EXPECT_EQ(out.str(), "r01\twav/r01.wav\nr03\twav/r03.wav\nr04\twav/r04.wav\n");
  EXPECT_EQ(err.str(), "window: 3 of 5 recordings lack a printout\n");

  // ListMissing appends to the streams, so they are emptied to compare the second call alone.
  out.str("");
  err.str("");
  // Shard 2 of 2 holds positions 1 and 3, which are r02 and r04. r02 was saved by hand, so one of
  // the two is missing, and the total counts the shard rather than the sweep.
  EXPECT_EQ(ListMissing(s.sweep(), "window", {2, 2}, out, err), 0);
  EXPECT_EQ(out.str(), "r04\twav/r04.wav\n");
  EXPECT_EQ(err.str(), "window: 1 of 2 recordings lack a printout\n");

  // A run of the same name only fills the gaps and leaves the hand-saved ones alone.
  const auto run = s.Run({{"window", Counting(s, "fill")}}, Settings().Jobs(1));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Calls(s, "fill"), (std::vector<std::string>{"r01", "r03", "r04"}));
  EXPECT_EQ(ReadFile(s.Printout("window", "r02")), "RYRY");

  // A name that would lead out of the sweep folder is refused with the usage status.
  EXPECT_EQ(ListMissing(s.sweep(), "../x", {}, out, err), 2);
}

// Three machines each take a shard; copying their decoder folders together gives what one
// machine would have made.
TEST(RunDecoders, ShardsSplitTheRecordingsAndMergeByCopying) {
  // 7 does not divide by 3, so the shards are uneven: 3, 2 and 2 recordings.
  const size_t count = 7;
  Scratch whole;
  whole.MakeSweep(count);
  ASSERT_EQ(whole.Run({{"dec", "cat {wav}"}}).status, 0);

  Scratch merged;
  merged.MakeSweep(count);
  std::vector<std::string> seen;
  for (unsigned k = 1; k <= 3; ++k) {
    Scratch machine;
    machine.MakeSweep(count);
    // Each machine has its own scratch folder and so its own log. Jobs(1) keeps that log in
    // manifest order for the check of positions below.
    const auto run = machine.Run({{"dec", Counting(machine, "dec")}}, Settings().Jobs(1).Shard(k, 3));
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> calls = Calls(machine, "dec");
    for (size_t i = 0; i < calls.size(); ++i) {
      // Positions k-1, k-1+3, ...: r01 is position 0.
      EXPECT_EQ(calls[i], "r0" + std::to_string(k + 3 * i)) << k;
      seen.push_back(calls[i]);
    }
    // The shards share no recording, so skip_existing has no printout or record to choose between.
    fs::copy(machine.sweep() / "dec", merged.sweep() / "dec",
             fs::copy_options::recursive | fs::copy_options::skip_existing);
  }
  // Once sorted, the exact list shows both that no recording was left out and that none was
  // decoded by two shards.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<std::string>{"r01", "r02", "r03", "r04", "r05", "r06", "r07"}));

  // The copied files alone must convince the runner that the work is done, though none of them was
  // made in this folder.
  const auto run = merged.Run({{"dec", Counting(merged, "never")}});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(Lines(run.err),
            (std::vector<std::string>{"dec: 7 of 7 recordings have a printout; nothing to do"}));
  for (size_t i = 1; i <= count; ++i) {
    const std::string id = "r0" + std::to_string(i);
    EXPECT_EQ(ReadFile(merged.Printout("dec", id)), ReadFile(whole.Printout("dec", id)));
  }
}

// Two decodes that each wait for the other can only both succeed when they run at once.
TEST(RunDecoders, TwoJobsRunTwoDecodesAtOnce) {
  Scratch s;
  s.MakeSweep(2);
  const std::string d = (s.root() / "meet").string();
  fs::create_directories(d);
  // Each decode leaves a file named after its recording, then waits until there are two. The wait
  // ends after about 600 rounds of 0.1 s with status 1, so a runner that decodes one at a time
  // fails the test after a minute or so instead of hanging it.
  const std::string meet = s.Decoder(
      "meet", "touch '" + d + "'/\"$(basename \"$1\")\"\n"
              "i=0\n"
              "while [ \"$(ls '" + d + "' | wc -l)\" -lt 2 ]; do\n"
              "  i=$((i + 1)); [ $i -gt 600 ] && exit 1; sleep 0.1\n"
              "done\n"
              "echo met\n");
  const auto run = s.Run({{"meet", meet + " {wav}"}}, Settings().Jobs(2));
  EXPECT_EQ(run.status, 0) << run.err;
}

// Each decode counts the decodes running beside it; no count may pass -j.
TEST(RunDecoders, NeverRunsMoreThanJobsDecodesAtOnce) {
  for (unsigned jobs : {1u, 2u}) {
    SCOPED_TRACE(jobs);
    Scratch s;
    s.MakeSweep(8);
    const std::string d = (s.root() / "running").string();
    fs::create_directories(d);
    // The first argument tells the two decoders apart, so a and b on the same recording leave
    // different markers. The marker is made before the count, so a decode counts itself, and is
    // removed as the last step, so a finished decode is not counted by the next. The sleep makes
    // overlaps likely enough to be seen.
    const std::string count = s.Decoder(
        "count", "me='" + d + "'/\"$1-$(basename \"$2\")\"\n"
                 "touch \"$me\"\n"
                 "ls '" + d + "' | wc -l >> '" + (s.root() / "counts").string() + "'\n"
                 "sleep 0.05\n"
                 "rm \"$me\"\n");
    ASSERT_EQ(s.Run({{"a", count + " a {wav}"}, {"b", count + " b {wav}"}}, Settings().Jobs(jobs)).status, 0);
    const std::vector<long> counts = ReadNumbers(s.root() / "counts");
    // 2 decoders times 8 recordings. Without this check, a lost count could hide the one that was
    // too high.
    ASSERT_EQ(counts.size(), 16u);
    EXPECT_LE(*std::max_element(counts.begin(), counts.end()), static_cast<long>(jobs));
  }
}

TEST(RunDecoders, OnATerminalShowsABarAndPrintsFailuresAboveIt) {
  Scratch s;
  s.MakeSweep(2);
  const auto run = s.Run({{"ok", "cat"}, {"bad", "exit 4"}}, Settings().Jobs(1).ProgressBar());
  EXPECT_EQ(run.status, 3);
  const std::string& err = run.err;
  // The bar starts before the first decode ends, and counts decodes, not recordings: 2 decoders
  // times 2 recordings is 4. The leading bytes return to the start of the line and erase it, so
  // each redraw replaces the last.
  EXPECT_EQ(err.rfind("\r\x1b[K[------------------------]  0/4 done  0:00 elapsed", 0), 0u) << err;
  EXPECT_NE(err.find("\r\x1b[Kfailed: bad/r01: exit status 4\n"), std::string::npos) << err;
  EXPECT_NE(err.find("\r\x1b[K[########################]  4/4 done  2 failed"), std::string::npos)
      << err;
  // The bar is taken away before the summary.
  EXPECT_NE(err.find("\r\x1b[Kok: 2 of 2 recordings have a printout; 2 decoded now\n"
                     "bad: 0 of 2 recordings have a printout; 2 failed\n"),
            std::string::npos)
      << err;
}

// One refused call: the decoders and manifest to run with, and a part of the message that must
// appear.
struct UsageCase {
  const char* name;
  std::vector<TDecoder> decoders;
  const char* manifest;  // nullptr: a good one
  const char* message;
};

// googletest finds this by its name and argument type, and shows the case's name in its output
// instead of the raw bytes of the struct.
void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }

// MakeSweep gives recordings in wav/ and texts named texts/..., which the folder cases rely on.
// WAV is refused although its case differs from the folder's. The texts folder does not exist on
// disk, so that refusal has to come from the manifest.
const UsageCase kUsageCases[] = {
    {"NoDecoder", {}, nullptr, "no decoder: give --decoder NAME='COMMAND'"},
    {"NameClimbsOut", {{"..", "cat"}}, nullptr, "the decoder name '..' starts with '.'"},
    {"NameTwice", {{"a", "cat"}, {"a", "tac"}}, nullptr, "the name 'a' is given twice"},
    {"NamesDifferOnlyInCase", {{"x", "cat"}, {"X", "tac"}}, nullptr,
     "the names 'x' and 'X' differ only in case, and would share a folder"},
    {"NameIsTheRecordingsFolder", {{"WAV", "cat"}}, nullptr,
     "the name 'WAV' is a folder of the recordings (wav/r01.wav)"},
    {"NameIsTheTextsFolder", {{"texts", "cat"}}, nullptr, "is a folder of the recordings"},
    {"NameIsTheManifest", {{"manifest.json", "cat"}}, nullptr,
     "manifest.json: cannot make the decoder's folder"},
    {"NewerManifest", {{"a", "cat"}},
     R"({"format": "varnock-sweep-manifest", "version": 2, "recordings": []})",
     "manifest.json: version 2 is newer than this program reads (1); update varnock-sweep"},
    {"OtherFile", {{"a", "cat"}}, R"({"format": "varnock-sweep-decode", "version": 1})",
     "manifest.json: not a sweep manifest"},
};

class RunUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(RunUsage, StopsWithStatus2BeforeRunningAnything) {
  Scratch s;
  s.MakeSweep(2);
  // MakeSweep has already written a good manifest, which this replaces.
  if (GetParam().manifest) s.WriteManifest(GetParam().manifest);
  const auto run = s.Run(GetParam().decoders);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
  EXPECT_EQ(run.err.rfind("varnock-sweep run: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  // The folder must hold exactly what MakeSweep put there. A decoder folder made before the
  // refusal would show up here.
  EXPECT_EQ(FileNames(s.sweep()), (std::vector<std::string>{"manifest.json", "wav"}));
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(RunDecoders, RunUsage, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnock::sweep::run::test
