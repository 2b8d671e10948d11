/*
 * Forks and execs programs directly, each the leader of its own process group, so that a signal to
 * the negative pid also reaches helpers it left in that group. The long-lived Child and the
 * one-shot RunTool both start through Spawn, which prepares everything in the parent and leaves
 * InChild to set up descriptors and signals and call execve. A Child collects its exit status
 * once, in Running or Stop, and keeps it as text; RunTool reads output until its end or the limit,
 * then reaps the tool.
 */
#include "run/fldigi/Child.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace varnock::sweep::run::fldigi {
namespace {

using Clock = std::chrono::steady_clock;

// The runner's environment with `added` put in, as execve wants it.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  std::vector<std::string> all;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    // Names are compared whole, up to the '=': an added HOME=/x drops the inherited HOME=/root but
    // leaves HOMEDIR alone.
    for (const std::string& a : added) replaced = replaced || std::string_view(a).substr(0, a.find('=')) == name;
    if (!replaced) all.emplace_back(entry);
  }
  all.insert(all.end(), added.begin(), added.end());
  return all;
}

// The pointers lead into the strings' own buffers, so `strings` must stay alive and unchanged
// until execve has used them.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// Between fork and exec only async-signal-safe calls: the child of a threaded program.
[[noreturn]] void InChild(const char* program, char* const* argv, char* const* envp, const char* cwd,
                          int output, int pass, int deathSignal, pid_t parent) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, deathSignal);
  if (::getppid() != parent) ::_exit(127);  // the starter ended before the line above
  // The signal mask and ignored signals survive execve. Without this reset, a program started from
  // a thread that blocks SIGTERM would sit out Stop's whole grace.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE, SIGCHLD}) ::signal(s, SIG_DFL);
  const int null = ::open("/dev/null", O_RDWR);
  ::dup2(null, 0);
  ::dup2(output >= 0 ? output : null, 1);
  ::dup2(output >= 0 ? output : null, 2);
  if (pass == 3) ::fcntl(3, F_SETFD, 0);  // dup2 onto itself would keep close-on-exec
  else if (pass >= 0) ::dup2(pass, 3);     // dup2 clears close-on-exec
  if (cwd && ::chdir(cwd) != 0) ::_exit(127);
  ::execve(program, argv, envp);
  ::_exit(127);
}

// Failures up to fork throw; a chdir or execve that fails after it shows only as exit status 127.
pid_t Spawn(const TChildSpec& child, int output) {
  if (child.argv.empty()) throw std::runtime_error("no program");
  const auto program = child.argv[0].find('/') == std::string::npos ? FindProgram(child.argv[0])
                                                                     : std::optional(std::filesystem::path(child.argv[0]));
  if (!program) throw std::runtime_error(child.argv[0] + " not found");
  // All allocation happens before fork, since in the child another thread's heap lock could stay
  // held for good.
  std::vector<std::string> argv = child.argv;
  std::vector<std::string> env = Environment(child.environment);
  std::vector<char*> argvp = Pointers(argv), envp = Pointers(env);
  const std::string path = program->string(), cwd = child.cwd.string();
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error(std::string("cannot start ") + child.argv[0] + ": " + std::strerror(errno));
  if (pid == 0)
    InChild(path.c_str(), argvp.data(), envp.data(), cwd.empty() ? nullptr : cwd.c_str(), output,
            child.passDescriptor, child.deathSignal, parent);
  ::setpgid(pid, pid);  // also here, so the group exists before anyone signals it
  return pid;
}

std::string Describe(int status) {
  // On Linux a raw status of 9 gives "killed by signal 9", and 256 gives "exit status 1".
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit status " + std::to_string(WEXITSTATUS(status));
}

}  // namespace

Child::Child(const TChildSpec& child) {
  int output = -1;
  if (!child.output.empty()) {
    output = ::open(child.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (output < 0) throw std::runtime_error(child.output.string() + ": " + std::strerror(errno));
  }
  try {
    pid_ = Spawn(child, output);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the descriptor is closed here.
    if (output >= 0) ::close(output);
    throw;
  }
  if (output >= 0) ::close(output);
}

Child::~Child() { Stop(); }

void Child::Reaped(int status) {
  // From now on Running, and through it Stop, return before using pid_, a number the system may
  // give to another process.
  reaped_ = true;
  end_ = Describe(status);
  ::kill(-pid_, SIGKILL);  // whatever it left in its group
}

bool Child::Running() {
  if (reaped_) return false;
  int status = 0;
  // WNOHANG makes this return 0 while the program still runs.
  const pid_t got = ::waitpid(pid_, &status, WNOHANG);
  if (got == pid_) Reaped(status);
  return !reaped_;
}

void Child::Stop(std::chrono::milliseconds grace) {
  if (!Running()) return;
  ::kill(-pid_, SIGTERM);
  const auto until = Clock::now() + grace;
  while (Clock::now() < until) {
    if (!Running()) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  Reaped(status);
}

TToolRun RunTool(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 std::chrono::milliseconds limit) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
  TToolRun run;
  pid_t pid = -1;
  try {
    pid = Spawn({argv, {}, environment, {}, -1, SIGKILL}, pipeFds[1]);
  } catch (...) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    throw;
  }
  ::close(pipeFds[1]);
  const auto until = Clock::now() + limit;
  char buffer[4096];
  for (;;) {
    // Worked out afresh each round, so interrupted or partial waits use up the same limit instead
    // of restarting it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) {
      run.timedOut = true;
      break;
    }
    pollfd p{pipeFds[0], POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // A read of 0 comes only when all copies of the write end are closed, which is why the runner
    // closed its own right after the start.
    if (n <= 0) break;  // the end: the tool closed its output
    run.out.append(buffer, static_cast<size_t>(n));
  }
  ::close(pipeFds[0]);
  if (run.timedOut) ::kill(-pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!run.timedOut && WIFEXITED(status)) run.status = WEXITSTATUS(status);
  return run;
}

std::optional<std::filesystem::path> FindProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  // The fallback is for an unset PATH; one that is set but empty finds nothing.
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    // An empty entry means the current folder: ":/usr/bin" tries ./name, then /usr/bin/name.
    const size_t colon = std::min(dirs.find(':'), dirs.size());
    const std::filesystem::path candidate =
        std::filesystem::path(std::string(colon == 0 ? "." : dirs.substr(0, colon))) / std::string(name);
    // Folders usually pass X_OK too, hence the second test.
    if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate)) return candidate;
    dirs.remove_prefix(std::min(colon + 1, dirs.size()));
  }
  return std::nullopt;
}

}  // namespace varnock::sweep::run::fldigi
