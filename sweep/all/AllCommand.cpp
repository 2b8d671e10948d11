/*
 * Chains making recordings, running decoders and reporting over one folder, the one given with
 * --out. The options of the three steps go into one shared structure; the callback first refuses
 * those that cannot go together, then has the later steps' options checked before the first step
 * starts. With --force, old decodes are cleared between making and running, when the new manifest
 * exists and no new decode does. Each step's status decides whether the next one runs, and a
 * nonzero final status leaves the parse as an exception.
 */
#include "all/AllCommand.h"

#include <filesystem>
#include <iostream>
#include <memory>

#include "folder/Decodes.h"
#include "folder/Inside.h"
#include "folder/Layout.h"
#include "folder/Manifest.h"
#include "make/MakeCommand.h"
#include "platform/Platform.h"
#include "platform/UsageError.h"
#include "report/ReportCommand.h"
#include "run/RunCommand.h"
#include "run/RunOptions.h"

namespace varnock::sweep::all {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "varnock-sweep all: ";

// RunAll works on copies of `run` and `report` and sets their folder from make.out, so the three
// steps cannot end up in different folders.
struct TAllOptions {
  make::TMakeOptions make;
  run::TRunCommandLine run;
  report::TReportOptions report;
};

// The decoders' names, once everything the later steps would refuse has been refused:
// minutes of recordings are not made for a misspelt option.
std::vector<std::string> CheckOptions(const TAllOptions& o) {
  if (o.make.out.empty()) throw platform::TUsageError("--out: the folder is required");
  if (o.run.decoders.empty()) throw platform::TUsageError("give at least one --decoder NAME='COMMAND'");
  run::TRunOptions check;
  check.dir = o.make.out;
  for (const std::string& given : o.run.decoders) check.decoders.push_back(run::ParseDecoder(given));
  check.timeoutSeconds = o.run.timeoutSeconds;
  run::CheckRunOptions(check);
  std::vector<std::string> names;
  for (const run::TDecoder& d : check.decoders) {
    // The folders make is about to write, which `run` would refuse once they are there.
    if (RecordingsFolderClash(d.name, {})) throw platform::TUsageError("a decoder cannot be named " + d.name);
    names.push_back(d.name);
  }
  // Called for its refusal only; the result is dropped. An empty --compare is left for the report,
  // which then takes the first two decoders.
  if (!o.report.compare.empty()) report::ParseCompare(o.report.compare, names);
  report::TReportOptions outputs = o.report;
  outputs.dir = o.make.out;
  report::CheckReportOutputs(outputs, names);
  return names;
}

// After `make --force` has replaced the recordings, the named decoders' files from the
// earlier sweep would pass for printouts of the new recordings: they go.
void RemoveEarlierDecodes(const fs::path& dir, const std::vector<std::string>& decoders) {
  // This must run after make: the ids to clear come from the manifest it has just written, not
  // from what lies in the decoders' folders.
  const std::vector<TRecording> recordings = ReadManifest(dir).recordings;
  for (const std::string& name : decoders) {
    CheckInside(dir, InFolder(dir, name));  // what lies elsewhere is not the sweep's to remove
    for (const TRecording& r : recordings) RemoveDecode(DecodePaths(InFolder(dir, name), r.id));
  }
}

int RunAll(const TAllOptions& o) {
  std::vector<std::string> decoders;
  try {
    decoders = CheckOptions(o);
  } catch (const std::exception& e) {
    std::cerr << kProgram << e.what() << '\n';
    return static_cast<int>(run::TRunStatus::BadUsage);
  }

  if (const make::TMakeStatus made = make::RunMake(o.make, std::cout, std::cerr); made != make::TMakeStatus::Ok)
    return static_cast<int>(made);
  if (o.make.force) {
    try {
      RemoveEarlierDecodes(platform::PathFromUtf8(o.make.out), decoders);
    } catch (const std::exception& e) {
      std::cerr << kProgram << e.what() << '\n';
      return static_cast<int>(run::TRunStatus::BadUsage);
    }
  }

  run::TRunCommandLine line = o.run;
  line.dir = o.make.out;
  const int ran = run::RunCommandLine(line);
  // Failed decodes are reported with the rest; anything else stops here.
  if (ran != static_cast<int>(run::TRunStatus::Ok) && ran != static_cast<int>(run::TRunStatus::DecodesFailed))
    return ran;

  report::TReportOptions options = o.report;
  options.dir = o.make.out;
  // The job count given for the decoders serves the report too.
  options.jobs = o.run.jobs;
  options.decoders = decoders;
  const report::TReportStatus reported = report::RunReport(options, std::cout, std::cerr);
  // Returned before the maximum is taken, where a bad-usage 2 would be hidden by a 3 from failed
  // decodes. Otherwise the larger status wins: a run that ends with 3 and a report with 0 give 3.
  if (reported == report::TReportStatus::BadUsage) return static_cast<int>(reported);
  return std::max(ran, static_cast<int>(reported));
}

}  // namespace

void AddAllCommand(CLI::App& app) {
  auto options = std::make_shared<TAllOptions>();
  CLI::App* all = app.add_subcommand(
      "all", "make the recordings, run the decoders over them and report, in one command");
  // The report's help is cut before its exit statuses, since this command lists its own. If that
  // marker is absent, find gives npos and substr keeps the whole text.
  all->footer(
      "The make options as for `varnock-sweep make` (--out DIR is the sweep folder), the run options\n"
      "as for `varnock-sweep run`, and the report's outputs as for `varnock-sweep report`, which\n"
      "covers the decoders given here, in their order (--compare defaults to the first two):\n"
      "  varnock-sweep all --text fox.txt --snr -15:10:1 --channel awgn,poor --seeds 3 --out sweep1 \\\n"
      "    --decoder mm='minimodem --rx -q -M 2125 -S 2295 -f {wav} rtty' --decoder mine='./mydecoder {wav}' \\\n"
      "    --html sweep1/report.html\n"
      "An earlier sweep in DIR is refused, as by make; --force replaces its recordings and removes the\n"
      "given decoders' printouts and records of it, so that none is scored against the new recordings.\n"
      "\n" +
      report::ReportHelpFooter().substr(0, report::ReportHelpFooter().find("\n\nExit status")) +
      "\n\nExit status: 0 everything decoded and scored; 1 a text has a character without a Baudot code;\n"
      "2 bad options, or a folder, text or output that cannot be used; 3 some decodes failed or some\n"
      "printouts are missing (the report is written all the same); 130 interrupted by Ctrl-C (143:\n"
      "SIGTERM), and `varnock-sweep run` and `report` on DIR finish the work.");
  make::AddMakeOptions(*all, options->make);
  // Taken before the run and report options are added, so the --suite check below looks at none of
  // those and --suite can still go with --decoder.
  const std::vector<CLI::Option*> makeOptions = all->get_options();
  run::AddRunOptions(*all, options->run);
  report::AddReportOptions(*all, options->report);
  // Capturing the shared pointer keeps the option values alive until the parse runs this callback,
  // after this function has returned.
  all->callback([options, all, makeOptions] {
    // The checks that make's own command does on its options.
    const auto refuse = [](const std::string& problem) {
      std::cerr << kProgram << problem << '\n';
      throw CLI::RuntimeError(static_cast<int>(run::TRunStatus::BadUsage));
    };
    if (all->count("--suite") > 0)
      for (const CLI::Option* option : makeOptions)
        if (option->count() > 0 && !make::GoesWithSuite(option->get_name()))
          refuse("--suite fixes every setting: " + option->get_name() + " cannot be given with it");
    if (options->make.noAudio) refuse("--no-audio leaves the decoders nothing to decode");
    const int status = RunAll(*options);
    if (status != 0) throw CLI::RuntimeError(status);
  });
}

}  // namespace varnock::sweep::all
