#pragma once
// Running one shell command with its input and outputs in files, waiting for it with a
// time limit, and killing it together with everything it started (the sweep's decoders).
// ProcessPosix.cpp and ProcessWindows.cpp implement it, one of them built for each system.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace varnock::platform {

// Where a command reads and writes. The output files are created or emptied.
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

// A command that could not be started. what() names the reason.
class TProcessError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One started command: `/bin/sh -c COMMAND` in a process group of its own on POSIX,
// `cmd.exe /d /v:off /s /c "COMMAND"` in a job object on Windows, so that a kill
// reaches everything it started.
class TProcess {
 public:
  // Throws TProcessError when a file cannot be opened or the shell cannot be started.
  // `command` is UTF-8.
  TProcess(const std::string& command, const TProcessFiles& files);
  // Kills the command if it still runs: no decoder outlives its runner's control.
  ~TProcess();
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;

  // Waits up to `limit` for the command to end; nothing while it still runs (or when a
  // signal cut the wait short). Once the command has ended, whatever it left running in
  // the background is killed, so nothing writes to its outputs afterwards.
  std::optional<TProcessEnd> Wait(std::chrono::milliseconds limit);

  // Kills the command and everything it started, and waits until it is gone.
  void Kill();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnock::platform
