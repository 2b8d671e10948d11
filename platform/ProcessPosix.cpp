// TProcess on POSIX: posix_spawn of /bin/sh in a new process group, so that one kill(-pgid)
// reaches the shell, the decoder and anything they started (unless one of them leaves the
// group on purpose with setsid or setpgid).
#include "platform/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace varnock::platform {
namespace {

[[noreturn]] void Fail(const std::string& what, int error) {
  throw TProcessError(what + ": " + std::strerror(error));
}

// A descriptor that closes itself; kept above 2 so that a dup2 onto 0, 1 or 2 always
// copies it (and clears close-on-exec) even when the runner was started with one of
// its standard descriptors closed.
class Fd {
 public:
  Fd(const std::filesystem::path& path, int flags) {
    int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
    if (fd < 0) Fail(path.string(), errno);
    if (fd < 3) {
      const int high = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
      const int error = errno;
      ::close(fd);
      if (high < 0) Fail(path.string(), error);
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

}  // namespace

struct TProcess::Impl {
  pid_t pid = -1;
  int pidfd = -1;  // Linux: readable once the shell has ended; -1 elsewhere
  std::optional<TProcessEnd> end;

  // Whether the shell has ended, without reaping it: while it is an unreaped zombie its
  // process id, and so its group id, cannot be given to another process.
  bool Ended(std::chrono::milliseconds limit) {
    if (pidfd >= 0) {
      pollfd p{pidfd, POLLIN, 0};
      const int timeout = static_cast<int>(std::min<long long>(limit.count(), 1 << 30));
      return ::poll(&p, 1, timeout) > 0;  // EINTR: a signal, the caller looks at it
    }
    // Without pidfd: look now and then, more rarely as the wait goes on.
    const auto until = std::chrono::steady_clock::now() + limit;
    auto step = std::chrono::milliseconds(1);
    for (;;) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid)
        return true;
      const auto now = std::chrono::steady_clock::now();
      if (now >= until) return false;
      std::this_thread::sleep_for(
          std::min<std::chrono::steady_clock::duration>(step, until - now));
      step = std::min(step * 2, std::chrono::milliseconds(20));
    }
  }

  void KillGroup() {
    ::kill(-pid, SIGKILL);  // ESRCH: nothing left, which is fine
  }

  void Reap() {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    TProcessEnd e;
    if (WIFSIGNALED(status))
      e.signal = WTERMSIG(status);
    else
      e.exitStatus = WEXITSTATUS(status);
    end = e;
  }
};

TProcess::TProcess(const std::string& command, const TProcessFiles& files)
    : impl_(std::make_unique<Impl>()) {
  const Fd in(files.stdinFile ? *files.stdinFile : std::filesystem::path("/dev/null"),
              O_RDONLY);
  const Fd out(files.stdoutFile, O_WRONLY | O_CREAT | O_TRUNC);
  const Fd err(files.stderrFile, O_WRONLY | O_CREAT | O_TRUNC);

  SpawnSetup setup;
  posix_spawn_file_actions_adddup2(&setup.actions, in.get(), STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, out.get(), STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&setup.actions, err.get(), STDERR_FILENO);

  // A group of its own: the kill reaches the whole tree, and Ctrl-C at the terminal
  // reaches only the runner, which then stops the decoders itself and cleans up.
  posix_spawnattr_setpgroup(&setup.attr, 0);
  // The decoder starts with the usual signal state, whatever the runner blocks or ignores
  // (a run started with nohup or in the background ignores SIGINT and SIGHUP).
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&setup.attr, &none);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE, SIGCHLD}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&setup.attr, &defaults);
  posix_spawnattr_setflags(&setup.attr,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::string sh = "sh", dashC = "-c", text = command;
  char* argv[] = {sh.data(), dashC.data(), text.data(), nullptr};
  pid_t pid = -1;
  if (const int error = ::posix_spawn(&pid, "/bin/sh", &setup.actions, &setup.attr, argv, environ))
    Fail("/bin/sh", error);
  impl_->pid = pid;
  impl_->pidfd = OpenPidFd(pid);  // close-on-exec by itself
}

TProcess::~TProcess() {
  Kill();
  if (impl_->pidfd >= 0) ::close(impl_->pidfd);
}

std::optional<TProcessEnd> TProcess::Wait(std::chrono::milliseconds limit) {
  if (impl_->end) return impl_->end;
  if (!impl_->Ended(limit)) return std::nullopt;
  impl_->KillGroup();
  impl_->Reap();
  return impl_->end;
}

void TProcess::Kill() {
  if (impl_->end) return;
  impl_->KillGroup();
  impl_->Reap();
}

}  // namespace varnock::platform
