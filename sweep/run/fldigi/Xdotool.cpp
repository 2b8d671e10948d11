#include "run/fldigi/Xdotool.h"

#include <sstream>

#include "platform/Platform.h"
#include "platform/Process.h"

namespace varnock::sweep::run::fldigi {
namespace {

// One call; usually milliseconds, but seconds on a machine loaded many times over.
constexpr auto kLimit = std::chrono::milliseconds(30000);

}  // namespace

bool TXdotool::Run(const std::vector<std::string>& arguments, std::string* out) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // Throws platform::TProcessError when it cannot be started.
  platform::TProcess tool(platform::TProgram{argv, {}, {"DISPLAY=" + display_}, -1}, {std::nullopt, output_, {}});
  // A signal cuts a wait short; the limit holds all the same.
  const auto until = std::chrono::steady_clock::now() + kLimit;
  std::optional<platform::TProcessEnd> end;
  while (!end && std::chrono::steady_clock::now() < until)
    end = tool.Wait(std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now()));
  if (!end || end->signal != 0 || end->exitStatus != 0) return false;  // the destructor kills it
  if (out) *out = platform::ReadFile(output_);
  return true;
}

std::vector<TWindow> TXdotool::Windows(const std::string& windowClass) const {
  std::string ids;
  // Status 1 with no output: no such window.
  Run({"search", "--onlyvisible", "--class", windowClass}, &ids);
  std::vector<TWindow> windows;
  std::istringstream lines(ids);
  for (std::string id; std::getline(lines, id);) {
    if (id.empty()) continue;
    std::string name;
    if (!Run({"getwindowname", id}, &name)) continue;  // gone meanwhile
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    windows.push_back({id, name});
  }
  return windows;
}

bool TXdotool::Focus(const std::string& window) const {
  std::string shell;
  if (!Run({"getwindowgeometry", "--shell", window}, &shell)) return false;
  int width = 0, height = 0;
  std::istringstream lines(shell);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("WIDTH=", 0) == 0) width = std::atoi(line.c_str() + 6);
    if (line.rfind("HEIGHT=", 0) == 0) height = std::atoi(line.c_str() + 7);
  }
  if (width <= 0 || height <= 0) return false;
  return Run({"mousemove", "--window", window, std::to_string(width / 2), std::to_string(height / 2)}) &&
         Run({"windowfocus", window});
}

bool TXdotool::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments{"key", "--delay", "30"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Run(arguments);
}

}  // namespace varnock::sweep::run::fldigi
