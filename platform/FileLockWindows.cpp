#include "platform/FileLock.h"

#include <windows.h>

#include <string>
#include <system_error>

#include "platform/Platform.h"

namespace varnock::platform {

// LockFileEx on the file's first byte: the system drops it when the handle is closed or
// the process ends.
struct TFileLock::Impl {
  HANDLE file = INVALID_HANDLE_VALUE;
};

namespace {

TFileLockError Failure(const std::filesystem::path& path, DWORD error) {
  return TFileLockError(Utf8FromPath(path) + ": " + std::system_category().message(static_cast<int>(error)));
}

}  // namespace

std::unique_ptr<TFileLock> TFileLock::TryTake(const std::filesystem::path& path) {
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    // Open without sharing by someone: held all the same.
    if (error == ERROR_SHARING_VIOLATION) return nullptr;
    throw Failure(path, error);
  }
  OVERLAPPED at{};
  if (!::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (error == ERROR_LOCK_VIOLATION) return nullptr;
    throw Failure(path, error);
  }
  auto impl = std::make_unique<Impl>();
  impl->file = file;
  return std::unique_ptr<TFileLock>(new TFileLock(std::move(impl)));
}

TFileLock::TFileLock(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TFileLock::~TFileLock() {
  OVERLAPPED at{};
  ::UnlockFileEx(impl_->file, 0, 1, 0, &at);
  ::CloseHandle(impl_->file);
}

}  // namespace varnock::platform
