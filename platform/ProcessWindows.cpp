// TProcess on Windows: CreateProcessW of cmd.exe, started suspended and put into a job object
// before it runs a single instruction, so that terminating the job reaches everything the
// command starts; the job is closed with JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE, so even a runner
// that dies leaves no decoder behind.
#include "platform/Process.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Platform.h"

namespace varnock::platform {
namespace {

std::string Describe(DWORD code) {
  char* text = nullptr;
  const DWORD length = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = length ? std::string(text, length) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.'))
    message.pop_back();
  return message;
}

[[noreturn]] void Fail(const std::string& what, DWORD code = GetLastError()) {
  throw TProcessError(what + ": " + Describe(code));
}

std::wstring Widen(const std::string& utf8) {
  if (utf8.empty()) return {};
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) throw TProcessError("the command is not valid UTF-8");
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return wide;
}

class Handle {
 public:
  explicit Handle(HANDLE h = nullptr) : h_(h == INVALID_HANDLE_VALUE ? nullptr : h) {}
  ~Handle() {
    if (h_) CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return h_; }
  HANDLE release() { return std::exchange(h_, nullptr); }

 private:
  HANDLE h_;
};

// Inheritable, so the child can have it; the handle list below keeps it from children
// that other workers start at the same moment. Sharing for delete lets the runner rename
// an output while a killed child is still letting go of it.
HANDLE OpenInheritable(const std::filesystem::path& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE h = CreateFileW(path.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                         write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) Fail(platform::Utf8FromPath(path));
  return h;
}

// The system's own cmd.exe, not whatever the environment or the search path would find.
std::wstring ShellPath() {
  wchar_t dir[MAX_PATH];
  const UINT length = GetSystemDirectoryW(dir, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) Fail("GetSystemDirectoryW");
  return std::wstring(dir, length) + L"\\cmd.exe";
}

class AttributeList {
 public:
  explicit AttributeList(std::vector<HANDLE>& handles) {
    SIZE_T size = 0;
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    buffer_.resize(size);
    list_ = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(buffer_.data());
    if (!InitializeProcThreadAttributeList(list_, 1, 0, &size))
      Fail("InitializeProcThreadAttributeList");
    if (!UpdateProcThreadAttribute(list_, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, handles.data(),
                                   handles.size() * sizeof(HANDLE), nullptr, nullptr)) {
      const DWORD code = GetLastError();
      DeleteProcThreadAttributeList(list_);
      Fail("UpdateProcThreadAttribute", code);
    }
  }
  ~AttributeList() { DeleteProcThreadAttributeList(list_); }
  AttributeList(const AttributeList&) = delete;
  AttributeList& operator=(const AttributeList&) = delete;
  LPPROC_THREAD_ATTRIBUTE_LIST get() const { return list_; }

 private:
  std::vector<char> buffer_;
  LPPROC_THREAD_ATTRIBUTE_LIST list_ = nullptr;
};

}  // namespace

struct TProcess::Impl {
  HANDLE job = nullptr;
  HANDLE process = nullptr;
  std::optional<TProcessEnd> end;

  Impl() = default;
  ~Impl() {
    if (process) CloseHandle(process);
    if (job) CloseHandle(job);  // kills whatever is left in it
  }
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  // Terminates what is left in the job and waits until it is empty (bounded: a process
  // stuck in the kernel must not hang the run).
  void EmptyJob() {
    TerminateJobObject(job, 1);
    for (int i = 0; i < 500; ++i) {
      JOBOBJECT_BASIC_ACCOUNTING_INFORMATION info{};
      if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &info,
                                     sizeof info, nullptr) ||
          info.ActiveProcesses == 0)
        return;
      Sleep(10);
    }
  }

  void Finish() {
    DWORD code = 0;
    GetExitCodeProcess(process, &code);
    end = TProcessEnd{static_cast<int>(code), 0};
  }
};

TProcess::TProcess(const std::string& command, const TProcessFiles& files)
    : impl_(std::make_unique<Impl>()) {
  const std::wstring commandLine = Widen(command);

  Handle job(CreateJobObjectW(nullptr, nullptr));
  if (!job.get()) Fail("CreateJobObjectW");
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                               sizeof limits))
    Fail("SetInformationJobObject");

  const Handle in(OpenInheritable(files.stdinFile ? *files.stdinFile : L"NUL", false));
  const Handle out(OpenInheritable(files.stdoutFile.empty() ? L"NUL" : files.stdoutFile, true));
  const Handle err(OpenInheritable(files.stderrFile.empty() ? L"NUL" : files.stderrFile, true));
  std::vector<HANDLE> inherited{in.get(), out.get(), err.get()};
  AttributeList attributes(inherited);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = in.get();
  startup.StartupInfo.hStdOutput = out.get();
  startup.StartupInfo.hStdError = err.get();
  startup.lpAttributeList = attributes.get();

  // /d: no AutoRun commands from the registry; /v:off: no !VAR! expansion, so a '!' in a
  // recording's path stays a '!'; /s /c "...": cmd takes off the outer quotes and runs the
  // rest as it is.
  const std::wstring shell = ShellPath();
  std::wstring line = L"\"" + shell + L"\" /d /v:off /s /c \"" + commandLine + L"\"";
  PROCESS_INFORMATION info{};
  // Suspended until it is in the job, so nothing it starts can escape. A new process group
  // keeps Ctrl-C at the console away from it: the runner stops it, and cleans up.
  const DWORD flags = CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT |
                      CREATE_UNICODE_ENVIRONMENT | CREATE_NEW_PROCESS_GROUP;
  if (!CreateProcessW(shell.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr, nullptr,
                      &startup.StartupInfo, &info))
    Fail("cmd.exe");
  Handle thread(info.hThread);
  Handle process(info.hProcess);
  if (!AssignProcessToJobObject(job.get(), process.get())) {
    const DWORD code = GetLastError();
    TerminateProcess(process.get(), 1);
    WaitForSingleObject(process.get(), INFINITE);
    Fail("AssignProcessToJobObject", code);
  }
  ResumeThread(thread.get());
  impl_->job = job.release();
  impl_->process = process.release();
}

TProcess::~TProcess() { Kill(); }

long TProcess::id() const { return static_cast<long>(GetProcessId(impl_->process)); }

std::optional<TProcessEnd> TProcess::Wait(std::chrono::milliseconds limit) {
  if (impl_->end) return impl_->end;
  const DWORD ms = static_cast<DWORD>(std::clamp<long long>(limit.count(), 0, 0x7fffffff));
  if (WaitForSingleObject(impl_->process, ms) != WAIT_OBJECT_0) return std::nullopt;
  impl_->EmptyJob();
  impl_->Finish();
  return impl_->end;
}

void TProcess::Kill() {
  if (impl_->end) return;
  impl_->EmptyJob();
  WaitForSingleObject(impl_->process, INFINITE);
  impl_->Finish();
}

// A console program has no gentler ending that reaches a whole job.
TProcessEnd TProcess::Stop(std::chrono::milliseconds) {
  Kill();
  return *impl_->end;
}

}  // namespace varnock::platform
