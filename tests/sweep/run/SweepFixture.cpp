/*
 * Builds throwaway sweeps for the run step's tests and runs the step on them in two ways. Scratch
 * makes a temporary folder with fake recordings, a manifest and decoder scripts, and calls
 * RunDecoders within the test's process. DriverProcess starts a separate program instead, so that
 * a test can send it signals and read its exit status. The helpers for files and processes let
 * tests look at what was left behind, and destructors remove the folder and end processes even
 * when a test stops early.
 */
#include "SweepFixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <thread>

#include "run/RunDecoders.h"

extern char** environ;

namespace varnock::sweep::run::test {

// A file that cannot be opened reads as empty, so a test that must tell a missing file from an
// empty one checks fs::exists as well.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code, a missing folder gives an empty list instead of an exception. The sort is
  // needed because the order of directory entries is unspecified.
  for (const auto& entry : fs::directory_iterator(dir, ec))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool IsAlive(pid_t pid) {
  // Signal 0 sends nothing and only asks whether the process can be signalled.
  if (::kill(pid, 0) != 0) return false;
  // An unreaped zombie still answers kill(); it runs no more.
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  // The state letter follows the program name, which stands in parentheses and may hold some
  // itself, hence the search from the end. In "12 (sh) Z" the last ) is at 6 and the state at 8.
  const size_t close = stat.rfind(')');
  return !(close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z');
}

bool WaitUntilGone(pid_t pid, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (IsAlive(pid)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

bool WaitForFile(const fs::path& path, std::chrono::seconds limit) {
  const auto until = std::chrono::steady_clock::now() + limit;
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::vector<long> ReadNumbers(const fs::path& path) {
  std::istringstream in(ReadFile(path));
  std::vector<long> numbers;
  // Stops at the first word that is not a number. A missing file gives an empty list.
  for (long n; in >> n;) numbers.push_back(n);
  return numbers;
}

Scratch::Scratch(std::string_view sweepName) {
  std::string pattern = (fs::temp_directory_path() / "varnock-sweep-run-XXXXXX").string();
  // mkdtemp replaces the X's in the string itself, so the pattern holds the real path afterwards.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  root_ = pattern;
  sweep_ = root_ / sweepName;
  fs::create_directories(sweep_);
}

Scratch::~Scratch() {
  // A destructor must not throw, so a failed removal is ignored.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void Scratch::MakeSweep(const std::vector<std::string>& ids,
                        const std::vector<std::string>& files) {
  // ids and files go together by index, so files needs at least as many entries as ids. The text
  // files are named in the manifest but not created.
  nlohmann::json recordings = nlohmann::json::array();
  for (size_t i = 0; i < ids.size(); ++i) {
    WriteFile(sweep_ / files[i], "audio of " + files[i]);
    recordings.push_back({{"id", ids[i]}, {"file", files[i]}, {"text", "texts/" + ids[i] + ".txt"},
                          {"snr", 10}});
  }
  WriteManifest(
      nlohmann::json{{"format", "varnock-sweep-manifest"}, {"version", 1},
                     {"recordings", recordings}}
          .dump());
}

void Scratch::MakeSweep(size_t count) {
  std::vector<std::string> ids, files;
  for (size_t i = 1; i <= count; ++i) {
    // Padded to two digits, so r09 sorts before r10.
    const std::string id = (i < 10 ? "r0" : "r") + std::to_string(i);
    ids.push_back(id);
    files.push_back("wav/" + id + ".wav");
  }
  MakeSweep(ids, files);
}

void Scratch::WriteManifest(std::string_view json) const {
  WriteFile(sweep_ / "manifest.json", json);
}

std::string Scratch::Decoder(const std::string& name, const std::string& body) const {
  const fs::path script = root_ / "bin" / (name + ".sh");
  WriteFile(script, body);
  // The scratch root comes from mkdtemp: no quote in it.
  return "sh '" + script.string() + "'";
}

Scratch::TRun Scratch::Run(const std::vector<TDecoder>& decoders, TRunOptions options) const {
  // Set last, so these two win over whatever the caller's options hold.
  options.dir = sweep_;
  options.decoders = decoders;
  std::ostringstream err;
  TRun run;
  run.status = RunDecoders(options, err);
  run.err = err.str();
  return run;
}

DriverProcess::DriverProcess(const std::vector<std::string>& args, const fs::path& outputDir) {
  const std::string out = (outputDir / "driver.out").string();
  const std::string err = (outputDir / "driver.err").string();
  // argv points into these strings, so words must be complete before the pointers are taken and
  // must outlive the spawn. The first word is the program's own name by convention.
  std::vector<std::string> words{VARNOCK_SWEEP_RUN_DRIVER, "run"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // As from a terminal, even when these tests run as a background job, which ignores
  // SIGINT (or under nohup, which ignores SIGHUP): an ignored signal stays ignored by the
  // runner.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  // posix_spawn returns its error number directly. The attributes and actions are released before
  // the check, so that they are freed on failure too.
  const int error =
      posix_spawn(&pid_, VARNOCK_SWEEP_RUN_DRIVER, &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  if (error) throw std::runtime_error("cannot start the driver");
}

DriverProcess::~DriverProcess() {
  // After a successful Wait the process id may belong to another process, so it must not be
  // signalled again.
  if (!waited_) {
    ::kill(pid_, SIGKILL);
    Wait();
  }
}

void DriverProcess::Signal(int signal) const { ::kill(pid_, signal); }

int DriverProcess::Wait() {
  // Bounded, so that a runner that ignores a signal fails the test instead of hanging it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  int status = 0;
  bool killed = false;
  for (;;) {
    // WNOHANG returns 0 while the process still runs, which lets the loop check the time limit
    // between polls.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) break;
    if (done < 0 && errno != EINTR) return -1;
    if (!killed && std::chrono::steady_clock::now() > until) {
      ::kill(pid_, SIGKILL);
      killed = true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  waited_ = true;
  // Having to kill the runner gives -1, which keeps it apart from a runner that died by a signal
  // by itself.
  if (killed) return -1;
  // Follows the shell's convention: an end by SIGTERM (15) gives 143.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

KillGroupsAtEnd::~KillGroupsAtEnd() {
  for (long pid : ReadNumbers(pids_)) {
    if (!IsAlive(static_cast<pid_t>(pid))) continue;
    // A process id can be reused: only a fake decoder's group is killed, never this one's.
    std::string command = ReadFile("/proc/" + std::to_string(pid) + "/cmdline");
    // The arguments in cmdline are separated by null bytes. With spaces in their place, the search
    // for "sleep 300" can match across two arguments.
    std::replace(command.begin(), command.end(), '\0', ' ');
    const pid_t group = ::getpgid(static_cast<pid_t>(pid));
    if (group > 0 && group != ::getpgid(0) &&
        (command.find("sleep 300") != std::string::npos ||
         command.find("varnock-sweep-run-") != std::string::npos))
      ::kill(-group, SIGKILL);
  }
}

}  // namespace varnock::sweep::run::test
