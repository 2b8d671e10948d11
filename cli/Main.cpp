// varnock-cli: scores RTTY decoder printouts against the text that was sent.

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "app/Run.h"
#include "report/Output.h"
#include "report/Terminal.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that stops early (| head) ends the tool quietly, as it ends other tools,
  // even when the parent left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
#endif
  namespace platform = varnock::platform;
  platform::UseBinaryStandardStreams();
  const platform::TConsoleStream err(std::cerr, 2);
  const std::vector<std::string> args = platform::Utf8Arguments(argc, argv);
  std::vector<const char*> utf8Argv;
  for (const std::string& arg : args) utf8Argv.push_back(arg.c_str());
  utf8Argv.push_back(nullptr);
  varnock::cli::TCheckedOutput out(1);
  return varnock::cli::Run(static_cast<int>(args.size()), utf8Argv.data(), out, std::cerr,
                           varnock::cli::StdoutIsTerminal());
}
