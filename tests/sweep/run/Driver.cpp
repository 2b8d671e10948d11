// The run step as a program of its own, for the tests that interrupt or kill the runner:
// the same AddRunCommand that varnock-sweep's dispatcher calls.
#include <CLI/CLI.hpp>

#include "run/RunCommand.h"

int main(int argc, char** argv) {
  CLI::App app("varnock-sweep run, for the tests");
  app.require_subcommand(1);
  int status = 0;
  varnock::sweep::run::AddRunCommand(app, status);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e) == 0 ? 0 : 2;
  }
  return status;
}
