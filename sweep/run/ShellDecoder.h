#pragma once
// A shell command as a decoder (Decoder.h): COMMAND run through the shell for each
// recording, the recording's path in place of {wav} (ShellCommand.h) or, without it, the
// recording as standard input; its standard output is the printout, its standard error the
// log, both written straight into the decode's partial files. It fails on a non-zero exit
// status, a signal, the time limit or a command that cannot start.

#include <memory>
#include <string>

#include "run/Decoder.h"

namespace varnock::sweep::run {

std::shared_ptr<const TDecoderKind> MakeShellDecoder(std::string command);

}  // namespace varnock::sweep::run
