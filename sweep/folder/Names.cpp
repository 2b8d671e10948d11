#include "folder/Names.h"

#include <algorithm>
#include <array>

#include "platform/Platform.h"

namespace varnock::sweep {
namespace {

constexpr std::string_view kForbidden = "/\\:*?\"<>|";

// CON, NUL, COM1 and the like name devices on Windows, with any extension.
bool IsWindowsDeviceName(std::string_view name) {
  const std::string stem = platform::LowerAscii(name.substr(0, name.find('.')));
  static constexpr std::array<std::string_view, 4> kPlain = {"con", "prn", "aux", "nul"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  return stem.size() == 4 && (stem.starts_with("com") || stem.starts_with("lpt")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

bool Kept(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-' || c == '_';
}

}  // namespace

std::optional<std::string> NameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.size() > kMaxNameBytes) return "is longer than " + std::to_string(kMaxNameBytes) + " bytes";
  // Covers "." and ".." as well as hidden names.
  if (name.front() == '.') return "starts with '.'";
  if (name.front() == '-') return "starts with '-'";
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) return "holds a control character";
    if (kForbidden.find(c) != std::string_view::npos) return std::string("holds '") + c + "'";
  }
  // Windows drops them from the end of a name, so two names would meet in one file.
  if (name.back() == ' ' || name.back() == '.') return "ends with a space or '.'";
  if (IsWindowsDeviceName(name)) return "is a device name on Windows";
  return std::nullopt;
}

std::string SafeName(std::string_view wanted, std::size_t maxBytes) {
  maxBytes = std::clamp<std::size_t>(maxBytes, 1, kMaxNameBytes);
  std::string name(wanted);
  for (char& c : name)
    if (!Kept(c)) c = '-';
  if (name.empty()) name = "_";
  if (name.size() > maxBytes) name.resize(maxBytes);
  if (IsWindowsDeviceName(name)) {
    name.insert(name.begin(), '_');
    if (name.size() > maxBytes) name.resize(maxBytes);
  }
  // What is left to mend cannot make a device name: those start with a letter and end
  // their stem before any '.'.
  if (name.front() == '.' || name.front() == '-') name.front() = '_';
  if (name.back() == '.') name.back() = '_';
  return name;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return platform::LowerAscii(a) == platform::LowerAscii(b);
}

}  // namespace varnock::sweep
