#pragma once
// A lock that one process holds on a file until it lets go or ends, however it ends (the
// system drops it with the process): for a run that must have a folder to itself.
// FileLockPosix.cpp (flock) and FileLockWindows.cpp (LockFileEx) implement it, one of them
// built for each system.

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace varnock::platform {

// A lock file that cannot be made or opened. what() is "PATH: reason".
class TFileLockError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFileLock {
 public:
  // Takes the lock on `path`, making the file when it is missing; nothing (an empty
  // pointer) when another holder has it. Throws TFileLockError.
  static std::unique_ptr<TFileLock> TryTake(const std::filesystem::path& path);
  // Lets go, and removes the file (left on Windows, where another process may have it open).
  ~TFileLock();
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;

 private:
  struct Impl;
  explicit TFileLock(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace varnock::platform
