/*
 * Builds the line the shell runs from a command and a path, which the caller must pass through
 * QuoteForShell before ExpandCommand, since the latter inserts its text unchanged.
 */
#include "run/ShellCommand.h"

namespace varnock::sweep::run {

bool TakesWavPath(std::string_view command) {
  return command.find(kWavPlaceholder) != std::string_view::npos;
}

std::optional<std::string> QuoteForShell(std::string_view path, TShellKind shell) {
  std::string quoted;
  if (shell == TShellKind::Posix) {
    // Inside single quotes sh reads every byte as it is; only ' itself ends them.
    quoted = "'";
    // For example, it's.wav becomes 'it'\''s.wav'.
    for (char c : path) {
      if (c == '\'')
        quoted += "'\\''";
      else
        quoted += c;
    }
    quoted += '\'';
    return quoted;
  }
  for (char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '%' || byte < 0x20 || byte == 0x7f) return std::nullopt;
  }
  quoted = "\"";
  quoted += path;
  quoted += '"';
  return quoted;
}

std::string ExpandCommand(std::string_view command, std::string_view quotedPath) {
  std::string line;
  size_t from = 0;
  // The search goes on behind the placeholder in the command, not in the text put in, so a path
  // that itself holds {wav} is not expanded again.
  for (size_t at; (at = command.find(kWavPlaceholder, from)) != std::string_view::npos;
       from = at + kWavPlaceholder.size()) {
    line.append(command.substr(from, at - from));
    line.append(quotedPath);
  }
  line.append(command.substr(from));
  return line;
}

}  // namespace varnock::sweep::run
