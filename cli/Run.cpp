#include "Run.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "DecimalSeparator.h"
#include "Errors.h"
#include "FileCodes.h"
#include "JsonReport.h"
#include "Options.h"
#include "Report.h"
#include "Scores.h"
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

  // The file's codes, or nothing with `problem` set and reported.
  std::optional<TByteArray> Load(const std::string& name, std::string& problem) {
    try {
      return LoadCodes(name, encoding_, lookup_);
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

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  try {
    const std::optional<Options> options = ParseOptions(argc, argv, out);
    if (!options) return static_cast<int>(ExitStatus::Ok);  // --help, --version
    const std::string separator = DecimalSeparatorFromEnvironment();

    Loader loader(options->encoding, err);
    std::string problem;
    const std::optional<TByteArray> expected = loader.Load(options->expected, problem);

    Report report;
    report.expectedFile = options->expected;
    report.expectedChars = expected ? expected->size() : 0;
    std::vector<Score> scores;
    for (const std::string& name : options->received) {
      ReceivedResult result{name, std::nullopt, {}};
      // Only one received file's codes are held at a time.
      if (const auto codes = loader.Load(name, result.error); codes && expected) {
        result.score = ScoreCodes(*expected, *codes);
        scores.push_back(*result.score);
        if (options->maxCer && result.score->rates.CER > *options->maxCer)
          loader.Raise(ExitStatus::AboveMaxCer);
      }
      report.received.push_back(std::move(result));
    }
    // Without the expected codes nothing was scored; the received files were still
    // read above so that all their problems are reported in this one run.
    if (!expected) return static_cast<int>(loader.status());

    report.total = TotalOf(scores);
    Write(out, *options, report, separator);
    out.flush();
    return static_cast<int>(loader.status());
  } catch (const UsageError& e) {
    err << kProgram << e.what() << '\n';
  } catch (const std::exception& e) {
    err << kProgram << e.what() << '\n';
  }
  return static_cast<int>(ExitStatus::BadInput);
}

}  // namespace varnock::cli
