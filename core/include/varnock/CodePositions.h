#pragma once
// Maps many Windows-1252 byte indices (such as the positions TextToBaudot reports)
// back to the original UTF-16 or UTF-8 text in one forward walk, instead of one
// rescan from the start per index.

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace varnock {

// Walks a UTF-16 text forward. For non-decreasing byte indices all calls together
// cost one pass over the text; a smaller index restarts the walk from the start.
class TUtf16Walker {
 public:
  explicit TUtf16Walker(std::u16string_view text) : text_(text) {}
  // Same as Utf16IndexOfByte(text, byteIndex).
  std::size_t IndexOfByte(std::size_t byteIndex);

 private:
  std::u16string_view text_;
  std::size_t byte_ = 0;  // byte index reached
  std::size_t unit_ = 0;  // its UTF-16 index
};

// The same over UTF-8 bytes; same as Utf8IndexOfByte(bytes, byteIndex).
class TUtf8Walker {
 public:
  explicit TUtf8Walker(std::string_view bytes);
  std::size_t IndexOfByte(std::size_t byteIndex);

 private:
  std::string_view bytes_;
  std::size_t start_;     // first byte after a byte-order mark
  std::size_t byte_ = 0;  // byte index reached
  std::size_t unit_;      // its index in bytes_
};

// Element k is Utf16IndexOfByte(text, byteIndices[k]); one pass when sorted.
std::vector<std::size_t> Utf16IndicesOfBytes(std::u16string_view text,
                                             std::span<const std::size_t> byteIndices);

// Element k is Utf8IndexOfByte(bytes, byteIndices[k]); one pass when sorted.
std::vector<std::size_t> Utf8IndicesOfBytes(std::string_view bytes,
                                            std::span<const std::size_t> byteIndices);

}  // namespace varnock
