// The Windows side of the run step, checked under Wine (see check.sh): cmd.exe with its
// input and outputs in files, exit statuses, the quoted recording path, a kill that reaches
// the grandchildren through the job object, and a whole run of RunDecoders. The program is
// its own fake decoder: started with a "child-..." word it plays one.

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "platform/Platform.h"
#include "platform/Process.h"
#include "run/RunDecoders.h"
#include "run/ShellCommand.h"

namespace fs = std::filesystem;
using namespace varnock::sweep::run;
using varnock::platform::TProcess;
using varnock::platform::TProcessError;
using varnock::platform::TProcessFiles;
using namespace std::chrono_literals;

namespace {

// Check counts a failure here and lets the run go on; main turns the two counts into the last line
// and the exit status.
int gPassed = 0;
int gFailed = 0;

void Check(bool ok, const std::string& what) {
  (ok ? gPassed : gFailed)++;
  // std::endl flushes, so the results so far are already out if a later check hangs or crashes.
  std::cout << (ok ? "ok      " : "FAILED  ") << what << std::endl;
}

// Binary mode keeps CR LF as written, which the comparisons with "\r\n" need. A file that can't be
// opened gives an empty string; ReadPid relies on that while it waits.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Makes the parent folders too: the first call in CheckProcess is what creates the folder that the
// out, err and pid files go into.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The quotes keep a program path with spaces one word in the command lines built from it.
std::string Self() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  return "\"" + varnock::platform::Utf8FromPath(path) + "\"";
}

// Starts this program again as a grandchild that sleeps; returns its process id.
DWORD StartSleeper() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  // CreateProcessW may write into the command line it is given, so the line is a string of its own
  // and not a literal.
  std::wstring line = L"\"" + std::wstring(path) + L"\" child-sleep";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  if (!CreateProcessW(path, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info))
    return 0;
  // Closing the handles does not end the process; the grandchild sleeps on and only its id is
  // handed back.
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return info.dwProcessId;
}

// An id that can't be opened counts as gone. Otherwise the process gets up to 10 seconds to end,
// as the end may come shortly after the kill.
bool IsGone(DWORD pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return true;
  const bool gone = WaitForSingleObject(h, 10000) == WAIT_OBJECT_0;
  CloseHandle(h);
  return gone;
}

bool IsRunning(DWORD pid) {
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
  if (!h) return false;
  // A limit of 0 only looks: a timeout means that the process has not ended.
  const bool running = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return running;
}

// Polls for about 10 seconds (1000 times 10 ms), since the file may not exist yet or still be
// empty. 0 means that no id came, so callers test for it before they use the id.
DWORD ReadPid(const fs::path& path) {
  for (int i = 0; i < 1000; ++i) {
    std::istringstream in(ReadFile(path));
    DWORD pid = 0;
    if (in >> pid && pid) return pid;
    Sleep(10);
  }
  return 0;
}

// 99 stands for an unknown word or a missing argument; it differs from the statuses the checks
// expect (0, 3 and 5).
int Child(int argc, char** argv) {
  const std::string mode = argv[1];
  if (mode == "child-copy") {
    std::cout << std::cin.rdbuf();
    std::cerr << "to-stderr";
    return 0;
  }
  if (mode == "child-exit" && argc > 2) return std::atoi(argv[2]);
  if (mode == "child-args") {
    // The bar after each argument shows where it ended: a path split at a space would come out
    // with more than one bar.
    for (int i = 2; i < argc; ++i) std::cout << argv[i] << '|';
    return 0;
  }
  if (mode == "child-sleep") {
    Sleep(300000);
    return 0;
  }
  if ((mode == "child-tree" || mode == "child-spawn-exit") && argc > 2) {
    const DWORD pid = StartSleeper();
    // The temporary stream is closed at the end of this statement, so the id is in the file before
    // the long sleep starts.
    std::ofstream(argv[2]) << pid << '\n';
    if (mode == "child-tree") Sleep(300000);
    return 0;
  }
  return 99;
}

// The checks in one folder share out and err, so a check has to read its output before the next
// process starts.
TProcessFiles Files(const fs::path& dir, std::optional<fs::path> in = std::nullopt) {
  return {std::move(in), dir / "out", dir / "err"};
}

void CheckProcess(const fs::path& dir) {
  WriteFile(dir / "in", "RYRYRY\r\n");
  {
    TProcess p(Self() + " child-copy", Files(dir, dir / "in"));
    const auto end = p.Wait(60s);
    Check(end && end->exitStatus == 0, "copy: exit status 0");
    Check(ReadFile(dir / "out") == "RYRYRY\r\n", "copy: standard input from a file");
    Check(ReadFile(dir / "err") == "to-stderr", "copy: standard error to its own file");
  }
  {
    TProcess p(Self() + " child-copy", Files(dir));
    const auto end = p.Wait(60s);
    Check(end && ReadFile(dir / "out").empty(), "no input file: empty standard input (NUL)");
  }
  // One status comes from a program, the other from a command built into cmd.exe, which works only
  // if a shell runs the line.
  for (const auto& [command, status] :
       {std::pair<std::string, int>{Self() + " child-exit 3", 3}, {"exit /b 5", 5}}) {
    TProcess p(command, Files(dir));
    const auto end = p.Wait(60s);
    Check(end && end->exitStatus == status && end->signal == 0,
          "exit status " + std::to_string(status) + " from: " + command);
  }

  // A path with what cmd.exe would otherwise read as syntax; the child gets it as one word.
  const std::string path = "Z:\\wine check\\a b & echo INJECTED ^ ! (c) 'd' ;e,f=g.wav";
  {
    const auto quoted = QuoteForShell(path, TShellKind::Windows);
    TProcess p(ExpandCommand(Self() + " child-args {wav}", *quoted), Files(dir));
    const auto end = p.Wait(60s);
    // Unquoted, the & would end the command and run the echo. Equality with the path and a single
    // bar rules out both a split and an extra INJECTED line.
    Check(end && end->exitStatus == 0 && ReadFile(dir / "out") == path + "|",
          "quoted path arrives as one argument: " + ReadFile(dir / "out"));
  }

  {
    TProcess p(Self() + " child-tree \"" + varnock::platform::Utf8FromPath(dir / "tree.pid") + "\"", Files(dir));
    Check(!p.Wait(300ms), "a running command: Wait with a limit gives nothing");
    // The id has to be read before Kill, while the child that writes it still lives.
    const DWORD grandchild = ReadPid(dir / "tree.pid");
    Check(grandchild != 0 && IsRunning(grandchild), "the grandchild runs");
    p.Kill();
    Check(grandchild != 0 && IsGone(grandchild), "Kill ends the grandchild too (job object)");
  }
  {
    TProcess p(Self() + " child-spawn-exit \"" + varnock::platform::Utf8FromPath(dir / "left.pid") + "\"", Files(dir));
    const auto end = p.Wait(60s);
    // The sleeper would run for 300 seconds and IsGone waits 10, so it passes only if something
    // ended the sleeper early.
    const DWORD grandchild = ReadPid(dir / "left.pid");
    Check(end && end->exitStatus == 0 && grandchild != 0 && IsGone(grandchild),
          "what a command leaves running is ended when it exits");
  }
  try {
    TProcess p("exit /b 0", {std::nullopt, dir / "missing" / "out", dir / "err"});
    Check(false, "an output in a missing folder is refused");
  } catch (const TProcessError& e) {
    // The message has to hold the folder's name, so that a user can tell which output could not be
    // opened.
    Check(std::string(e.what()).find("missing") != std::string::npos,
          std::string("an output in a missing folder is refused: ") + e.what());
  }
}

void CheckRun(const fs::path& dir) {
  const fs::path sweep = dir / "a sweep (1) & co";
  WriteFile(sweep / "wav" / "r 1.wav", "audio one");
  WriteFile(sweep / "wav" / "r2 & more.wav", "audio two");
  WriteFile(sweep / "manifest.json",
            R"({"format": "varnock-sweep-manifest", "version": 1, "recordings": [
                 {"id": "r1", "file": "wav/r 1.wav", "text": "texts/r1.txt"},
                 {"id": "r2", "file": "wav/r2 & more.wav", "text": "texts/r2.txt"}]})");
  TRunOptions options;
  options.dir = sweep;
  // The three commands differ in how they get the recording: the first reads standard input, the
  // second is given the path, the third fails without reading anything.
  options.decoders = {{"stdin", Self() + " child-copy"}, {"type", "type {wav}"},
                      {"fails", "exit /b 7"}};
  options.jobs = 2;
  std::ostringstream err;
  Check(RunDecoders(options, err) == 3, "a run with a failing decoder: status 3");
  Check(ReadFile(sweep / "stdin" / "r1.txt") == "audio one", "run: recording on standard input");
  Check(ReadFile(sweep / "type" / "r2.txt") == "audio two", "run: {wav} through cmd.exe");
  Check(ReadFile(sweep / "fails" / "r1.json").find("\"exitStatus\": 7") != std::string::npos,
        "run: the failure is recorded");
  // A retry moves new outputs over the old ones.
  options.retryFailed = true;
  // Only the failing command changes. The echo of cmd.exe ends its line with CR LF, hence
  // "fixed\r\n" below.
  options.decoders[2].command = "echo fixed";
  Check(RunDecoders(options, err) == 0, "a retry succeeds: status 0");
  Check(ReadFile(sweep / "fails" / "r2.txt") == "fixed\r\n", "retry: printout in place");
  Check(ReadFile(sweep / "fails" / "r2.json").find("\"ok\": true") != std::string::npos,
        "retry: the record is replaced");
  std::cout << err.str();
}

}  // namespace

int main(int argc, char** argv) {
  // Any argument means that this process was started as a child; the checks run only without one.
  if (argc > 1) return Child(argc, argv);
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const fs::path dir = fs::path(temp) / ("varnock-sweep-run-check-" +
                                         std::to_string(GetCurrentProcessId()));
  fs::create_directories(dir);
  CheckProcess(dir / "process");
  CheckRun(dir / "run");
  // With an error code, remove_all does not throw, so a folder that can't be removed leaves the
  // result as it is.
  std::error_code ec;
  fs::remove_all(dir, ec);
  std::cout << gPassed << " passed, " << gFailed << " failed" << std::endl;
  return gFailed == 0 ? 0 : 1;
}
