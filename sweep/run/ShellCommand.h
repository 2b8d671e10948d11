#pragma once
// Turning a decoder's COMMAND and a recording into the line the shell runs. The user's
// command is run as written; the recording's path goes in as one quoted word, so nothing in
// it (spaces, quotes, $(...), ;) can change what the command does.

#include <optional>
#include <string>
#include <string_view>

#include "platform/Platform.h"

namespace varnock::sweep::run {

enum class TShellKind { Posix, Windows };

// The shell that platform::TProcess runs a command with.
inline constexpr TShellKind kHostShell = platform::kWindows ? TShellKind::Windows : TShellKind::Posix;

// Where COMMAND takes the recording's path; without it the recording is its standard input.
inline constexpr std::string_view kWavPlaceholder = "{wav}";

bool TakesWavPath(std::string_view command);

// `path` as one word that the shell reads literally: for /bin/sh in single quotes, each '
// written as '\''; for cmd.exe in double quotes. cmd.exe has no escape for " inside quotes
// and expands %VAR% even there, so a path holding " or % (or a control character, which
// would end the line) gets nothing: such a recording cannot be run safely.
std::optional<std::string> QuoteForShell(std::string_view path, TShellKind shell);

// COMMAND with every {wav} replaced by `quotedPath`.
std::string ExpandCommand(std::string_view command, std::string_view quotedPath);

}  // namespace varnock::sweep::run
