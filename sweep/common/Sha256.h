#pragma once
// SHA-256 through Nettle: a well-kept library, in Debian and cross-buildable for
// Windows from its source package, instead of a hand-written digest.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace varnock::sweep {

class TSha256 {
 public:
  TSha256();
  ~TSha256();
  TSha256(const TSha256&) = delete;
  TSha256& operator=(const TSha256&) = delete;

  void Update(const void* data, std::size_t size);
  // The digest in lower-case hex; the object starts again afterwards.
  std::string HexDigest();

 private:
  struct TState;
  std::unique_ptr<TState> state_;
};

// Digest of a byte string, in lower-case hex.
std::string Sha256Hex(std::string_view bytes);

// A digest in hex as someone wrote it, in lower case as Sha256Hex gives it: the same digest
// in upper case compares equal.
inline std::string LowerCaseHex(std::string hex) {
  for (char& c : hex)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return hex;
}

}  // namespace varnock::sweep
