// TProcess on POSIX: a guard process leading a new process group, and posix_spawn of the
// command into that group, so that one kill(-pgid) reaches the guard, the shell, the decoder
// and anything they started (unless one of them leaves the group on purpose with setsid or
// setpgid).
//
// Why a guard: the kernel's parent-death signal (Linux's PR_SET_PDEATHSIG) reaches only the
// direct child, not what the shell starts, and it fires when the starting *thread* ends,
// while the runner starts decoders from worker threads. The guard instead waits for the end
// of a pipe whose write end only the runner holds (close-on-exec, so no program it starts
// inherits it): the end comes when the runner closes it or when the runner is gone, however
// it ended, and then the guard kills its whole group. Made before the command, it also
// covers a runner killed while starting it.
#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace varnock::platform {
namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void Fail(const std::string& what, int error) {
  throw TProcessError(what + ": " + std::strerror(error));
}

// A descriptor that closes itself; kept above 2 so that a dup2 onto 0, 1 or 2 always
// copies it (and clears close-on-exec) even when the runner was started with one of
// its standard descriptors closed.
class Fd {
 public:
  explicit Fd(int fd, const std::string& what) {
    if (fd < 0) Fail(what, errno);
    if (fd < 3) {
      const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      const int error = errno;
      ::close(fd);
      if (high < 0) Fail(what, error);
      fd = high;
    }
    fd_ = fd;
  }
  ~Fd() { ::close(fd_); }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

int OpenInput(const std::optional<std::filesystem::path>& path) {
  return ::open(path ? path->c_str() : "/dev/null", O_RDONLY | O_CLOEXEC);
}

// A fresh file: one left by an earlier run is removed first, so a process that still holds
// it open (a decoder orphaned by a runner killed outright) writes into the removed one, never
// into this. Devices and FIFOs are opened as they are. -1 and errno when it cannot be.
int OpenOutput(const std::filesystem::path& path) {
  if (path.empty()) return ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) &&
      ::unlink(path.c_str()) != 0)
    return -1;
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

std::string Name(const std::filesystem::path& path, const char* otherwise) {
  return path.empty() ? otherwise : path.string();
}

// Every descriptor the runner opens is close-on-exec, so a decoder started by one worker
// never holds another worker's files open.
class SpawnSetup {
 public:
  SpawnSetup() {
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
  }
  ~SpawnSetup() {
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;

  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
};

int OpenPidFd(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

// The guard, between fork and its end: async-signal-safe calls only (the runner has
// threads). It takes no signal but SIGKILL, holds no descriptor but the pipe's read end
// (another guard's write end held here would keep that guard waiting), waits for the pipe's
// end and kills its group, itself included.
[[noreturn]] void Guard(int readEnd, long openMax) {
  sigset_t all;
  sigfillset(&all);
  ::sigprocmask(SIG_SETMASK, &all, nullptr);
  ::setpgid(0, 0);
  bool closed = true;
#ifdef SYS_close_range
  closed = (readEnd == 0 || ::syscall(SYS_close_range, 0u, static_cast<unsigned>(readEnd - 1), 0u) == 0) &&
           ::syscall(SYS_close_range, static_cast<unsigned>(readEnd + 1), ~0u, 0u) == 0;
#else
  closed = false;
#endif
  if (!closed)
    for (long fd = 0; fd < openMax; ++fd)
      if (fd != readEnd) ::close(static_cast<int>(fd));
  char c;
  for (;;) {
    const ssize_t n = ::read(readEnd, &c, 1);
    if (n == 0 || (n < 0 && errno != EINTR)) break;
  }
  ::kill(0, SIGKILL);
  ::_exit(0);
}

// The runner's environment with `added` put in, as posix_spawn wants it.
std::vector<std::string> Environment(const std::vector<std::string>& added) {
  std::vector<std::string> all;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    const std::string_view name = entry.substr(0, entry.find('='));
    bool replaced = false;
    for (const std::string& a : added) replaced = replaced || std::string_view(a).substr(0, a.find('=')) == name;
    if (!replaced) all.emplace_back(entry);
  }
  all.insert(all.end(), added.begin(), added.end());
  return all;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

// What to start, as posix_spawn takes it.
struct TLaunch {
  std::string program;  // a path
  std::vector<std::string> argv;
  std::optional<std::vector<std::string>> environment;  // nothing: the runner's
  std::filesystem::path cwd;
  int passDescriptor = -1;
};

}  // namespace

struct TProcess::Impl {
  pid_t pid = -1;    // the shell or program
  pid_t guard = -1;  // the guard, whose id is the group's
  int guardPipe = -1;  // the write end; closing it ends the guard and its group
  int pidfd = -1;  // Linux: readable once the shell has ended; -1 elsewhere
  std::optional<TProcessEnd> end;

  void Start(const TLaunch& launch, const TProcessFiles& files);

  ~Impl() {
    if (guardPipe >= 0) ::close(guardPipe);
    if (pidfd >= 0) ::close(pidfd);
  }

  // Whether the shell has ended, without reaping it: while it is an unreaped zombie its
  // process id cannot be given to another process.
  bool Ended(std::chrono::milliseconds limit) {
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      const int timeout = static_cast<int>(std::min<long long>(limit.count(), 1 << 30));
      return ::poll(&p, 1, timeout) > 0;  // EINTR: a signal, the caller looks at it
    }
    // Without pidfd: look now and then, more rarely as the wait goes on.
    const auto until = Clock::now() + limit;
    auto step = std::chrono::milliseconds(1);
    for (;;) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid)
        return true;
      const auto now = Clock::now();
      if (now >= until) return false;
      std::this_thread::sleep_for(std::min<Clock::duration>(step, until - now));
      step = std::min(step * 2, std::chrono::milliseconds(20));
    }
  }

  // The group is the guard's: its id stays taken until the guard is reaped, so the
  // signal never reaches a stranger.
  void SignalGroup(int signal) {
    ::kill(-guard, signal);  // ESRCH: nothing left, which is fine
  }

  static int ReapOne(pid_t child) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
  }

  // Kills the group and reaps the shell and the guard.
  void Finish() {
    SignalGroup(SIGKILL);
    const int status = ReapOne(pid);
    ReapOne(guard);
    ::close(guardPipe);
    guardPipe = -1;
    TProcessEnd e;
    if (WIFSIGNALED(status))
      e.signal = WTERMSIG(status);
    else
      e.exitStatus = WEXITSTATUS(status);
    end = e;
  }
};

void TProcess::Impl::Start(const TLaunch& launch, const TProcessFiles& files) {
  const Fd in(OpenInput(files.stdinFile), files.stdinFile ? files.stdinFile->string() : "/dev/null");
  const Fd out(OpenOutput(files.stdoutFile), Name(files.stdoutFile, "/dev/null"));
  const bool sameOutput = files.stderrFile == files.stdoutFile;
  std::optional<Fd> err;
  if (!sameOutput) err.emplace(OpenOutput(files.stderrFile), Name(files.stderrFile, "/dev/null"));
  std::optional<Fd> pass;
  if (launch.passDescriptor >= 0)  // above 3, so that no dup2 below overwrites it
    pass.emplace(::fcntl(launch.passDescriptor, F_DUPFD_CLOEXEC, 4), "descriptor to pass");

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, in.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, out.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, sameOutput ? out.get() : err->get(), STDERR_FILENO);
  if (pass) posix_spawn_file_actions_adddup2(&setup.actions, pass->get(), 3);
  if (!launch.cwd.empty()) posix_spawn_file_actions_addchdir_np(&setup.actions, launch.cwd.c_str());

  // The decoder starts with the usual signal state, whatever the runner blocks or ignores
  // (a run started with nohup or in the background ignores SIGINT and SIGHUP).
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);

  std::vector<std::string> argv = launch.argv;
  std::vector<char*> argvp = Pointers(argv);
  std::optional<std::vector<std::string>> environment = launch.environment;
  std::vector<char*> envp;
  if (environment) envp = Pointers(*environment);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) Fail("pipe", errno);
  const long openMax = ::sysconf(_SC_OPEN_MAX) > 0 ? ::sysconf(_SC_OPEN_MAX) : 1024;
  guard = ::fork();
  if (guard < 0) {
    const int error = errno;
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    Fail("cannot start a guard process", error);
  }
  if (guard == 0) Guard(pipeFds[0], openMax);
  ::close(pipeFds[0]);
  guardPipe = pipeFds[1];
  ::setpgid(guard, guard);  // also here, so the group exists before the command joins it

  // The guard's group: the kill reaches the whole tree, and Ctrl-C at the terminal reaches
  // only the runner, which then stops the decoders itself and cleans up.
  posix_spawnattr_setpgroup(&setup.attr, guard);
  posix_spawnattr_setflags(&setup.attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  if (const int error = ::posix_spawn(&pid, launch.program.c_str(), &setup.actions, &setup.attr, argvp.data(),
                                      environment ? envp.data() : environ)) {
    ::close(guardPipe);
    guardPipe = -1;
    ReapOne(guard);
    Fail(launch.program, error);
  }
  pidfd = OpenPidFd(pid);  // close-on-exec by itself
}

TProcess::TProcess(const std::string& command, const TProcessFiles& files)
    : impl_(std::make_unique<Impl>()) {
  impl_->Start({"/bin/sh", {"sh", "-c", command}, std::nullopt, {}, -1}, files);
}

TProcess::TProcess(const TProgram& program, const TProcessFiles& files)
    : impl_(std::make_unique<Impl>()) {
  if (program.argv.empty()) throw TProcessError("no program");
  const std::string& name = program.argv[0];
  const auto path = name.find('/') == std::string::npos ? FindProgram(name)
                                                        : std::optional(std::filesystem::path(name));
  if (!path) throw TProcessError(name + " not found");
  impl_->Start({path->string(), program.argv, Environment(program.environment), program.cwd,
                program.passDescriptor},
               files);
}

TProcess::~TProcess() { Kill(); }

long TProcess::id() const { return impl_->pid; }

std::optional<TProcessEnd> TProcess::Wait(std::chrono::milliseconds limit) {
  if (impl_->end) return impl_->end;
  if (!impl_->Ended(limit)) return std::nullopt;
  impl_->Finish();
  return impl_->end;
}

void TProcess::Kill() {
  if (impl_->end) return;
  impl_->Finish();
}

TProcessEnd TProcess::Stop(std::chrono::milliseconds grace) {
  if (impl_->end) return *impl_->end;
  impl_->SignalGroup(SIGTERM);  // the guard blocks it
  const auto until = Clock::now() + grace;
  for (auto now = Clock::now(); now < until; now = Clock::now())
    if (impl_->Ended(std::chrono::duration_cast<std::chrono::milliseconds>(until - now))) break;
  impl_->Finish();
  return *impl_->end;
}

std::optional<std::filesystem::path> FindProgram(std::string_view name) {
  const char* path = std::getenv("PATH");
  std::string_view dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  while (!dirs.empty()) {
    const size_t colon = std::min(dirs.find(':'), dirs.size());
    const std::filesystem::path candidate =
        std::filesystem::path(std::string(colon == 0 ? "." : dirs.substr(0, colon))) / std::string(name);
    std::error_code ec;
    if (::access(candidate.c_str(), X_OK) == 0 && !std::filesystem::is_directory(candidate, ec)) return candidate;
    dirs.remove_prefix(std::min(colon + 1, dirs.size()));
  }
  return std::nullopt;
}

}  // namespace varnock::platform
