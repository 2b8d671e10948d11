// Built-in decoders in the run: which --decoder commands name one, and how the run gives
// them recordings and saves what they give back (with fake built-in decoders; fldigi
// itself is tested end to end in tests/sweep/FldigiTest.cpp).

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <nlohmann/json.hpp>
#include <set>
#include <thread>

#include "run/Decoder.h"
#include "platform/UsageError.h"
#include "run/RunOptions.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

using nlohmann::json;

// Checks how decoder commands are parsed, then drives whole runs over a scratch sweep folder. The
// two parsing tests call ParseDecoder directly. The others write a manifest with
// MakeSweepWithSignals, wrap a fake kind with Builtin, call Scratch::Run and compare the exit
// status, the error text and the saved files. The run reaches a fake through Start, which makes an
// instance, and then through that instance's Decode. An instance refers back to its kind, so the
// kind must outlive it, and a test sets the kind's fields before the run begins.
TEST(TDecoderInstance, ACommandNamesOneOnlyByItsNameAloneOrWithOptions) {
  struct Case {
    const char* command;
    bool builtin;
  };
  // Only a colon or the end of the text may follow the name. A space, a further letter, a path in
  // front or a leading space leaves builtin null.
  for (const Case c : {Case{"fldigi", true}, Case{"fldigi:", true}, Case{"fldigi:afc=off,squelch=3", true},
                       Case{"fldigi --rx {wav}", false}, Case{"fldigix", false}, Case{"/usr/bin/fldigi", false},
                       Case{"minimodem --rx -f {wav} rtty", false}, Case{" fldigi", false}}) {
    // The text is split at its first '=': in "d=fldigi:afc=off,squelch=3" the later ones belong to
    // the options.
    EXPECT_EQ(ParseDecoder(std::string("d=") + c.command).builtin != nullptr, c.builtin) << c.command;
  }
}

TEST(TDecoderInstance, ABadOptionIsAUsageErrorThatNamesIt) {
  struct Case {
    const char* command;
    const char* message;
  };
  // A trailing comma makes an empty last option, which is refused rather than skipped. The two
  // speed=fast cases show that both afc and squelch must be turned off, since turning off afc
  // alone is not enough.
  for (const Case c : {Case{"fldigi:afc", "fldigi: 'afc' is not KEY=VALUE"},
                       Case{"fldigi:afc=off,", "fldigi: '' is not KEY=VALUE"},
                       Case{"fldigi:afc=off,afc=on", "the option 'afc' is given twice"},
                       Case{"fldigi:shift=170", "unknown option 'shift'"},
                       Case{"fldigi:afc=yes", "afc=yes: give on or off"},
                       Case{"fldigi:squelch=101", "squelch=101: give a number from 0 to 100"},
                       Case{"fldigi:speed=fast", "speed=fast needs afc=off and squelch=off"},
                       Case{"fldigi:afc=off,speed=fast", "speed=fast needs afc=off and squelch=off"}}) {
    try {
      ParseDecoder(std::string("d=") + c.command);
      // Without this, a bad command that parsed without throwing would pass the test unnoticed.
      ADD_FAILURE() << c.command << " was taken";
    } catch (const platform::TUsageError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.command << ": " << e.what();
    }
  }
}

// A fake built-in decoder: prints the recording's id and tones; counts its instances.
struct FakeKind : TDecoderKind {
  // Mutable because Start is const, and atomic because workers on different threads may start
  // instances at the same time.
  mutable std::atomic<int> started{0};
  std::string failOn;       // a recording it fails
  bool unavailable = false;
  bool interruptOn2 = false;  // raises SIGINT while decoding r02

  struct Instance : TDecoderInstance {
    const FakeKind& kind;
    // Kept per instance, so it catches a recording given twice to one instance, but not one given
    // to two different instances.
    std::set<std::string> seen;  // recordings this instance decoded
    explicit Instance(const FakeKind& k) : kind(k) {}
    TDecodeOutput Decode(const TDecodeInput& r, const TDecodeLimits& limits) override {
      TDecodeOutput result;
      EXPECT_TRUE(r.audio.is_absolute());
      if (kind.interruptOn2 && r.id == "r02") {
        // The run must have its SIGINT handler in place by now, or the signal would end the test
        // process. raise returns only after the handler has run, so interrupted() has to be true
        // on the next line.
        std::raise(SIGINT);
        EXPECT_TRUE(limits.interrupted());
        result.interrupted = true;
        return result;
      }
      EXPECT_TRUE(seen.insert(r.id).second) << "the same recording twice";
      // Log and settings are filled in before the outcome is chosen, so a failed decode hands them
      // back too.
      result.log = "fake: " + r.id + "\n";
      // The settings travel as JSON text; the run parses them, and the saved record holds an
      // object.
      result.settings = json{{"mark_hz", r.signal.sentMarkHz}, {"space_hz", r.signal.sentSpaceHz}}.dump();
      if (r.id == kind.failOn) result.failure = "the fake gives up";
      else result.printout = "decoded " + r.id + " at " + std::to_string(static_cast<int>(r.signal.Baud())) + " Bd\n";
      return result;
    }
  };
  std::unique_ptr<TDecoderInstance> Start(TWorkerShared&) const override {
    // Thrown before the count goes up, so started counts only instances that were really made.
    if (unavailable) throw TDecoderUnavailable("fake not found: apt install fake");
    ++started;
    return std::make_unique<Instance>(*this);
  }
};

// Recordings r01..rN with signal settings, r0N without when `lastWithout`.
void MakeSweepWithSignals(Scratch& s, int count, bool lastWithout = false) {
  json recordings = json::array();
  for (int i = 1; i <= count; ++i) {
    // The single leading zero limits count to 9: a tenth recording would be named r010.
    const std::string id = "r0" + std::to_string(i);
    // The fakes never open the file, so it need not be real audio.
    WriteFile(s.sweep() / "wav" / (id + ".wav"), "audio");
    json r{{"id", id}, {"file", "wav/" + id + ".wav"}};
    // The last recording stays in the manifest with its file and lacks only the "signal" key.
    if (!(lastWithout && i == count))
      r["signal"] = {{"baud", 50.0},          {"baud_fraction", "50"},  {"stop_bits", 1.5},
                     {"mark_hz", 2125.0},     {"space_hz", 2295.0},     {"offset_hz", 0.0},
                     {"reverse", false},      {"sent_mark_hz", 2125.0}, {"sent_space_hz", 2295.0},
                     {"unshift_on_space", false}, {"idle_s", 2.0},      {"idle_characters", 13},
                     {"level_dbfs", -35.0},   {"sample_rate", 8000}};
    recordings.push_back(r);
  }
  s.WriteManifest(json{{"format", "varnock-sweep-manifest"}, {"version", 1}, {"recordings", recordings}}.dump());
}

// Bypasses ParseDecoder, so a test can plug in any kind. The second field is the command text that
// the saved record shows, such as "fake:test".
TDecoder Builtin(const std::string& name, std::shared_ptr<const TDecoderKind> kind) {
  return TDecoder{name, name + ":test", std::move(kind)};
}

TEST(TDecoderInstance, TheRunSavesPrintoutLogAndRecordWithTheSettingsAndKeepsOneInstancePerWorker) {
  Scratch s;
  MakeSweepWithSignals(s, 6);
  auto kind = std::make_shared<FakeKind>();
  TRunOptions options;
  options.jobs = 2;
  const auto run = s.Run({Builtin("fake", kind)}, options);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_GE(kind->started.load(), 1);
  // One worker may take all six recordings, so a count of 1 is allowed too. An instance per
  // recording would give 6.
  EXPECT_LE(kind->started.load(), 2);  // one per worker, kept from one recording to the next
  EXPECT_EQ(ReadFile(s.Printout("fake", "r03")), "decoded r03 at 50 Bd\n");
  EXPECT_EQ(ReadFile(s.sweep() / "fake" / "r03.err"), "fake: r03\n");
  const json record = json::parse(ReadFile(s.sweep() / "fake" / "r03.json"));
  EXPECT_EQ(record["command"], "fake:test");
  EXPECT_EQ(record["ok"], true);
  EXPECT_EQ(record["settings"], (json{{"mark_hz", 2125.0}, {"space_hz", 2295.0}}));
  // The fake runs no process, so there is no exit status to save.
  EXPECT_EQ(record["exitStatus"], nullptr);
}

TEST(TDecoderInstance, FailuresAreRowsWithTheirReason) {
  Scratch s;
  MakeSweepWithSignals(s, 3, true);
  auto failing = std::make_shared<FakeKind>();
  failing->failOn = "r02";
  auto missing = std::make_shared<FakeKind>();
  missing->unavailable = true;
  TRunOptions options;
  options.jobs = 1;
  const auto run = s.Run({Builtin("fails", failing), Builtin("missing", missing)}, options);
  EXPECT_EQ(run.status, 3);
  EXPECT_NE(run.err.find("failed: fails/r02: the fake gives up"), std::string::npos) << run.err;
  // The fake would have decoded r03, as it fails only r02, so the refusal comes from the run
  // itself.
  EXPECT_NE(run.err.find("failed: fails/r03: cannot start: the manifest gives no signal settings"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("failed: missing/r01: cannot start: fake not found: apt install fake"), std::string::npos)
      << run.err;
  EXPECT_TRUE(fs::exists(s.Printout("fails", "r01")));
  EXPECT_FALSE(fs::exists(s.Printout("fails", "r02")));
  const json record = json::parse(ReadFile(s.sweep() / "fails" / "r02.json"));
  EXPECT_EQ(record["ok"], false);
  EXPECT_EQ(record["failure"], "the fake gives up");
  // The run adds the failure as a last line after the decoder's own log.
  EXPECT_EQ(ReadFile(s.sweep() / "fails" / "r02.err"), "fake: r02\nthe fake gives up\n");
}

// A decoder that waits out its time limit and says what it was waiting for, or nothing.
struct WaitingKind : TDecoderKind {
  std::string reason;
  struct Instance : TDecoderInstance {
    const WaitingKind& kind;
    explicit Instance(const WaitingKind& k) : kind(k) {}
    TDecodeOutput Decode(const TDecodeInput&, const TDecodeLimits& limits) override {
      // Sleeps right up to the limit the run set, so the decode ends by itself and reports the
      // timeout in its result.
      std::this_thread::sleep_until(limits.deadline);
      TDecodeOutput result;
      result.timedOut = true;
      result.failure = kind.reason;
      result.log = "waiting\n";
      return result;
    }
  };
  std::unique_ptr<TDecoderInstance> Start(TWorkerShared&) const override { return std::make_unique<Instance>(*this); }
};

// The run's line says once why a built-in decode timed out, as its record does.
TEST(TDecoderInstance, ATimedOutDecodeSaysWhyOnce) {
  struct Case {
    const char* reason;
    const char* failure;
  };
  for (const Case c : {Case{"no answer from the fake", "timed out after 0.2 s: no answer from the fake"},
                       Case{"", "timed out after 0.2 s"}}) {
    SCOPED_TRACE(c.reason);
    Scratch s;
    MakeSweepWithSignals(s, 1);
    auto kind = std::make_shared<WaitingKind>();
    kind->reason = c.reason;
    TRunOptions options;
    options.timeoutSeconds = 0.2;
    const auto run = s.Run({Builtin("slow", kind)}, options);
    EXPECT_EQ(run.status, 3);
    // The whole text is compared, so a reason or a "timed out" printed twice would fail here.
    EXPECT_EQ(run.err, std::string("failed: slow/r01: ") + c.failure + "\n" +
                           "slow: 0 of 1 recordings have a printout; 1 failed (1 timed out)\n");
    const json record = json::parse(ReadFile(s.sweep() / "slow" / "r01.json"));
    EXPECT_EQ(record["failure"], c.failure);
    EXPECT_EQ(record["timedOut"], true);
    EXPECT_EQ(ReadFile(s.sweep() / "slow" / "r01.err"), std::string("waiting\n") + c.failure + "\n");
  }
}

TEST(TDecoderInstance, AnInterruptedDecodeLeavesNothingAndTheRunSaysSo) {
  Scratch s;
  MakeSweepWithSignals(s, 3);
  auto kind = std::make_shared<FakeKind>();
  kind->interruptOn2 = true;
  TRunOptions options;
  // With one worker r01 is finished before r02 raises the signal, and r03 has not begun.
  options.jobs = 1;
  const auto run = s.Run({Builtin("fake", kind)}, options);
  // SIGINT is 2, so the status is 130, the shell's convention for a program ended by that signal.
  EXPECT_EQ(run.status, 128 + SIGINT) << run.err;
  EXPECT_TRUE(fs::exists(s.Printout("fake", "r01")));
  // The exact list shows that the interrupted r02 left not even a log or a failure record, and
  // that r03 was not decoded.
  EXPECT_EQ(FileNames(s.sweep() / "fake"), (std::vector<std::string>{"r01.err", "r01.json", "r01.txt"}));
}

}  // namespace
}  // namespace varnock::sweep::run::test
