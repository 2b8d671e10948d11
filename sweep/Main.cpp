// varnock-sweep: recordings for comparing RTTY decoders, the decoders' printouts, and
// their scores. Each step is a subcommand that its own module adds with one call here
// (AddMakeCommand, and likewise for run, report and the all-in-one all, which puts the
// steps' options on itself through AddMakeOptions and the like); this file only
// dispatches. A step's callback reports its own errors and ends the parse with
// CLI::RuntimeError(exit status).

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

#include "Platform.h"

#include "all/AllCommand.h"
#include "make/MakeCommand.h"
#include "report/ReportCommand.h"
#include "run/RunCommand.h"

int main(int argc, char** argv) {
  namespace platform = varnock::platform;
  platform::UseBinaryStandardStreams();
  const platform::TConsoleStream out(std::cout, 1), err(std::cerr, 2);
  const std::vector<std::string> args = platform::Utf8Arguments(argc, argv);
  std::vector<const char*> utf8Argv;
  for (const std::string& arg : args) utf8Argv.push_back(arg.c_str());
  CLI::App app{"Test bench for RTTY decoders: make recordings, run decoders over them, score them.",
               "varnock-sweep"};
  app.set_version_flag("--version", std::string("varnock-sweep ") + VARNOCK_VERSION);
  // CLI11 reads "/x" as an option on Windows; here it stays a file name, as everywhere.
  app.allow_windows_style_options(false);
  app.require_subcommand(1);
  varnock::sweep::AddMakeCommand(app);
  int runStatus = 0;
  varnock::sweep::run::AddRunCommand(app, runStatus);
  varnock::sweep::report::AddReportCommand(app);
  varnock::sweep::AddAllCommand(app);

  try {
    app.parse(static_cast<int>(utf8Argv.size()), utf8Argv.data());
  } catch (const CLI::Success& e) {  // --help, --version
    return app.exit(e);
  } catch (const CLI::RuntimeError& e) {  // a step failed and has said why
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    std::cerr << "varnock-sweep: " << e.what() << "\n(--help lists the options)\n";
    return 2;
  }
  return runStatus;
}
