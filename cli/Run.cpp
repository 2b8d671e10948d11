#include "Run.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "Comparison.h"
#include "DecimalSeparator.h"
#include "DiffOutput.h"
#include "ErrorList.h"
#include "Errors.h"
#include "FileCodes.h"
#include "HtmlReport.h"
#include "JsonReport.h"
#include "Options.h"
#include "OutputFile.h"
#include "Report.h"
#include "Scores.h"
#include "Terminal.h"
#include "TextReport.h"

namespace varnock::cli {
namespace {

constexpr const char* kProgram = "varnock-cli: ";

// Loads the files one at a time and keeps the worst status seen. A file's problem
// is reported at once and the run goes on, so one run shows every bad file.
class Loader {
 public:
  Loader(Encoding encoding, std::ostream& err) : encoding_(encoding), err_(err) {
    InitBaudotLookup(lookup_);
  }

  // The file's codes (and with `keepText` its text and code positions), or nothing
  // with `problem` set and reported.
  std::optional<FileText> Load(const std::string& name, std::string& problem, bool keepText) {
    try {
      if (keepText) return LoadText(name, encoding_, lookup_);
      return FileText{{}, LoadCodes(name, encoding_, lookup_), {}};
    } catch (const InputError& e) {
      err_ << kProgram << e.what() << '\n';
      Raise(ExitStatus::BadInput);
      problem = e.what();
    } catch (const NotEncodableError& e) {
      err_ << e.what() << '\n';
      Raise(ExitStatus::NotEncodable);
      problem = e.what();
    }
    return std::nullopt;
  }

  void Raise(ExitStatus status) { status_ = Worse(status_, status); }
  ExitStatus status() const { return status_; }

 private:
  Encoding encoding_;
  std::ostream& err_;
  TBaudotLookup lookup_;
  ExitStatus status_ = ExitStatus::Ok;
};

void Write(std::ostream& out, const Options& options, const Report& report,
           const std::string& separator) {
  if (options.json)
    WriteJson(out, report);
  else if (options.received.size() > 1)
    WriteTable(out, report, separator);
  else if (report.received.front().score)
    WriteSummaryLine(out, *report.received.front().score, separator);
}

}  // namespace

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
        bool outIsTerminal) {
  try {
    const std::optional<Options> options = ParseOptions(argc, argv, out);
    if (!options) return static_cast<int>(ExitStatus::Ok);  // --help, --version
    const std::string separator = DecimalSeparatorFromEnvironment();
    // Only the outputs that show where the errors are keep the texts and align them.
    const bool align = options->WantsAlignment();
    const bool color = UseColor(options->color, outIsTerminal);
    std::optional<HtmlReport> html;
    if (options->html) html.emplace(separator);

    Loader loader(options->encoding, err);
    std::string problem;
    const std::optional<FileText> expected = loader.Load(options->expected, problem, align);

    Report report;
    report.expectedFile = options->expected;
    report.expectedChars = expected ? expected->codes.size() : 0;
    std::vector<Score> scores;
    for (const std::string& name : options->received) {
      ReceivedResult result{name, std::nullopt, {}, std::nullopt};
      // Only one received file is held at a time.
      const auto file = loader.Load(name, result.error, align);
      if (file && expected) {
        // The count stays the count: the alignment only shows where its errors are.
        result.score = ScoreCodes(expected->codes, file->codes);
        scores.push_back(*result.score);
        if (options->maxCer && result.score->rates.CER > *options->maxCer)
          loader.Raise(ExitStatus::AboveMaxCer);
        if (align) {
          const Comparison comparison(*expected, *file);
          if (options->diff) WriteDiff(out, name, comparison, color);
          if (options->json) result.details = Details{comparison.figures(), ListErrors(comparison)};
          if (html) html->AddScored(name, *result.score, comparison);
        }
      } else if (html && expected) {
        html->AddNotScored(name, result.error);
      }
      report.received.push_back(std::move(result));
    }
    // Without the expected codes nothing was scored; the received files were still
    // read above so that all their problems are reported in this one run.
    if (!expected) return static_cast<int>(loader.status());

    report.total = TotalOf(scores);
    Write(out, *options, report, separator);
    out.flush();
    if (html) {
      try {
        WriteOutputFile(*options->html, html->Page(report));
      } catch (const OutputError& e) {
        err << kProgram << e.what() << '\n';
        loader.Raise(ExitStatus::BadInput);
      }
    }
    return static_cast<int>(loader.status());
  } catch (const UsageError& e) {
    err << kProgram << e.what() << '\n';
  } catch (const std::exception& e) {
    err << kProgram << e.what() << '\n';
  }
  return static_cast<int>(ExitStatus::BadInput);
}

}  // namespace varnock::cli
