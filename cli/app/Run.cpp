#include "app/Run.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/ExitStatus.h"
#include "app/Options.h"
#include "platform/Platform.h"
#include "input/InputFile.h"
#include "input/Loader.h"
#include "report/DiffReport.h"
#include "report/HtmlReport.h"
#include "report/JsonReport.h"
#include "report/Output.h"
#include "report/Terminal.h"
#include "report/TextReport.h"
#include "varnock/Comparison.h"

namespace varnock::cli {
namespace {

constexpr const char* kProgram = "varnock-cli: ";

// Out of memory while a comparison was being aligned for a report.
class TAlignmentTooLarge : public std::runtime_error {
 public:
  explicit TAlignmentTooLarge(const std::string& name)
      : std::runtime_error("out of memory while aligning " + DisplayName(name) +
                           "; try without --json/--diff/--html") {}
};

// Loads the files one at a time and keeps the worst status seen. A file's problem is
// reported at once and the run goes on, so one run shows every bad file.
class TLoader {
 public:
  TLoader(TTextEncoding encoding, std::size_t maxBytes, std::ostream& err)
      : encoding_(encoding), maxBytes_(maxBytes), err_(err) {}

  // The file's text (its characters only when `keepChars`), or nothing with `problem` set
  // and reported.
  std::optional<TText> Load(const std::string& name, std::string& problem, bool keepChars,
                            TUnknownCharacters unknown = TUnknownCharacters::Fail) {
    try {
      return LoadText(name, encoding_, keepChars, unknown, maxBytes_);
    } catch (const TInputError& e) {
      err_ << kProgram << e.what() << '\n';
      Raise(TExitStatus::BadInput);
      problem = e.what();
    } catch (const TNotEncodableError& e) {
      err_ << e.what() << '\n';
      Raise(TExitStatus::NotEncodable);
      problem = e.what();
    }
    return std::nullopt;
  }

  void Raise(TExitStatus status) { status_ = Worse(status_, status); }
  TExitStatus status() const { return status_; }

 private:
  TTextEncoding encoding_;
  std::size_t maxBytes_;
  std::ostream& err_;
  TExitStatus status_ = TExitStatus::Ok;
};

TTotal TotalOf(const std::vector<TScore>& scores) {
  TTotal total;
  total.files = scores.size();
  for (const TScore& s : scores) {
    total.chars += s.chars;
    total.errors += s.errors;
  }
  total.rates = ComputeRates(total.chars, total.errors);
  return total;
}

}  // namespace

int Run(int argc, const char* const* argv, TCheckedOutput& checkedOut, std::ostream& err,
        bool outIsTerminal) {
  std::ostream& out = checkedOut.stream();
  try {
    const std::optional<TCliOptions> options = ParseOptions(argc, argv, out);
    if (!options) {  // --help, --version
      checkedOut.Check();
      return static_cast<int>(TExitStatus::Ok);
    }
    std::vector<std::string> inputs = options->received;
    inputs.insert(inputs.begin(), options->expected);
    if (const std::string problem = ReadTwiceProblem(inputs); !problem.empty())
      throw platform::TUsageError(problem);
    if (options->html)
      if (const std::string problem = ReportTargetProblem(*options->html, inputs); !problem.empty())
        throw platform::TUsageError(problem);
    const std::string separator = platform::DecimalSeparator();

    // The reports, in the order they write: --diff's marked texts come as the files do,
    // then the line or table (or the one JSON document), then the page.
    std::vector<std::unique_ptr<TReportWriter>> reports;
    if (options->diff) reports.push_back(std::make_unique<TDiffReport>(out, UseColor(options->color, outIsTerminal)));
    if (options->json)
      reports.push_back(std::make_unique<TJsonReport>(
          out, true, options->unknownReceived == TUnknownCharacters::Keep));
    else
      reports.push_back(std::make_unique<TTextReport>(out, separator, options->received.size() == 1));
    if (options->html) reports.push_back(std::make_unique<THtmlReport>(*options->html, separator));
    const bool align = std::any_of(reports.begin(), reports.end(),
                                   [](const auto& r) { return r->NeedsComparison(); });
    // Files are compared one after another, each on the threads the core allows it.
    TCompareOptions compare;
    compare.alignment = align;
    compare.figures = align;

    TLoader loader(options->encoding, options->maxInputSize, err);
    std::string problem;
    const std::optional<TText> expected = loader.Load(options->expected, problem, align);
    if (expected && expected->codes.empty())
      err << kProgram << "warning: " << DisplayName(options->expected)
          << " has no character to count (spaces, line ends and shift glyphs do not count), so every CER is 0\n";
    if (expected)
      for (const auto& r : reports) r->Begin(options->expected, expected->codes.size());

    std::vector<TScore> scores;
    for (const std::string& name : options->received) {
      TFileResult result{name, std::nullopt, {}, nullptr};
      // Only one received file is held at a time.
      const std::optional<TText> file = loader.Load(name, result.problem, align, options->unknownReceived);
      // Without the expected codes nothing is scored; the received files are still read
      // so that all their problems are reported in this one run.
      if (!expected) continue;
      std::optional<TComparison> comparison;
      std::optional<TAlignedTexts> aligned;
      if (file) {
        try {
          comparison.emplace(Compare(*expected, *file, compare));
        } catch (const std::bad_alloc&) {
          if (!align) throw;
          throw TAlignmentTooLarge(name);
        }
        result.score = comparison->score;
        scores.push_back(*result.score);
        if (options->maxCer && result.score->rates.cer > *options->maxCer)
          loader.Raise(TExitStatus::AboveMaxCer);
        if (align) {
          aligned.emplace(TAlignedTexts{*expected, *file, *comparison->alignment, *comparison->figures});
          result.comparison = &*aligned;
        }
      }
      for (const auto& r : reports) r->Add(result);
      checkedOut.Check();
    }
    if (!expected) return static_cast<int>(loader.status());

    const TTotal total = TotalOf(scores);
    for (const auto& r : reports) {
      try {
        r->End(total);
      } catch (const TOutputError& e) {
        if (dynamic_cast<const TReaderGone*>(&e)) throw;
        // A page that cannot be written: said after the usual output, which stands.
        checkedOut.Check();
        err << kProgram << e.what() << '\n';
        loader.Raise(TExitStatus::BadInput);
      }
    }
    checkedOut.Check();
    return static_cast<int>(loader.status());
  } catch (const TNoArguments& e) {
    err << e.what() << '\n';
  } catch (const TReaderGone&) {
    // The reader stopped reading: nothing more to say to anyone.
  } catch (const std::exception& e) {
    err << kProgram << e.what() << '\n';
  }
  return static_cast<int>(TExitStatus::BadInput);
}

}  // namespace varnock::cli
