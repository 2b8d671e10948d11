// varnock-cli: scores RTTY decoder printouts against the text that was sent.

#include <csignal>
#include <iostream>

#include "app/Run.h"
#include "report/Output.h"
#include "report/Terminal.h"

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that stops early (| head) ends the tool quietly, as it ends other tools,
  // even when the parent left SIGPIPE ignored.
  std::signal(SIGPIPE, SIG_DFL);
#endif
  varnock::cli::TCheckedOutput out(1);
  return varnock::cli::Run(argc, argv, out, std::cerr, varnock::cli::StdoutIsTerminal());
}
