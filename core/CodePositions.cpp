/*
 * Converts character counts, one byte per character, into code unit indices in UTF-16 or UTF-8
 * text. Each walker remembers where it stopped, so ascending queries share a single pass, while a
 * smaller index than the walker's position starts over.
 */
#include "varnock/CodePositions.h"

#include "varnock/Windows1252.h"

namespace varnock {

std::size_t TUtf16Walker::IndexOfByte(std::size_t byteIndex) {
  if (byteIndex < byte_) byte_ = 0, unit_ = 0;
  // An index past the end stops where the text runs out.
  for (; byte_ < byteIndex && unit_ < text_.size(); ++byte_)
    unit_ += Utf16CharacterLength(text_, unit_);
  return unit_;
}

// Utf8IndexOfByte(bytes, 0) is where the first character starts, past a byte-order mark.
TUtf8Walker::TUtf8Walker(std::string_view bytes)
    : bytes_(bytes), start_(Utf8IndexOfByte(bytes, 0)), unit_(start_) {}

std::size_t TUtf8Walker::IndexOfByte(std::size_t byteIndex) {
  // Restarts at start_ rather than 0, so a byte-order mark stays skipped.
  if (byteIndex < byte_) byte_ = 0, unit_ = start_;
  for (; byte_ < byteIndex && unit_ < bytes_.size(); ++byte_)
    unit_ += Utf8CharacterLength(bytes_, unit_);
  return unit_;
}

namespace {

template <class Walker, class Text>
std::vector<std::size_t> MapAll(Text text, std::span<const std::size_t> byteIndices) {
  Walker walker(text);
  std::vector<std::size_t> indices;
  indices.reserve(byteIndices.size());
  // One walker serves the whole list, so sorted indices are cheapest; unsorted ones give the same
  // results. In UTF-8 "a€b", indices 0, 1, 2 become 0, 1, 4.
  for (const std::size_t b : byteIndices) indices.push_back(walker.IndexOfByte(b));
  return indices;
}

}  // namespace

std::vector<std::size_t> Utf16IndicesOfBytes(std::u16string_view text,
                                             std::span<const std::size_t> byteIndices) {
  return MapAll<TUtf16Walker>(text, byteIndices);
}

std::vector<std::size_t> Utf8IndicesOfBytes(std::string_view bytes,
                                            std::span<const std::size_t> byteIndices) {
  return MapAll<TUtf8Walker>(bytes, byteIndices);
}

}  // namespace varnock
