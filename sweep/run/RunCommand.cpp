/*
 * Defines the run subcommand: its help text, its options and the step from parsed text to a run.
 * AddRunCommand binds the options to a shared TRunCommandLine; when CLI11 calls back during
 * parsing, RunCommandLine calls Run, which either lists missing printouts or fills TRunOptions and
 * calls RunDecoders. Standard exceptions from that path end in RunCommandLine as a message and the
 * bad-usage status, so they do not pass through CLI11.
 */
#include "run/RunCommand.h"

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Platform.h"
#include "platform/UsageError.h"
#include "run/Decoder.h"
#include "run/RunDecoders.h"
#include "run/RunOptions.h"

namespace varnock::sweep::run {
namespace {

constexpr const char* kDescription =
    "Runs each decoder on each recording of DIR (made by `varnock-sweep make`) and saves\n"
    "what it prints. Decodes run in parallel; a rerun does only what is missing.";

constexpr const char* kCommandHelp =
    "COMMAND runs through /bin/sh -c (cmd.exe /d /v:off /s /c on Windows). Each {wav} in it\n"
    "becomes the recording's absolute path, quoted for the shell: write it bare, not in\n"
    "quotes. Without {wav} the recording is the decoder's standard input.\n"
    "  --decoder fsk='minimodem --rx -f {wav} 45.45' --decoder mine='./mydecoder'\n";

// The exit statuses here restate TRunStatus and what RunDecoders returns, so they must change
// together. An interrupted run gives 128 plus the signal: 128 + 2 = 130 for SIGINT, 128 + 15 = 143
// for SIGTERM.
constexpr const char* kFooter =
    "Files, in DIR/NAME/ for each recording ID:\n"
    "  ID.txt   the printout (standard output), only when the decode succeeded\n"
    "  ID.err   standard error\n"
    "  ID.json  command, exit status, timed out or not, wall time, start time (UTC)\n"
    "  ID.out   standard output of a failed decode (never scored)\n"
    "Outputs are written as *.partial and renamed when the decode ends. A decode fails on a\n"
    "non-zero exit status, a signal, the time limit or a command that cannot start; the run\n"
    "goes on. The time limit kills the decoder and everything it started. When a decoder\n"
    "exits, whatever it left running is killed too. Audio that is not the recording the\n"
    "manifest describes (its sample rate, samples or their SHA-256) fails without a decode.\n"
    "\n"
    "Rerunning: a recording with an ID.txt is done (decoded, or saved by hand from a\n"
    "decoder that only runs in a window); one that failed before is kept as failed unless\n"
    "--retry-failed is given; the rest are decoded. Ctrl-C (or SIGTERM, SIGHUP, SIGQUIT)\n"
    "stops the decoders and removes their partial output. --list NAME prints \"ID<TAB>FILE\"\n"
    "for each recording that has no printout from NAME yet.\n"
    "\n"
    "--shard K/N does the recordings at positions K, K+N, K+2N, ... of the manifest (1 <= K\n"
    "<= N); copying the NAME folders of all shards together merges them.\n"
    "\n"
    "A decoder's folder takes one run at a time: a run of a decoder whose folder another run\n"
    "holds stops at once with status 2, naming the folder.\n"
    "\n"
    "Exit status:\n"
    "  0    every recording (of the shard) has a printout from every decoder\n"
    "  2    a bad option, or a folder or manifest that cannot be used\n"
    "  3    some decodes failed, in this run or an earlier one (see the lines above)\n"
    "  130  interrupted by Ctrl-C (143: SIGTERM, 129: SIGHUP, 131: SIGQUIT); a rerun finishes\n"
    "       the work";

// The built-in decoders as their table has them, each line indented under its name.
std::string BuiltinsHelp() {
  std::string help = "Built-in decoders instead of a COMMAND (docs/sweep-run.md says more):\n";
  for (const std::string& name : BuiltinDecoderNames()) {
    // The indent is written when the next character arrives, not at the line break, so a help text
    // that ends in a line break leaves no stray blanks. The first line gets two spaces, later ones
    // four.
    std::string indent = "  ";
    for (const char c : BuiltinDecoderHelp(name)) {
      if (!indent.empty()) help += indent;
      indent.clear();
      help += c;
      if (c == '\n') indent = "    ";
    }
    help += '\n';
  }
  return help + "  --decoder fldigi=fldigi --decoder fldigi-noafc=fldigi:afc=off\n";
}

bool StderrIsTerminal() {
  if (!platform::IsTerminal(2)) return false;
  // A terminal that cannot move the cursor would show every redraw of the bar.
  const char* term = std::getenv("TERM");
  // An unset TERM counts as able to draw the bar.
  return !(term && std::string_view(term) == "dumb");
}

int Run(const TRunCommandLine& line) {
  // An empty shard text means the option was not given, and the default TShard stands.
  const TShard shard = line.shard.empty() ? TShard{} : ParseShard(line.shard);
  // Listing starts no decoder, so --jobs, --timeout and --retry-failed have no effect on it.
  if (line.list) {
    if (!line.decoders.empty()) throw platform::TUsageError("--list cannot be combined with --decoder");
    return ListMissing(line.dir, *line.list, shard, std::cout, std::cerr);
  }
  TRunOptions options;
  options.dir = line.dir;
  // The decoders are parsed before RunDecoders is called, so a bad one throws with no decode
  // started.
  for (const std::string& given : line.decoders) options.decoders.push_back(ParseDecoder(given));
  options.jobs = line.jobs;
  options.timeoutSeconds = line.timeoutSeconds;
  options.shard = shard;
  options.retryFailed = line.retryFailed;
  options.progressBar = StderrIsTerminal();
  return RunDecoders(options, std::cerr);
}

}  // namespace

void AddRunOptions(CLI::App& command, TRunCommandLine& line) {
  // CLI11 keeps references to the fields of line, so line must outlive the parse. Without
  // allow_extra_args(false) a vector option would go on taking words, and a DIR after --decoder
  // x=y would be read as another decoder.
  command.add_option("--decoder", line.decoders, "A decoder (repeatable); NAME is its folder in DIR")
      ->type_name("NAME='COMMAND'")
      ->allow_extra_args(false);
  // 0 is not accepted here, which leaves jobs == 0 to mean that the option was not given.
  command.add_option("-j,--jobs", line.jobs, "Decodes at once (default: one per CPU)")
      ->type_name("N")
      ->check(CLI::Range(1u, 4096u));
  command.add_option("--timeout", line.timeoutSeconds, "Time limit per decode (default: 600; at most 1000000000)")
      ->type_name("SECONDS")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // An empty string tells CLI11 that the value is good. isfinite is there because the
            // text may parse as inf or nan.
            double seconds = 0;
            return CLI::detail::lexical_cast(text, seconds) && std::isfinite(seconds) &&
                           seconds > 0 && seconds <= kMaxTimeoutSeconds
                       ? ""
                       : "'" + text + "' is not a positive number of seconds up to 1000000000 (31 years)";
          },
          ""));
  command.add_flag("--retry-failed", line.retryFailed,
                   "Decode again what failed in an earlier run");
}

int RunCommandLine(const TRunCommandLine& line) {
  try {
    return Run(line);
  } catch (const std::exception& e) {  // platform::TUsageError, or the system refusing something
    std::cerr << "varnock-sweep run: " << e.what() << '\n';
    return static_cast<int>(TRunStatus::BadUsage);
  }
}

CLI::App* AddRunCommand(CLI::App& app, int& exitStatus) {
  // The callback runs inside app.parse, after this function has returned, so its copy of the
  // shared pointer is what keeps the bound options alive. exitStatus is held by reference: it must
  // outlive the parse, and it is not set here when run is not chosen.
  auto line = std::make_shared<TRunCommandLine>();
  CLI::App* run = app.add_subcommand("run", kDescription);
  run->footer(std::string(kCommandHelp) + "\n" + BuiltinsHelp() + "\n" + kFooter);
  run->add_option("DIR", line->dir, "The sweep folder, with manifest.json")->required();
  AddRunOptions(*run, *line);
  run->add_option("--shard", line->shard, "Only the recordings of shard K of N")
      ->type_name("K/N");
  run->add_option("--list", line->list,
                  "Print the recordings that have no printout from decoder NAME yet, and stop")
      ->type_name("NAME");
  run->callback([line, &exitStatus] { exitStatus = RunCommandLine(*line); });
  return run;
}

}  // namespace varnock::sweep::run
