#pragma once
// fldigi's windows on its own X display, found by name and driven with keys through
// xdotool: no coordinates are clicked. The pointer is only moved into a window, since
// with no window manager the keys go to the window under it.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace varnock::sweep::run::fldigi {

struct TWindow {
  std::string id;
  std::string name;
};

class TXdotool {
 public:
  // `output` is a file that takes what each call prints.
  TXdotool(std::string display, std::filesystem::path output)
      : display_(std::move(display)), output_(std::move(output)) {}

  // The visible windows of X class `windowClass` (a regular expression), with their names.
  std::vector<TWindow> Windows(const std::string& windowClass) const;
  // Moves the pointer to the middle of `window` and gives it the keyboard.
  bool Focus(const std::string& window) const;
  // Types the keys (xdotool key names) in order, to the window that has the keyboard.
  bool Keys(const std::vector<std::string>& keys) const;

 private:
  // Runs xdotool with the arguments; nothing when it fails or takes too long.
  bool Run(const std::vector<std::string>& arguments, std::string* out = nullptr) const;

  std::string display_;
  std::filesystem::path output_;
};

}  // namespace varnock::sweep::run::fldigi
