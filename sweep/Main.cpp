// TEMPORARY stand-in for the dispatcher: only the run subcommand.
#include <CLI/CLI.hpp>

#include <iostream>

#include "run/RunCommand.h"

int main(int argc, char** argv) {
  CLI::App app("varnock-sweep (run only)");
  app.require_subcommand(1);
  int status = 0;
  varnock::sweep::run::AddRunCommand(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    const int code = app.exit(e);
    return code == 0 ? 0 : 2;
  }
  return status;
}
