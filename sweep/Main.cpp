// varnock-sweep: recordings for comparing RTTY decoders, the decoders' printouts, and
// their scores. Each step is a subcommand that its own module adds with one call here
// (AddMakeCommand, and likewise for run, report and the all-in-one all, which puts the
// steps' options on itself through AddMakeOptions and the like); this file only
// dispatches. A step's callback reports its own errors and ends the parse with
// CLI::RuntimeError(exit status).

#include <CLI/CLI.hpp>

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "all/AllCommand.h"
#include "make/MakeCommand.h"
#include "platform/Platform.h"
#include "report/ReportCommand.h"
#include "run/RunCommand.h"

namespace {

// The first word of the command line when it names no command ("varnock-sweep bogus"),
// which CLI11 would only call a missing subcommand.
std::optional<std::string> UnknownCommand(const CLI::App& app, const std::vector<std::string>& args) {
  if (args.size() < 2 || args[1].empty() || args[1][0] == '-') return std::nullopt;
  for (const CLI::App* command : app.get_subcommands([](const CLI::App*) { return true; }))
    if (command->check_name(args[1])) return std::nullopt;
  return args[1];
}

}  // namespace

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
  varnock::sweep::make::AddMakeCommand(app);
  int runStatus = 0;
  varnock::sweep::run::AddRunCommand(app, runStatus);
  varnock::sweep::report::AddReportCommand(app);
  varnock::sweep::all::AddAllCommand(app);

  if (const auto unknown = UnknownCommand(app, args)) {
    std::cerr << "varnock-sweep: '" << *unknown << "' is not a command: make, run, report or all\n"
              << "(--help lists the options)\n";
    return 2;
  }
  try {
    app.parse(static_cast<int>(utf8Argv.size()), utf8Argv.data());
  } catch (const CLI::Success& e) {  // --help, --version
    const int status = app.exit(e);
    if (const auto problem = platform::FlushProblem(std::cout)) {
      std::cerr << "varnock-sweep: cannot write standard output: " << *problem << '\n';
      return 2;
    }
    return status;
  } catch (const CLI::RuntimeError& e) {  // a step failed and has said why
    return e.get_exit_code();
  } catch (const CLI::ParseError& e) {
    std::cerr << "varnock-sweep: " << e.what() << "\n(--help lists the options)\n";
    return 2;
  }
  return runStatus;
}
