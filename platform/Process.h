#pragma once
// Running a command, or a program itself, with its input and outputs in files, waiting for
// it with a time limit, and ending it together with everything it started (the sweep's
// decoders, and the programs the fldigi decoder drives). Nothing it started outlives the
// runner, however the runner ends. ProcessPosix.cpp and ProcessWindows.cpp implement it,
// one of them built for each system.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::platform {

// Where a command reads and writes. The output files are made afresh (on POSIX a file of
// that name is removed first, so that whatever still holds the old one open cannot write
// into the new); an empty path is the null device.
struct TProcessFiles {
  std::optional<std::filesystem::path> stdinFile;  // nothing: empty input
  std::filesystem::path stdoutFile;
  std::filesystem::path stderrFile;
};

// How a command ended.
struct TProcessEnd {
  int exitStatus = 0;  // meaningful when signal is 0
  int signal = 0;      // the signal that ended it (POSIX); 0 when it exited
};

// "exit status N" or "killed by signal N".
inline std::string DescribeEnd(const TProcessEnd& end) {
  return end.signal ? "killed by signal " + std::to_string(end.signal)
                    : "exit status " + std::to_string(end.exitStatus);
}

// A command that could not be started. what() names the reason.
class TProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A program started directly, without a shell (POSIX only: the fldigi decoder's programs).
struct TProgram {
  std::vector<std::string> argv;          // argv[0] is looked up in PATH when it has no '/'
  std::filesystem::path cwd;              // empty: the runner's
  std::vector<std::string> environment;   // NAME=VALUE, added to (or replacing in) the runner's
  int passDescriptor = -1;                // passed on as descriptor 3 when not -1
};

// One started command: `/bin/sh -c COMMAND` in a process group of its own on POSIX,
// `cmd.exe /d /v:off /s /c "COMMAND"` in a job object on Windows, so that a kill
// reaches everything it started.
//
// On POSIX a small guard process leads the group: it waits on a pipe whose other end only
// the runner holds, and when that closes (the runner ended, even by SIGKILL) it kills the
// group. On Windows the job object is made to kill its processes when its last handle
// closes, which the system does for a runner that dies.
class TProcess {
 public:
  // Throws TProcessError when a file cannot be opened or the shell cannot be started.
  // `command` is UTF-8.
  TProcess(const std::string& command, const TProcessFiles& files);
#ifndef _WIN32
  // The same for a program started without a shell. Throws TProcessError.
  TProcess(const TProgram& program, const TProcessFiles& files);
#endif
  // Kills the command if it still runs: no decoder outlives its runner's control.
  ~TProcess();
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  // The process id of the shell (or program).
  long id() const;

  // Waits up to `limit` for the command to end; nothing while it still runs (or when a
  // signal cut the wait short). Once the command has ended, whatever it left running in
  // the background is killed, so nothing writes to its outputs afterwards.
  std::optional<TProcessEnd> Wait(std::chrono::milliseconds limit);

  // Kills the command and everything it started, and waits until it is gone.
  void Kill();

  // Asks the command and everything it started to end (SIGTERM; on Windows as Kill), gives
  // it up to `grace`, then kills what is left and waits until it is gone.
  TProcessEnd Stop(std::chrono::milliseconds grace);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

#ifndef _WIN32
// The program `name` in PATH, or nothing.
std::optional<std::filesystem::path> FindProgram(std::string_view name);
#endif

}  // namespace varnock::platform
