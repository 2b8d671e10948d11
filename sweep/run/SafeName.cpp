#include "SafeName.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace varnock::sweep::run {
namespace {

constexpr size_t kMaxNameBytes = 100;
constexpr std::string_view kForbidden = "/\\:*?\"<>|";

// CON, NUL, COM1 and the like name devices on Windows, with any extension.
bool IsWindowsDeviceName(std::string_view name) {
  std::string stem(name.substr(0, name.find('.')));
  std::transform(stem.begin(), stem.end(), stem.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  static constexpr std::array<std::string_view, 4> kPlain = {"CON", "PRN", "AUX", "NUL"};
  if (std::find(kPlain.begin(), kPlain.end(), stem) != kPlain.end()) return true;
  return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) &&
         stem[3] >= '1' && stem[3] <= '9';
}

}  // namespace

std::optional<std::string> NameProblem(std::string_view name) {
  if (name.empty()) return "is empty";
  if (name.size() > kMaxNameBytes)
    return "is longer than " + std::to_string(kMaxNameBytes) + " bytes";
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

}  // namespace varnock::sweep::run
