/*
 * Turns the command line into an Options value, or into a UsageError that says what is wrong with
 * it. ParseOptions declares the arguments to CLI11, lets it fill the fields and a few local
 * strings, then converts those strings with the Parse helpers and checks the rules that span
 * several arguments. It ends with a filled Options, with nothing once help or version is printed,
 * or with an exception. No file is opened here, so a wrong file name passes and shows up only on
 * loading.
 */
#include "Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>

#include "Errors.h"

namespace varnock::cli {
namespace {

constexpr const char* kDescription =
    "Scores RTTY (Baudot) decoder printouts against the text that was sent.\n"
    "Both texts are turned into ITA2 codes: a character printed in the wrong shift is no\n"
    "error, spaces and line breaks are not counted, characters received in excess cost\n"
    "nothing. Only sent characters that are missing or garbled count.";

// Help text only: the marks, JSON keys and exit statuses it describes are produced elsewhere, so a
// change to them has to be repeated here by hand.
constexpr const char* kFooter =
    "Output:\n"
    "  One RECEIVED file: the line \"Chars: N     Errs: N     CER: 0.0000     BER: 0.0000\".\n"
    "  Several: a table, one row per file in the order given, and a Total row that sums\n"
    "  the errors of all scored files against the expected characters times their number\n"
    "  (the CER of the decoders taken together, their mean CER). Rates use the decimal\n"
    "  separator of LC_ALL / LC_NUMERIC / LANG.\n"
    "  --json: {\"expected\": {file, chars}, \"received\": [{file, chars, errors, cer, ber}\n"
    "  or {file, error}, ...], \"total\": {files, chars, errors, cer, ber}}. Rates are the\n"
    "  single-precision values, in the shortest form that reads back as the same float.\n"
    "\n"
    "Where the errors are:\n"
    "  --diff prints for each scored RECEIVED file a line \"--- FILE: ...\" with its figures\n"
    "  and the expected text with the errors marked, then the usual output. Piped (or with\n"
    "  --color never) the marks are:\n"
    "    [R>T]   R was sent and arrived garbled, printed as T\n"
    "    {R}     R was sent and is missing; {THE FOX} for a run of them\n"
    "    <xy>    x and y were printed in excess, at the place they were printed (no error)\n"
    "    ~THE~   THE came out in the other shift, letters as figures or the reverse\n"
    "            (no error: the trace of a lost LTRS or FIGS)\n"
    "  None of [ ] { } < > ~ has a Baudot code, so a mark never reads as text. On a\n"
    "  terminal the marks are colours: missed white on red, garbled red and crossed out\n"
    "  followed by what was printed on yellow, extra grey, wrong shift cyan underlined.\n"
    "  --json adds to each scored file \"alignment\" {receivedChars, matched, garbled, missed,\n"
    "  extra, wrongShift, garbledByBits, garbledBer, confusion, missedByCode, bursts,\n"
    "  longestBurst, burstLengths, cer95} and \"errorList\": one {kind, expected, received,\n"
    "  bits} per missed or garbled character, in text order, with its char, line and column\n"
    "  in each file (no \"received\" or \"bits\" for a missed one).\n"
    "  --html FILE writes one self-contained page: the two texts side by side, coloured,\n"
    "  the figures, the confusion table and the burst lengths, one section per file.\n"
    "\n"
    "Files:\n"
    "  \"-\" reads standard input (once at most). Valid UTF-8 (with or without a byte-order\n"
    "  mark) is read as UTF-8, anything else as Windows-1252, unless --encoding says.\n"
    "  A character without a Baudot code is reported as FILE:LINE:COLUMN: message, the\n"
    "  column counting characters from 1. When the EXPECTED file cannot be read or\n"
    "  encoded, nothing is scored and nothing is printed on standard output.\n"
    "\n"
    "Exit status:\n"
    "  0  all files scored (and none above --max-cer)\n"
    "  1  a file holds a character without a Baudot code; the other files are still scored\n"
    "  2  a bad option, or a file that cannot be read; the other files are still scored\n"
    "     (or the --html FILE cannot be written)\n"
    "  3  a received file's CER is above --max-cer; everything is printed first\n"
    "  When several apply, the first of 2, 1, 3 in that order wins.";

// Accepts a plain decimal rate with a point, whatever the locale says.
float ParseRate(const std::string& text) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
  // The whole text has to be consumed: "0,05" stops at the comma and "1e-2" at the e, since the
  // fixed format takes no exponent. The range test is negated because "nan" parses as a number but
  // fails both comparisons, and so is refused too. Both 0 and 1 are accepted.
  if (text.empty() || ec != std::errc() || stop != end || !(value >= 0.0 && value <= 1.0))
    throw UsageError("--max-cer: '" + text + "' is not a rate from 0 to 1 (such as 0.05)");
  // The rates are single precision: compare like with like, so that a CER that
  // equals X exactly (7 errors in 100 characters against 0.07) is not above it.
  return static_cast<float>(value);
}

// Takes a copy because the name is lowercased in place: "UTF-8" is accepted, and a refused name is
// quoted in lower case.
Encoding ParseEncoding(std::string name) {
  // The parameter is unsigned char because tolower is undefined for the negative values a plain
  // char can hold.
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (name == "utf-8") return Encoding::Utf8;
  if (name == "windows-1252") return Encoding::Windows1252;
  throw UsageError("--encoding: '" + name + "' is not one of utf-8, windows-1252");
}

// Compared as typed, without case folding, so "Never" is refused.
ColorMode ParseColor(const std::string& name) {
  if (name == "auto") return ColorMode::Auto;
  if (name == "always") return ColorMode::Always;
  if (name == "never") return ColorMode::Never;
  throw UsageError("--color: '" + name + "' is not one of auto, always, never");
}

}  // namespace

// Values that need converting are first gathered as text in local strings and converted after
// parsing, so that a bad one is refused with the messages written in the helpers above.
std::optional<Options> ParseOptions(int argc, const char* const* argv, std::ostream& out) {
  Options options;
  std::string maxCer;
  std::string encoding;
  std::string color;

  CLI::App app{kDescription, "varnock-cli"};
  app.footer(kFooter);
  app.set_version_flag("--version", std::string("varnock-cli ") + VARNOCK_VERSION);
  // CLI11 fills positionals in the order they are added: the first name becomes EXPECTED and the
  // others go to RECEIVED, so swapping these two calls would change what a command line means.
  app.add_option("EXPECTED", options.expected, "the text that was sent")
      ->required()
      ->type_name("FILE");
  app.add_option("RECEIVED", options.received, "what a receiver or decoder printed")
      ->required()
      ->type_name("FILE");
  app.add_flag("--json", options.json, "write one JSON document instead of text");
  app.add_option("--max-cer", maxCer, "exit with status 3 when a CER is above X")
      ->option_text("X");
  app.add_option("--encoding", encoding, "read every file as utf-8 or windows-1252")
      ->option_text("ENC");
  app.add_flag("--diff", options.diff, "print the expected text with the errors marked");
  app.add_option("--color", color, "colour --diff: auto (on a terminal), always, never")
      ->option_text("WHEN");
  std::string html;
  CLI::Option* htmlOption =
      app.add_option("--html", html, "write a report page with the texts side by side")
          ->option_text("FILE");

  // Success derives from ParseError, so its handler has to come first; otherwise --help would end
  // as a usage error.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    // The code that exit returns is not needed: an empty result already makes Run return Ok.
    app.exit(e, out, out);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    throw UsageError(e.what());
  }

  // One JSON document must stay one document.
  if (options.diff && options.json)
    throw UsageError("--diff and --json cannot be combined: both write to standard output");
  // Presence is judged by the count, not by an empty string, so a value given as empty is refused
  // by its parser instead of passing for an absent option.
  if (app.count("--max-cer") > 0) options.maxCer = ParseRate(maxCer);
  if (app.count("--encoding") > 0) options.encoding = ParseEncoding(encoding);
  if (app.count("--color") > 0) options.color = ParseColor(color);
  if (htmlOption->count() > 0) {
    if (html.empty()) throw UsageError("--html: the file name is empty");
    // Standard output already carries the summary; "./-" names a file called "-".
    if (html == StdinName) throw UsageError("--html: '-' is not a file name here (use ./-)");
    options.html = html;
  }

  // EXPECTED and RECEIVED are counted together: "- a -" makes 1 + 1 = 2 and is refused, because
  // the first read would leave nothing for the second.
  auto stdinUses = std::count(options.received.begin(), options.received.end(), StdinName);
  if (options.expected == StdinName) ++stdinUses;
  if (stdinUses > 1) throw UsageError("standard input ('-') can be read only once");
  return options;
}

}  // namespace varnock::cli
