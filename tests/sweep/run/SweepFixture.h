#pragma once
// A scratch sweep folder with a manifest and fake recordings, fake decoders written as
// shell scripts, and ways to run the run step on it: in this process, or as the driver
// program in a child process that a test can interrupt or kill.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "run/RunOptions.h"

namespace varnock::sweep::run::test {

namespace fs = std::filesystem;

// The whole content of a file; empty when there is none.
std::string ReadFile(const fs::path& path);
void WriteFile(const fs::path& path, std::string_view bytes);

// The names of the files in `dir`, sorted; empty when there is no such folder.
std::vector<std::string> FileNames(const fs::path& dir);

// Whether a process still runs (a zombie counts as gone).
bool IsAlive(pid_t pid);
// Waits up to `limit` for the process to be gone; true when it is.
bool WaitUntilGone(pid_t pid, std::chrono::seconds limit = std::chrono::seconds(20));
// Waits up to `limit` for a file to exist; true when it does.
bool WaitForFile(const fs::path& path, std::chrono::seconds limit = std::chrono::seconds(20));
// The numbers (process ids, counts) written one a line to `path`.
std::vector<long> ReadNumbers(const fs::path& path);

// A scratch folder, removed with the object, holding the sweep folder `sweep` (whose name
// may be chosen to hold awkward characters) and fake decoders in `bin`.
class Scratch {
 public:
  explicit Scratch(std::string_view sweepName = "sweep");
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const fs::path& root() const { return root_; }
  const fs::path& sweep() const { return sweep_; }

  // Writes recordings named `files` (relative to the sweep folder; the content of each is
  // "audio of FILE") and a manifest listing them with ids `ids`.
  void MakeSweep(const std::vector<std::string>& ids, const std::vector<std::string>& files);
  // Recordings r01, r02, ... as wav/r01.wav, ...
  void MakeSweep(size_t count);
  void WriteManifest(std::string_view json) const;

  // Writes a fake decoder: `body` is a /bin/sh script that gets the recording's path as $1
  // when the command passes {wav}. Returns a command prefix that runs it ("sh '/.../name'").
  std::string Decoder(const std::string& name, const std::string& body) const;

  // Runs RunDecoders on the sweep folder with these decoders and settings.
  struct TRun {
    int status = -1;
    std::string err;
  };
  TRun Run(const std::vector<TDecoder>& decoders, TRunOptions options = {}) const;

  fs::path Printout(const std::string& decoder, const std::string& id) const {
    return sweep_ / decoder / (id + ".txt");
  }

 private:
  fs::path root_;
  fs::path sweep_;
};

// The run step as a child process (the driver program), for tests that interrupt or kill
// the runner itself.
class DriverProcess {
 public:
  // Runs `driver run ARGS...` with standard output and error in `outputDir`/driver.out
  // and driver.err.
  DriverProcess(const std::vector<std::string>& args, const fs::path& outputDir);
  ~DriverProcess();
  DriverProcess(const DriverProcess&) = delete;
  DriverProcess& operator=(const DriverProcess&) = delete;

  void Signal(int signal) const;
  // Waits for it to end; its exit status, or 128 + the signal that ended it; -1 when it
  // had to be killed after a minute.
  int Wait();

 private:
  pid_t pid_ = -1;
  bool waited_ = false;
};

// Kills, when it goes, the process groups of the processes whose ids are in a file: for
// decoders that a runner killed outright (or a failed test) left behind.
class KillGroupsAtEnd {
 public:
  explicit KillGroupsAtEnd(fs::path pids) : pids_(std::move(pids)) {}
  ~KillGroupsAtEnd();
  KillGroupsAtEnd(const KillGroupsAtEnd&) = delete;
  KillGroupsAtEnd& operator=(const KillGroupsAtEnd&) = delete;

 private:
  fs::path pids_;
};

}  // namespace varnock::sweep::run::test
