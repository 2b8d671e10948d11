/*
 * Computes SHA-256 with nettle, whose context stays hidden in TState: Update feeds it piece by
 * piece, and HexDigest ends the message as 64 lower-case hex digits.
 */
#include "common/Sha256.h"

#include <nettle/sha2.h>

namespace varnock::sweep {

struct TSha256::TState {
  sha256_ctx context;
};

TSha256::TSha256() : state_(std::make_unique<TState>()) { sha256_init(&state_->context); }

// Defaulted here, where TState is complete, because the unique_ptr must be able to delete it.
TSha256::~TSha256() = default;

void TSha256::Update(const void* data, std::size_t size) {
  sha256_update(&state_->context, size, static_cast<const std::uint8_t*>(data));
}

std::string TSha256::HexDigest() {
  std::uint8_t digest[SHA256_DIGEST_SIZE];
  sha256_digest(&state_->context, sizeof digest, digest);  // also starts again
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  for (const std::uint8_t byte : digest) {
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  TSha256 sha;
  sha.Update(bytes.data(), bytes.size());
  return sha.HexDigest();
}

}  // namespace varnock::sweep
