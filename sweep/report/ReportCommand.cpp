/*
 * Runs the report on a sweep folder from start to finish, from command-line options to printed
 * tables, output files and an exit status. The subcommand's callback goes through one function
 * that turns exceptions into a message and a status; beneath it, a single routine reads the
 * manifest, settles the decoders, scores the printouts and writes the results. Whatever can be
 * refused cheaply, such as a bad pair of decoders or an output that would overwrite an input, is
 * refused before scoring starts. The checks on outputs and on the compared pair are also callable
 * by themselves.
 */
#include "report/ReportCommand.h"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "folder/Decodes.h"
#include "folder/Files.h"
#include "folder/Layout.h"
#include "platform/Platform.h"
#include "platform/UsageError.h"
#include "platform/ReportFile.h"
#include "report/Format.h"
#include "report/Outputs.h"
#include "report/Printouts.h"
#include "report/Summary.h"

namespace varnock::sweep::report {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "varnock-sweep report: ";

constexpr const char* kDescription =
    "Scores every printout in DIR (from `varnock-sweep run`, or saved as DIR/NAME/ID.txt)\n"
    "against its recording's text: CER curves against SNR, where the CER falls to 1 % and\n"
    "5 %, and a paired comparison of two decoders.";

// Why an output must not go to `target`: it would replace the manifest, a text, a
// recording or a printout.
std::string TargetProblem(const fs::path& target, const fs::path& dir, const std::vector<std::string>& decoders) {
  std::error_code ec;
  // Resolving symbolic links and ".." lets two spellings of one file compare equal; the weak form
  // also accepts an output that does not exist yet.
  const fs::path file = fs::weakly_canonical(target, ec);
  if (ec) return {};
  if (file == fs::weakly_canonical(ManifestPath(dir), ec)) return "is the sweep's manifest";
  std::vector<fs::path> inputs = {dir / kTextsFolder, dir / kAudioFolder};
  for (const std::string& d : decoders) inputs.push_back(InFolder(dir, d));
  for (const fs::path& folder : inputs)
    if (file.parent_path() == fs::weakly_canonical(folder, ec)) return "is in " + platform::Utf8FromPath(folder) + ", an input";
  return {};
}

// Each file output, with what an earlier report of its kind holds, so that a rerun may
// replace it.
struct TOutput {
  platform::TReportFile file;
  // Called only once the report is complete, so the list of outputs can be built and checked
  // before there is anything to write.
  std::string (*text)(const TReport&);
};

std::vector<TOutput> Outputs(const TReportOptions& options) {
  std::vector<TOutput> outputs;
  const auto add = [&outputs](const char* option, const std::string& name, std::string_view signature,
                              std::string_view what, std::string (*text)(const TReport&)) {
    // An empty name means the option was not given, so the list holds just the requested files, in
    // the order they will be written.
    if (!name.empty()) outputs.push_back({{option, name, name, signature, what}, text});
  };
  add("--csv", options.csv, kCsvSignature, "a CSV table written by varnock-sweep", CsvText);
  add("--json", options.json, kJsonSignature, "a JSON report written by varnock-sweep", JsonText);
  add("--html", options.html, kHtmlSignature, "a report page written by varnock-sweep", HtmlPage);
  return outputs;
}

// Works in two passes: each target is first held against the folder's inputs, then the whole set
// goes to ReportFilesProblem, since a clash between two outputs shows only when they are seen
// together. The first problem found is thrown as a usage error and nothing is written.
void CheckOutputs(const std::vector<TOutput>& outputs, const fs::path& dir, const std::vector<std::string>& decoders) {
  std::vector<platform::TReportFile> files;
  for (const TOutput& o : outputs) {
    if (const std::string problem = TargetProblem(platform::PathFromUtf8(o.file.name), dir, decoders); !problem.empty())
      throw platform::TUsageError(o.file.option + ": " + o.file.name + " " + problem);
    files.push_back(o.file);
  }
  if (const std::string problem = platform::ReportFilesProblem(files); !problem.empty())
    throw platform::TUsageError(problem);
}

TReportStatus Run(const TReportOptions& options, std::ostream& out) {
  TReport report;
  report.dir = platform::PathFromUtf8(options.dir);
  report.recordings = ReadManifest(report.dir).recordings;
  report.decoders = options.decoders.empty() ? FindDecoders(report.dir, report.recordings) : options.decoders;
  if (report.decoders.empty())
    throw TFolderError(options.dir + ": no printouts yet (`varnock-sweep run` writes them)");
  // Parsed ahead of scoring so that a mistyped decoder name fails at once. Left empty, it leaves
  // the choice of pair to Summarise.
  std::optional<std::pair<std::size_t, std::size_t>> compare;
  if (!options.compare.empty()) compare = ParseCompare(options.compare, report.decoders);

  const std::vector<TOutput> outputs = Outputs(options);
  CheckOutputs(outputs, report.dir, report.decoders);

  const auto texts = ReadSentTexts(report.dir, report.recordings);
  report.printouts = ScorePrintouts(report.dir, report.recordings, report.decoders, texts, options.jobs);
  Summarise(report, compare);

  WriteTerminal(report, out);
  // A failure of the terminal output is held back until the files are written, so a closed pipe
  // does not cost the user the CSV, JSON or page.
  const auto outputProblem = platform::FlushProblem(out);
  // Each written whole or not at all: a failure leaves an earlier report as it was.
  for (const TOutput& o : outputs) platform::WriteReportFile(o.file, o.text(report));
  // Thrown after the files exist; RunReport turns it into BadUsage, which therefore takes
  // precedence over NotAllScored.
  if (outputProblem) throw std::runtime_error("cannot write standard output: " + *outputProblem);
  return NotScored(report) > 0 ? TReportStatus::NotAllScored : TReportStatus::Ok;
}

// A paragraph broken into lines of at most `width` characters at spaces, as the rest of
// the help is.
std::string Wrapped(const std::string& text, std::size_t width) {
  std::string out, line;
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    // The 1 is the joining space. With width 10, "aaaa bbbb" (9) cannot take "cccc" (9 + 1 + 4 =
    // 14), so a new line starts. A word longer than the width is not split: it gets a line to
    // itself. Lengths are in bytes.
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      out += line + '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  return out + line;
}

}  // namespace

// The decoders come as an argument of their own, not from options.decoders, so a caller can name
// folders that do not exist yet.
void CheckReportOutputs(const TReportOptions& options, const std::vector<std::string>& decoders) {
  CheckOutputs(Outputs(options), platform::PathFromUtf8(options.dir), decoders);
}

std::pair<std::size_t, std::size_t> ParseCompare(const std::vector<std::string>& given,
                                                 const std::vector<std::string>& decoders) {
  // Matches whole names exactly, including case; the position found is the index the report uses
  // for that decoder.
  const auto index = [&](const std::string& name) -> std::optional<std::size_t> {
    const auto it = std::find(decoders.begin(), decoders.end(), name);
    if (it == decoders.end()) return std::nullopt;
    return static_cast<std::size_t>(it - decoders.begin());
  };
  std::string text;  // as given, for the messages
  for (const std::string& g : given) text += (text.empty() ? "" : "' and '") + g;
  // Every way of reading the names: each whole when given apart, else each comma of A,B.
  std::vector<std::pair<std::size_t, std::size_t>> readings;
  if (given.size() == 2) {
    if (const auto a = index(given[0]), b = index(given[1]); a && b) readings.push_back({*a, *b});
  } else if (given.size() == 1) {
    const std::string& pair = given[0];
    // Tries each comma as the separator. With decoders "a" and "b,c", the text "a,b,c" splits at
    // the first comma into 0 and 1, and at the second into "a,b" and "c", which are unknown: one
    // reading. Were "a,b" and "c" decoders too, there would be two, and the text is refused as
    // ambiguous.
    for (std::size_t comma = pair.find(','); comma != std::string::npos; comma = pair.find(',', comma + 1))
      if (const auto a = index(pair.substr(0, comma)), b = index(pair.substr(comma + 1)); a && b)
        readings.push_back({*a, *b});
  } else {
    throw platform::TUsageError("--compare: give two decoders, as A,B or as two --compare");
  }
  if (readings.size() > 1)
    throw platform::TUsageError("--compare: '" + text +
                                "' names two decoders in more than one way; give each with a --compare of its own");
  if (readings.size() == 1) {
    // Reached with "a,a", for example: both halves are known, but a decoder compared with itself
    // has no difference to show.
    if (readings[0].first == readings[0].second) throw platform::TUsageError("--compare: give two different decoders");
    return readings[0];
  }
  std::string known;
  for (const std::string& d : decoders) known += (known.empty() ? "" : ", ") + d;
  throw platform::TUsageError("--compare: '" + text + (given.size() == 2 ? "' are" : "' is") +
                              " not two of the decoders in the folder, A,B (" +
                        (known.empty() ? std::string("none") : known) + ")");
}

std::string ReportHelpFooter() {
  // The literal parts carry their own line breaks; only the paragraphs obtained from functions go
  // through Wrapped.
  return "Columns of the printouts' table (terminal, CSV, JSON): decoder, recording, channel, SNR, seed,\n"
         "chars (characters sent), errors (missed or garbled; extra ones are free, the shift never\n"
         "matters), CER, BER, extra (printed characters that stand for no sent one), unknown (printed\n"
         "characters without a Baudot code: garbled where they stand for a sent one, extra otherwise),\n"
         "decode time (from the run's record) and status: ok, by hand (a printout without a run record),\n"
         "failed, timed out, missing, unreadable; the CSV and JSON add the extra characters per sent\n"
         "one and per minute. Recordings of the noise channel carry no signal: what is printed on them\n"
         "is counted per minute of noise. docs/sweep-report.md describes the CSV and JSON.\n"
         "\n" +
         Wrapped(MethodText(), 96) + "\n\n" + Wrapped(DistanceRuleText(), 96) + "\n\n" +
         Wrapped(FloorRuleText() + " " + AxisRuleText(), 96) +
         "\n\nExit status: 0 every recording scored for every decoder; 2 bad options, a folder, text or\n"
         "output that cannot be used; 3 some printouts failed, are missing or unreadable (the outputs\n"
         "are written all the same, with those rows marked and left out of the curves).";
}

// The options are bound by reference, so `o` must outlive the parsing of the command line.
void AddReportOptions(CLI::App& command, TReportOptions& o) {
  command.add_option("--html", o.html, "write the page: a CER chart per channel and the tables")->type_name("FILE");
  command.add_option("--csv", o.csv, "write the printouts' table as CSV")->type_name("FILE");
  command.add_option("--json", o.json, "write everything as JSON")->type_name("FILE");
  // The target is a vector, which would otherwise take several values after one --compare and
  // could swallow the DIR that follows. Allowing no extra arguments makes each --compare take one
  // value, and repeating it adds another.
  command
      .add_option("--compare", o.compare,
                  "the two decoders of the paired comparison (default: the first two); a name that holds a "
                  "comma may need --compare A --compare B")
      ->type_name("A,B")
      ->allow_extra_args(false);
}

// The boundary where exceptions become an exit status. Tables may already be on `out` when
// BadUsage is returned, since writing a file can fail after they are printed.
TReportStatus RunReport(const TReportOptions& options, std::ostream& out, std::ostream& err) {
  try {
    return Run(options, out);
  } catch (const std::exception& e) {  // platform::TUsageError, TFolderError, a file not written
    err << kProgram << e.what() << '\n';
    return TReportStatus::BadUsage;
  }
}

void AddReportCommand(CLI::App& app) {
  // Parsing happens after this function has returned, so the options live on the heap and the
  // callback's copy of the pointer keeps them alive.
  auto options = std::make_shared<TReportOptions>();
  CLI::App* report = app.add_subcommand("report", kDescription);
  report->footer(ReportHelpFooter());
  report->add_option("DIR", options->dir, "The sweep folder, with manifest.json and a folder per decoder")->required();
  AddReportOptions(*report, *options);
  // The range applies to a value the user gives; the default of 0, one thread per CPU, is not
  // checked and cannot be typed.
  report->add_option("-j,--jobs", options->jobs, "printouts scored at once (default: one per CPU)")
      ->type_name("N")
      ->check(CLI::Range(1u, 4096u));
  report->callback([options] {
    const TReportStatus status = RunReport(*options, std::cout, std::cerr);
    // Throwing is how a CLI11 callback hands an exit code to the code that runs the parse; on Ok
    // it returns normally.
    if (status != TReportStatus::Ok) throw CLI::RuntimeError(static_cast<int>(status));
  });
}

}  // namespace varnock::sweep::report
