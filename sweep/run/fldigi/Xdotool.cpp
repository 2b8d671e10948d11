#include "run/fldigi/Xdotool.h"

#include <sstream>

#include "run/fldigi/Child.h"

namespace varnock::sweep::run::fldigi {
namespace {

// One call; usually milliseconds, but seconds on a machine loaded many times over.
constexpr auto kLimit = std::chrono::milliseconds(30000);

}  // namespace

bool Xdotool::Run(const std::vector<std::string>& arguments, std::string* out) const {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const TToolRun run = RunTool(argv, {"DISPLAY=" + display_}, kLimit);
  if (out) *out = run.out;
  return run.status == 0;
}

std::vector<TWindow> Xdotool::Windows(const std::string& windowClass) const {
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

bool Xdotool::Focus(const std::string& window) const {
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

bool Xdotool::Keys(const std::vector<std::string>& keys) const {
  std::vector<std::string> arguments{"key", "--delay", "30"};
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Run(arguments);
}

}  // namespace varnock::sweep::run::fldigi
