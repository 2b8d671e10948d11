/*
 * Asks the system which file a path or standard input reaches, and whether that is a regular file,
 * a folder or a stream. Each system has one converter from its own file information to a
 * TFileIdentity, shared by the path and standard input queries. On Windows a path must first
 * become a handle, which is closed again before returning; elsewhere stat answers directly. A
 * failure gives an empty optional, without the reason.
 */
#include "platform/FileIdentity.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace varnock::platform {
namespace {

#ifdef _WIN32
std::optional<TFileIdentity> IdentityOfHandle(HANDLE handle) {
  // GetStdHandle gives the invalid value when it fails and null when the process has no such
  // handle.
  if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return std::nullopt;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(handle, &info)) return std::nullopt;  // a console, NUL, a pipe
  TFileIdentity id;
  id.device = info.dwVolumeSerialNumber;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 2 give 4294967298.
  id.file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  id.kind = GetFileType(handle) != FILE_TYPE_DISK                ? TFileKind::Stream
            : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? TFileKind::Directory
                                                                 : TFileKind::Regular;
  return id;
}

// A handle for asking about `path`: attributes only, through links, and a folder too
// (backup semantics).
HANDLE OpenForAttributes(const std::filesystem::path& path) {
  // All three kinds of sharing are allowed, so that this open gets along with programs already
  // using the file. The caller closes the handle.
  return CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}
#else
std::optional<TFileIdentity> IdentityOfStat(const struct stat& st) {
  TFileIdentity id;
  id.device = static_cast<std::uint64_t>(st.st_dev);
  id.file = static_cast<std::uint64_t>(st.st_ino);
  id.kind = S_ISREG(st.st_mode) ? TFileKind::Regular : S_ISDIR(st.st_mode) ? TFileKind::Directory : TFileKind::Stream;
  return id;
}
#endif

}  // namespace

std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& path) {
#ifdef _WIN32
  const HANDLE handle = OpenForAttributes(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  const std::optional<TFileIdentity> id = IdentityOfHandle(handle);
  CloseHandle(handle);
  return id;
#else
  struct stat st {};
  // stat follows links, so a link and its target get the same device and inode.
  if (stat(path.c_str(), &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
#endif
}

std::optional<TFileKind> KindOf(const std::filesystem::path& path) {
#ifdef _WIN32
  const HANDLE handle = OpenForAttributes(path);
  if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
  std::optional<TFileKind> kind = TFileKind::Stream;  // a console, NUL, a pipe
  // The handle's type is asked first, because devices may have no file information to give; only
  // for a disk file does a failed query mean no answer.
  if (GetFileType(handle) == FILE_TYPE_DISK) {
    BY_HANDLE_FILE_INFORMATION info{};
    kind = !GetFileInformationByHandle(handle, &info)               ? std::nullopt
           : (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? std::optional(TFileKind::Directory)
                                                                    : std::optional(TFileKind::Regular);
  }
  CloseHandle(handle);
  return kind;
#else
  const std::optional<TFileIdentity> id = IdentityOf(path);
  return id ? std::optional(id->kind) : std::nullopt;
#endif
}

std::optional<TFileIdentity> IdentityOfStandardInput() {
#ifdef _WIN32
  return IdentityOfHandle(GetStdHandle(STD_INPUT_HANDLE));
#else
  struct stat st {};
  // Works on the open descriptor, so a redirected input is recognised without knowing its name.
  if (fstat(0, &st) != 0) return std::nullopt;
  return IdentityOfStat(st);
#endif
}

}  // namespace varnock::platform
