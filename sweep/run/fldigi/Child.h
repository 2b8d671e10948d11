#pragma once
// Programs that the fldigi decoder starts and talks to (Xvfb, fldigi, xdotool), started
// directly, without a shell, each in a process group of its own. POSIX only.
//
// The kernel ends a started program when the thread that started it ends
// (PR_SET_PDEATHSIG), so a runner that dies without cleaning up leaves nothing behind.
// Start and stop them from the same thread.

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::sweep::run::fldigi {

struct TChildSpec {
  std::vector<std::string> argv;          // argv[0] is looked up in PATH
  std::filesystem::path cwd;              // empty: the runner's
  std::vector<std::string> environment;   // NAME=VALUE, added to (or replacing in) the runner's
  std::filesystem::path output;           // standard output and error; empty: /dev/null
  int passDescriptor = -1;                // passed on as descriptor 3 when not -1
  int deathSignal = 9;                    // sent when the starting thread ends
};

// One started program. Destroying it stops it (Stop with a short grace).
class Child {
 public:
  // Throws std::runtime_error when it cannot be started.
  explicit Child(const TChildSpec& child);
  ~Child();
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  pid_t pid() const { return pid_; }
  // Whether it still runs (reaps it once it has ended).
  bool Running();
  // How it ended, once it has: "exit status N" or "killed by signal N".
  const std::string& End() const { return end_; }
  // SIGTERM to its group, up to `grace` to end, then SIGKILL; waits until it is gone.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

 private:
  void Reaped(int status);

  pid_t pid_ = -1;
  bool reaped_ = false;
  std::string end_;
};

// What a short program printed and how it ended.
struct TToolRun {
  int status = -1;         // exit status; -1 when killed or timed out
  bool timedOut = false;
  std::string out;         // standard output
};

// Runs `argv` (argv[0] looked up in PATH) with `environment` added, standard output
// captured, standard error dropped, killed after `limit`.
TToolRun RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 std::chrono::milliseconds limit);

// The program `name` in PATH, or nothing.
std::optional<std::filesystem::path> FindProgram(std::string_view name);

}  // namespace varnock::sweep::run::fldigi
