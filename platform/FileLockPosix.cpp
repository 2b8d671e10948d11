#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/Platform.h"

namespace varnock::platform {

// flock, not fcntl: it belongs to the open file, so two holders in one process exclude
// each other too, and it ends when the descriptor is closed or the process dies.
struct TFileLock::Impl {
  std::filesystem::path path;
  int fd = -1;
};

namespace {

TFileLockError Failure(const std::filesystem::path& path, int error) {
  return TFileLockError(Utf8FromPath(path) + ": " + std::strerror(error));
}

}  // namespace

std::unique_ptr<TFileLock> TFileLock::TryTake(const std::filesystem::path& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) throw Failure(path, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      ::close(fd);
      if (error == EWOULDBLOCK) return nullptr;
      throw Failure(path, error);
    }
    // The holder before may have removed the file between our open and our lock: then
    // this lock is on a file no one else will find, and the name is taken again.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
        held.st_ino == named.st_ino) {
      auto impl = std::make_unique<Impl>();
      impl->path = path;
      impl->fd = fd;
      return std::unique_ptr<TFileLock>(new TFileLock(std::move(impl)));
    }
    ::close(fd);
  }
}

TFileLock::TFileLock(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

TFileLock::~TFileLock() {
  // Removed while still held, so that no one takes a lock on the file being removed.
  ::unlink(impl_->path.c_str());
  ::close(impl_->fd);
}

}  // namespace varnock::platform
