/*
 * Runs the chosen decoders over a folder's recordings on several threads, or lists the recordings
 * without a printout. RunDecoders checks the options, locks each decoder's folder and sorts the
 * recordings into done, kept as failed and to do; its workers then draw job numbers from an atomic
 * counter and queue a TResult per job. The calling thread alone empties that queue, keeps the
 * tallies and draws the progress, so one mutex around the queue and the count of working threads
 * is enough. ListMissing looks for printouts the same way but takes no lock and makes no folder.
 */
#include "run/RunDecoders.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "folder/Decodes.h"
#include "folder/Files.h"
#include "folder/Inside.h"
#include "folder/Layout.h"
#include "folder/Manifest.h"
#include "platform/FileLock.h"
#include "platform/Interrupt.h"
#include "platform/Platform.h"
#include "platform/UsageError.h"
#include "run/Decode.h"
#include "run/Progress.h"
#include "run/ShellDecoder.h"

namespace varnock::sweep::run {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr const char* kProgram = "varnock-sweep run: ";
// How often the progress bar's clock moves.
constexpr auto kRefresh = std::chrono::milliseconds(250);

// recording points into the vector in RunDecoders, which must not grow or move while jobs exist.
struct TJob {
  size_t decoder;
  const TRecording* recording;
  TDecodePaths paths;
  bool ofAnotherRecording;  // files of an earlier recording lie there: they go first
};

enum class TOutcome { Decoded, Failed, Interrupted };

struct TResult {
  size_t decoder;
  TOutcome outcome;
  bool timedOut;
  std::string line;  // for a failure
};

// What happened to one decoder's recordings.
struct TTally {
  size_t selected = 0;      // recordings in this shard
  size_t before = 0;        // had a printout already
  size_t decoded = 0;
  size_t failed = 0;
  size_t timedOut = 0;
  size_t failedBefore = 0;  // kept from an earlier run
  size_t toDo = 0;          // decodes this run set out to do
};

// Does one job from start to result line. The workers share one const runner; what a worker keeps
// between jobs is in the TDecoderInstances it passes in. options and kinds must outlive the
// runner, and kinds needs one entry per decoder, in the same order.
class TRunner {
 public:
  TRunner(const TRunOptions& options, const std::vector<std::shared_ptr<const TDecoderKind>>& kinds)
      : options_(options), kinds_(kinds) {}

  TResult Run(const TJob& job, TDecoderInstances& instances) const {
    // Failed until proved otherwise. Standard exceptions are turned into a failed result below,
    // since one that left a worker thread would end the whole program.
    TResult result{job.decoder, TOutcome::Failed, false, {}};
    const TDecoder& decoder = options_.decoders[job.decoder];
    TDecodeRecord record;
    std::string lastWord;
    try {
      // Comes before the removal and the decode, so that neither acts on files that lead out of
      // the folder.
      if (const auto outside = DecodeLeavesFolder(options_.dir, job.paths)) throw TFolderError(*outside);
      if (job.ofAnotherRecording) RemoveDecode(job.paths);
      if (!DecodeAndSave(options_, instances, decoder, *kinds_[job.decoder], *job.recording, job.paths, record,
                         lastWord))
        result.outcome = TOutcome::Interrupted;
      else
        result.outcome = record.ok() ? TOutcome::Decoded : TOutcome::Failed;
    } catch (const std::exception& e) {
      // The decode ran but its files could not be put in place (folder gone, disk full):
      // no printout, so a rerun tries again.
      record.failure = e.what();
      result.outcome = TOutcome::Failed;
    }
    result.timedOut = record.timedOut;
    if (result.outcome == TOutcome::Failed) {
      result.line = "failed: " + decoder.name + "/" + job.recording->id + ": " + record.failure;
      if (!lastWord.empty()) result.line += ": " + lastWord;
    }
    return result;
  }

 private:
  const TRunOptions& options_;
  const std::vector<std::shared_ptr<const TDecoderKind>>& kinds_;
};

// A decoder's folder must not be one the recordings or their texts live in: their .txt
// files would read as printouts.
void CheckNoClash(const std::vector<TDecoder>& decoders, const std::vector<TRecording>& recordings) {
  for (const TDecoder& decoder : decoders)
    if (const auto clash = RecordingsFolderClash(decoder.name, recordings))
      throw platform::TUsageError("--decoder: the name '" + decoder.name + "' is a folder of the recordings (" + *clash +
                        "); choose another");
}

// With 40 selected, 10 before, 25 decoded, 3 failed (1 timed out) and 2 kept failures, this reads
// "35 of 40 recordings have a printout; 25 decoded now, 3 failed (1 timed out), 2 failed in an
// earlier run" and so on.
std::string Summary(const TDecoder& decoder, const TTally& t, const TShard& shard) {
  std::string line = decoder.name + ": " + std::to_string(t.before + t.decoded) + " of " +
                     std::to_string(t.selected) + " recordings";
  if (shard.count > 1)
    line += " (shard " + std::to_string(shard.index) + "/" + std::to_string(shard.count) + ")";
  line += " have a printout";
  std::vector<std::string> parts;
  if (t.decoded) parts.push_back(std::to_string(t.decoded) + " decoded now");
  if (t.failed) {
    std::string part = std::to_string(t.failed) + " failed";
    if (t.timedOut) part += " (" + std::to_string(t.timedOut) + " timed out)";
    parts.push_back(part);
  }
  if (t.failedBefore)
    parts.push_back(std::to_string(t.failedBefore) +
                    " failed in an earlier run (kept; --retry-failed decodes again)");
  // A job adds at most one to decoded or failed, so this cannot wrap below zero. Of 28 to do, 20
  // decoded and 3 failed leave 5, which include decodes stopped midway.
  if (const size_t left = t.toDo - t.decoded - t.failed)
    parts.push_back(std::to_string(left) + " left to do (interrupted)");
  if (parts.empty()) parts.push_back("nothing to do");
  for (size_t i = 0; i < parts.size(); ++i) line += (i == 0 ? "; " : ", ") + parts[i];
  return line;
}

// hardware_concurrency may return 0, hence the floor of 1. The cap by jobs avoids idle threads: 8
// asked for 3 jobs gives 3, and no jobs gives 0 workers.
unsigned WorkerCount(unsigned asked, size_t jobs) {
  unsigned workers = asked ? asked : std::max(1u, std::thread::hardware_concurrency());
  return static_cast<unsigned>(std::min<size_t>(workers, jobs));
}

}  // namespace

int RunDecoders(const TRunOptions& options, std::ostream& err) {
  std::vector<TRecording> recordings;
  std::vector<fs::path> decoderDirs;
  // Each decoder's folder is this run's alone until it returns; the system lets go of the
  // locks should it die.
  std::vector<std::unique_ptr<platform::TFileLock>> locks;
  try {
    CheckRunOptions(options);
    recordings = ReadManifest(options.dir).recordings;
    CheckNoClash(options.decoders, recordings);
    for (const TDecoder& decoder : options.decoders) {
      // decoderDirs, locks, tallies and kinds run parallel to options.decoders and share its
      // index.
      decoderDirs.push_back(InFolder(options.dir, decoder.name));
      CheckInside(options.dir, decoderDirs.back());
      std::error_code ec;
      fs::create_directories(decoderDirs.back(), ec);
      if (ec || !fs::is_directory(decoderDirs.back()))
        throw TFolderError(platform::Utf8FromPath(decoderDirs.back()) + ": cannot make the decoder's folder" +
                         (ec ? ": " + ec.message() : ""));
      CheckInside(options.dir, RunLockPath(decoderDirs.back()));
      // A null lock means that another run holds the folder. Locks already taken for earlier
      // decoders are let go when this function returns.
      locks.push_back(platform::TFileLock::TryTake(RunLockPath(decoderDirs.back())));
      if (!locks.back())
        throw TFolderError(platform::Utf8FromPath(decoderDirs.back()) +
                           ": in use by another run of this decoder; let it end first (or give another NAME)");
    }
  } catch (const std::runtime_error& e) {  // platform::TUsageError, TFolderError, platform::TFileLockError
    err << kProgram << e.what() << '\n';
    return static_cast<int>(TRunStatus::BadUsage);
  }

  // Recording by recording, each decoder in turn: the decoders share the machine evenly
  // and an early stop leaves every decoder with some results.
  std::vector<TTally> tallies(options.decoders.size());
  std::vector<TJob> jobs;
  for (size_t r = 0; r < recordings.size(); ++r) {
    if (!options.shard.Takes(r)) continue;
    for (size_t d = 0; d < options.decoders.size(); ++d) {
      TTally& tally = tallies[d];
      ++tally.selected;
      TJob job{d, &recordings[r], DecodePaths(decoderDirs[d], recordings[r].id), false};
      // Files that lead out of the folder are not read: the decode fails, saying why.
      const TDecodeFound found = DecodeLeavesFolder(options.dir, job.paths) ? TDecodeFound{}
                                                                            : FindDecode(job.paths, recordings[r]);
      job.ofAnotherRecording = found.ofAnotherRecording;
      if (found.state == TDecodeState::Printed) {
        ++tally.before;
      } else if (found.state == TDecodeState::Failed && !options.retryFailed) {
        // A kept failure makes no job but still counts towards the exit status below.
        ++tally.failedBefore;
      } else {
        ++tally.toDo;
        jobs.push_back(std::move(job));
      }
    }
  }

  // Must be in place before the first worker starts and stay until the signal is read for the exit
  // status.
  const platform::TInterruptCatcher catcher;
  TProgress progress(err, options.progressBar, jobs.size());
  // A decoder is a built-in or, for any other command, the shell command.
  std::vector<std::shared_ptr<const TDecoderKind>> kinds;
  for (const TDecoder& decoder : options.decoders)
    kinds.push_back(decoder.builtin ? decoder.builtin : MakeShellDecoder(decoder.command));
  const TRunner runner(options, kinds);
  std::mutex mutex;
  std::condition_variable changed;
  std::deque<TResult> finished;
  // Each next++ hands out a different index, so no job runs twice; an index at or past jobs.size()
  // tells a worker to stop.
  std::atomic<size_t> next{0};
  const unsigned workerCount = WorkerCount(options.jobs, jobs.size());
  unsigned working = workerCount;
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < workerCount; ++w) {
    workers.emplace_back([&] {
      TDecoderInstances instances;  // stopped when this worker ends
      for (;;) {
        // Looked at before an index is taken, so after an interruption the remaining jobs stay
        // untouched.
        if (platform::InterruptSignal()) break;
        const size_t i = next++;
        if (i >= jobs.size()) break;
        TResult result = runner.Run(jobs[i], instances);
        // Taken after the decode, so decodes run side by side and the lock covers just the
        // hand-over.
        const std::lock_guard lock(mutex);
        finished.push_back(std::move(result));
        changed.notify_one();
      }
      // Counted down under the mutex and after the worker's last push: when the caller sees
      // working at 0 with the queue empty, no result can still come.
      const std::lock_guard lock(mutex);
      --working;
      changed.notify_one();
    });
  }

  size_t stopped = 0;  // decodes killed by an interruption
  std::unique_lock lock(mutex);
  for (;;) {
    // Wakes for a result, for the last worker's end, or after kRefresh so the bar's clock moves
    // during long decodes. With no workers it returns at once.
    changed.wait_for(lock, kRefresh, [&] { return !finished.empty() || working == 0; });
    while (!finished.empty()) {
      const TResult result = std::move(finished.front());
      finished.pop_front();
      // Released while the result is counted and printed, so a slow terminal does not hold up the
      // workers.
      lock.unlock();
      TTally& tally = tallies[result.decoder];
      if (result.outcome == TOutcome::Interrupted) {
        // Kept out of the tally, so Summary counts it as left to do.
        ++stopped;
      } else {
        ++(result.outcome == TOutcome::Decoded ? tally.decoded : tally.failed);
        if (result.timedOut) ++tally.timedOut;
        progress.Finished(result.outcome == TOutcome::Failed, result.line);
      }
      lock.lock();
    }
    if (working == 0) break;
    lock.unlock();
    progress.Refresh();
    lock.lock();
  }
  lock.unlock();
  for (std::thread& worker : workers) worker.join();
  progress.Close();

  bool anyFailed = false;
  for (size_t d = 0; d < options.decoders.size(); ++d) {
    err << Summary(options.decoders[d], tallies[d], options.shard) << '\n';
    anyFailed = anyFailed || tallies[d].failed > 0 || tallies[d].failedBefore > 0;
  }
  // An interruption takes precedence over failures in the exit status, even when the signal came
  // after the last decode.
  if (const int signal = platform::InterruptSignal()) {
    size_t ended = 0;
    for (const TTally& t : tallies) ended += t.decoded + t.failed;
    // Of 40 jobs, 30 ended and 4 stopped leave 6 not started.
    const size_t notStarted = jobs.size() - ended - stopped;
    err << kProgram << "interrupted: stopped " << stopped
        << " decodes and removed their partial output, " << notStarted
        << " not started; run the same command again to finish\n";
    return static_cast<int>(TRunStatus::InterruptedBase) + signal;
  }
  return static_cast<int>(anyFailed ? TRunStatus::DecodesFailed : TRunStatus::Ok);
}

// Lists failed recordings as well as those never tried, and returns Ok however many are missing.
int ListMissing(const fs::path& dir, const std::string& name, TShard shard, std::ostream& out,
                std::ostream& err) {
  std::vector<TRecording> recordings;
  try {
    CheckDecoderName(name);
    // The shard has not been through CheckRunOptions here. index > count also refuses a count of
    // 0.
    if (shard.index < 1 || shard.index > shard.count)
      throw platform::TUsageError("--shard: K must be from 1 to N");
    recordings = ReadManifest(dir).recordings;
    CheckInside(dir, InFolder(dir, name));
  } catch (const std::runtime_error& e) {
    err << kProgram << e.what() << '\n';
    return static_cast<int>(TRunStatus::BadUsage);
  }
  const fs::path decoderDir = InFolder(dir, name);
  size_t selected = 0, missing = 0;
  std::string list;
  for (size_t r = 0; r < recordings.size(); ++r) {
    if (!shard.Takes(r)) continue;
    ++selected;
    const TDecodePaths paths = DecodePaths(decoderDir, recordings[r].id);
    if (!DecodeLeavesFolder(dir, paths) && FindDecode(paths, recordings[r]).state == TDecodeState::Printed) continue;
    ++missing;
    list += recordings[r].id + '\t' + recordings[r].file + '\n';
  }
  out << list;
  // Flushing brings out a full disk or closed pipe now, so a list cut short does not end with
  // status 0.
  if (const auto problem = platform::FlushProblem(out)) {
    err << kProgram << "cannot write standard output: " << *problem << '\n';
    return static_cast<int>(TRunStatus::BadUsage);
  }
  err << name << ": " << missing << " of " << selected << " recordings lack a printout\n";
  return static_cast<int>(TRunStatus::Ok);
}

}  // namespace varnock::sweep::run
