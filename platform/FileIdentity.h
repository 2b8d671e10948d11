#pragma once
// Which file a name reaches, whatever path, link or redirection leads there, and whether
// it can be read or written more than once: a regular file can, a pipe, a FIFO, a device
// or a socket hands out its bytes once (or endlessly) and takes no file in its place.

#include <cstdint>
#include <filesystem>
#include <optional>

namespace varnock::platform {

enum class TFileKind {
  Regular,
  Directory,
  Stream,  // a pipe, FIFO, character or block device, socket: read or written as it comes
};

struct TFileIdentity {
  std::uint64_t device = 0;  // the device and inode (a volume and file index on Windows)
  std::uint64_t file = 0;
  TFileKind kind = TFileKind::Regular;

  bool operator==(const TFileIdentity& other) const {
    return device == other.device && file == other.file;
  }
};

// The file `path` reaches (through links), or nothing when it does not exist or cannot
// be looked at. Never opens it: asking about a FIFO does not wait for a writer.
std::optional<TFileIdentity> IdentityOf(const std::filesystem::path& path);

// The file standard input reads from, or nothing when there is none.
std::optional<TFileIdentity> IdentityOfStandardInput();

// What `path` reaches (through links), also where it has no identity to give (NUL or CON
// on Windows: devices), or nothing when it does not exist or cannot be looked at.
std::optional<TFileKind> KindOf(const std::filesystem::path& path);

}  // namespace varnock::platform
