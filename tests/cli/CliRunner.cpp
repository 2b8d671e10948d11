/*
 * Starts a command-line program as a child process in a temporary folder, waits for it and returns
 * its exit status, ending signal and captured output. The public run methods choose the input,
 * environment, output target or limits and hand over to Spawn, which sets these up, starts the
 * child and then undoes its changes to the test process. Limits and signal handlers belong to the
 * whole process and the stream files have fixed names, so two runs must not overlap.
 */
#include "CliRunner.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

extern char** environ;

namespace varnock::cli::test {
namespace {

// The equals sign makes LANG and LANGUAGE match as whole names, while LC_ matches as a prefix and
// so covers the whole family.
bool IsLocaleVariable(std::string_view entry) {
  return entry.starts_with("LC_") || entry.starts_with("LANG=") || entry.starts_with("LANGUAGE=");
}

// Inherited entries are dropped if they concern the locale or if `vars` names them, so no name
// appears twice. An empty value stays in `vars` to block the inherited entry but is not written
// out, which unsets it: {LC_ALL: "", LANG: "de"} yields LANG=de and no LC_ALL.
std::vector<std::string> Environment(const std::map<std::string, std::string>& overrides) {
  std::map<std::string, std::string> vars = {{"LC_ALL", "C"}};
  for (const auto& [name, value] : overrides) vars[name] = value;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e)
    if (!IsLocaleVariable(*e) && !vars.contains(std::string(*e).substr(0, std::string(*e).find('='))))
      env.emplace_back(*e);
  for (const auto& [name, value] : vars)
    if (!value.empty()) env.push_back(name + "=" + value);
  return env;
}

// Takes an error number, as the posix_spawn family returns it; callers that rely on errno convert
// first.
void Check(int rc, const char* what) {
  if (rc != 0) throw std::system_error(rc, std::generic_category(), what);
}

}  // namespace

Scratch::Scratch() {
  std::string pattern = (std::filesystem::temp_directory_path() / "varnock-cli-XXXXXX").string();
  // mkdtemp replaces the X's in place, so it needs a writable buffer, and `pattern` holds the real
  // name afterwards.
  if (!mkdtemp(pattern.data())) throw std::system_error(errno, std::generic_category(), "mkdtemp");
  path_ = pattern;
}

Scratch::~Scratch() {
  // The error_code overload reports failure without a filesystem_error, which must not leave a
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path Scratch::Write(const std::string& name, std::string_view bytes) const {
  const std::filesystem::path file = path_ / name;
  // The temporary stream is closed at the end of this statement, so the bytes are handed over
  // before a child opens the file.
  std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return file;
}

CliResult Scratch::Run(const std::vector<std::string>& args, std::string_view stdinBytes,
                       const std::map<std::string, std::string>& env, Stdout stdoutTo) const {
  Write(".stdin", stdinBytes);
  return Spawn(args, ".stdin", env, stdoutTo);
}

CliResult Scratch::RunWithInputFile(const std::vector<std::string>& args,
                                    const std::string& inputFile) const {
  return Spawn(args, inputFile, {}, Stdout::File);
}

CliResult Scratch::RunWithStdinPipe(const std::vector<std::string>& args,
                                    std::string_view stdinBytes) const {
  // Spawn writes all input before it returns, so a pointer to this local copy is enough. The empty
  // input name is not opened when a pipe is given.
  const std::string bytes(stdinBytes);
  return Spawn(args, "", {}, Stdout::File, -1, false, -1, &bytes);
}

CliResult Scratch::RunWithFileSizeLimit(const std::vector<std::string>& args, long bytes,
                                        bool ignoreSignal) const {
  Write(".stdin", "");
  // The limit also covers .stdout and .stderr, which are ordinary files here.
  return Spawn(args, ".stdin", {}, Stdout::File, bytes, ignoreSignal);
}

CliResult Scratch::RunWithMemoryLimit(const std::vector<std::string>& args, long bytes) const {
  Write(".stdin", "");
  return Spawn(args, ".stdin", {}, Stdout::File, -1, false, bytes);
}

CliResult Scratch::Spawn(const std::vector<std::string>& args, const std::string& inputFile,
                         const std::map<std::string, std::string>& env, Stdout stdoutTo,
                         long fileSizeLimit, bool ignoreFileSizeSignal, long memoryLimit,
                         const std::string* stdinPipe) const {
  // Plain files for the streams: no pipes to drain, so no deadlock on big output.
  const auto in = path_ / inputFile;
  const auto out = path_ / ".stdout";
  const auto err = path_ / ".stderr";
  std::filesystem::remove(out);

  std::vector<std::string> argStrings = {VARNOCK_CLI_PATH};
  argStrings.insert(argStrings.end(), args.begin(), args.end());
  // The pointers refer into argStrings, so they are taken once it has stopped growing: a
  // reallocation would move the strings.
  std::vector<char*> argv;
  for (std::string& a : argStrings) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStrings = Environment(env);
  std::vector<char*> envp;
  for (std::string& e : envStrings) envp.push_back(e.data());
  envp.push_back(nullptr);

  int pipeFds[2] = {-1, -1}, inFds[2] = {-1, -1};
  if (stdoutTo == Stdout::ClosedPipe) Check(pipe(pipeFds) == 0 ? 0 : errno, "pipe");
  // Close-on-exec keeps the write end out of the child, which would otherwise hold its own input
  // open and never see end of file. The copy made by dup2 on descriptor 0 stays open.
  if (stdinPipe) Check(pipe2(inFds, O_CLOEXEC) == 0 ? 0 : errno, "pipe");
  posix_spawn_file_actions_t actions;
  Check(posix_spawn_file_actions_init(&actions), "posix_spawn_file_actions_init");
  posix_spawn_file_actions_addchdir_np(&actions, path_.c_str());
  if (stdinPipe)
    posix_spawn_file_actions_adddup2(&actions, inFds[0], 0);
  else
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
  switch (stdoutTo) {
    case Stdout::File:
      posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      break;
    case Stdout::Full:
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/full", O_WRONLY, 0);
      break;
    case Stdout::Closed:
      // Descriptor 1 is then free, so a file the tool opens later may be given that number.
      posix_spawn_file_actions_addclose(&actions, 1);
      break;
    case Stdout::ClosedPipe:
      posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
      posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
      posix_spawn_file_actions_addclose(&actions, pipeFds[1]);
      break;
  }
  posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // A parent that ignores SIGPIPE (as many do) hands that on to the child.
  using Handler = void (*)(int);
  const Handler before = stdoutTo == Stdout::ClosedPipe ? std::signal(SIGPIPE, SIG_IGN) : nullptr;
  if (stdoutTo == Stdout::ClosedPipe) close(pipeFds[0]);  // the reader is gone before it starts
  // Limits and ignored signals are inherited: set them around the spawn only.
  rlimit fileSize{}, memory{};
  getrlimit(RLIMIT_FSIZE, &fileSize);
  getrlimit(RLIMIT_AS, &memory);
  if (memoryLimit >= 0) {
    // Only the soft limit is lowered, since an unprivileged process could not raise the hard one
    // again. Until it is restored the limit binds the test process too, so the argument lists are
    // built before.
    rlimit limited = memory;
    limited.rlim_cur = static_cast<rlim_t>(memoryLimit);
    setrlimit(RLIMIT_AS, &limited);
  }
  const Handler xfsz = ignoreFileSizeSignal ? std::signal(SIGXFSZ, SIG_IGN) : nullptr;
  if (fileSizeLimit >= 0) {
    rlimit limited = fileSize;
    limited.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  pid_t pid = 0;
  // A failure is kept in `rc` and thrown further down, after limits, signals and descriptors are
  // restored.
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  if (fileSizeLimit >= 0) setrlimit(RLIMIT_FSIZE, &fileSize);
  if (memoryLimit >= 0) setrlimit(RLIMIT_AS, &memory);
  if (ignoreFileSizeSignal) std::signal(SIGXFSZ, xfsz);
  if (stdoutTo == Stdout::ClosedPipe) {
    std::signal(SIGPIPE, before);
    close(pipeFds[1]);
  }
  posix_spawn_file_actions_destroy(&actions);
  if (stdinPipe) {
    // With a read end still open here, writing to a child that has exited would block on a full
    // pipe instead of failing.
    close(inFds[0]);
    // What the tool does not read is dropped: a write to a pipe it closed fails (EPIPE,
    // SIGPIPE ignored meanwhile) instead of ending the test.
    const Handler pipeSignal = std::signal(SIGPIPE, SIG_IGN);
    for (std::size_t done = 0; rc == 0 && done < stdinPipe->size();) {
      const ssize_t n = write(inFds[1], stdinPipe->data() + done, stdinPipe->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    // Closing the last write end gives the child its end of file; waiting for it before this could
    // hang.
    close(inFds[1]);
    std::signal(SIGPIPE, pipeSignal);
  }
  Check(rc, "posix_spawn " VARNOCK_CLI_PATH);

  int wstatus = 0;
  while (waitpid(pid, &wstatus, 0) < 0)
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "waitpid");
  CliResult result;
  result.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  result.signal = WIFSIGNALED(wstatus) ? WTERMSIG(wstatus) : 0;
  // For the other targets there is no file to read, and `out` stays empty.
  if (stdoutTo == Stdout::File) result.out = ReadFile(out);
  result.err = ReadFile(err);
  return result;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A final line end adds no extra line: "a\nb\n" gives two lines, "" gives none.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  // A missing file and an empty one both give "", as neither supplies a character.
  s << in.rdbuf();
  return s.str();
}

}  // namespace varnock::cli::test
