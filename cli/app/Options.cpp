/*
 * Turns argv into a TCliOptions, or into a TUsageError when something is not acceptable. CLI11
 * splits the arguments and runs the validators built here, which check rates, sizes and listed
 * words while parsing. What CLI11 is not left to decide follows the parse: repeated options,
 * --diff together with --json, and standard input named twice. The rate, the size and the page
 * name are parsed into local strings first and moved into the options only when they were given,
 * so that an absent option keeps its default or stays empty.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <charconv>
#include <utility>

#include "input/InputFile.h"
#include "platform/Platform.h"

namespace varnock::cli {
namespace {

constexpr const char* kDescription =
    "Scores RTTY (Baudot) decoder printouts against the text that was sent.\n"
    "Both texts are turned into ITA2 codes: a character printed in the wrong shift is no\n"
    "error, spaces and line breaks are not counted, characters received in excess cost\n"
    "nothing. Only sent characters that are missing or garbled count.";

// Fixed text that CLI11 prints after the list of options. Nothing ties it to the code, so a change
// to the default size, the marks, the JSON fields or the exit statuses has to be repeated here by
// hand.
constexpr const char* kFooter =
    "Output:\n"
    "  One RECEIVED file: the line \"Chars: N     Errs: N     CER: 0.0000     BER: 0.0000\".\n"
    "  Several: a table, one row per file in the order given, and a Total row that sums\n"
    "  the errors of all scored files against the expected characters times their number\n"
    "  (the CER of the decoders taken together, their mean CER), left out when fewer than\n"
    "  two were scored. Rates use the decimal separator of LC_ALL / LC_NUMERIC / LANG.\n"
    "  --json: {\"expected\": {file, chars}, \"received\": [{file, chars, errors, cer, ber}\n"
    "  or {file, error}, ...], \"total\": {files, chars, errors, cer, ber}}, \"total\" always\n"
    "  (with \"files\": 0 when none was scored). Rates are the single-precision values, in\n"
    "  the shortest form that reads back as the same float. \"file\" is the name as given\n"
    "  (a byte that is not UTF-8 as U+FFFD); where tables show it otherwise (\\xHH, see\n"
    "  Files), \"displayName\" follows with that form.\n"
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
    "  None of [ ] { } < > ~ has a Baudot code, so a mark never reads as sent text; a\n"
    "  printed one (with --unknown-received garbled), a backslash and a control character\n"
    "  are shown as \\xHH (<\\x3C> for a < printed in excess). On a terminal the marks\n"
    "  are colours: missed white on red, garbled red and crossed out followed by what was\n"
    "  printed on yellow, extra grey, wrong shift cyan underlined.\n"
    "  --json adds to each scored file \"alignment\" {receivedChars, matched, garbled, missed,\n"
    "  extra, wrongShift, garbledByBits, garbledBer, confusion, missedByCode, bursts,\n"
    "  longestBurst, burstLengths, cer95} and \"errorList\": one {kind, expected, received,\n"
    "  bits} per missed or garbled character, in text order, with its char, line and column\n"
    "  in each file (no \"received\" or \"bits\" for a missed one).\n"
    "  --html FILE writes one self-contained page: the two texts side by side, coloured,\n"
    "  the figures, the confusion table and the burst lengths, one section per file. FILE\n"
    "  must not be an input, and an existing FILE is replaced only if it is such a page;\n"
    "  a device or FIFO (/dev/null) is written into, never replaced.\n"
    "\n"
    "Files:\n"
    "  \"-\" reads standard input (once at most). A file with a UTF-16 byte-order mark is read\n"
    "  as UTF-16; valid UTF-8 (with or without a byte-order mark) as UTF-8; anything else\n"
    "  as Windows-1252, unless --encoding says. A character without a Baudot code is\n"
    "  reported as FILE:LINE:COLUMN: message, the column counting characters from 1 and\n"
    "  LF, CR LF, CR, LF CR and CR CR LF each ending one line. Names that are not UTF-8 or\n"
    "  hold control characters are shown with \\xHH for those bytes. When the EXPECTED file\n"
    "  cannot be read or encoded, nothing is scored and nothing is printed; when it has no\n"
    "  character to count, every CER is 0 and a warning says so.\n"
    "  A file is read up to --max-input-size SIZE (bytes, or K, M, G, T for KiB to TiB;\n"
    "  256M by default, more than a year of 45-baud RTTY); a longer one is not scored, so\n"
    "  an endless input (/dev/zero, a decoder that never stops) ends there. A pipe, FIFO\n"
    "  or device can be given only once (\"-\" and /dev/stdin are one): it reads only once.\n"
    "  --unknown-received garbled: a RECEIVED character without a code (a decoder's stand-in\n"
    "  for a code it has no glyph for, such as ^) is no error of the file but counts as a\n"
    "  garbled character where it stands for a sent one and as extra otherwise, never as a\n"
    "  match; --json then gives each file's \"unknownChars\". The EXPECTED file must encode.\n"
    "\n"
    "Exit status:\n"
    "  0  all files scored (and none above --max-cer)\n"
    "  1  a file holds a character without a Baudot code; the other files are still scored\n"
    "  2  a bad option, or a file that cannot be read; the other files are still scored\n"
    "     (or standard output or the --html FILE cannot be written)\n"
    "  3  a received file's CER is above --max-cer; everything is printed first\n"
    "  When several apply, the first of 2, 1, 3 in that order wins. A reader that stops\n"
    "  early (| head) ends the program by SIGPIPE, as other tools: shells show 141.";

// The rate of --max-cer: any usual way of writing a number from 0 to 1 (0.05, .05, 5e-2),
// always with a point whatever the locale. Returns the problem, or empty.
std::string RateProblem(const std::string& text, float* rate = nullptr) {
  double value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // The whole text has to be used up, so 0.05x is refused. The two comparisons also refuse what
  // from_chars itself accepts as a number: nan fails both of them and inf is above 1.
  if (!text.empty() && ec == std::errc() && stop == end && value >= 0.0 && value <= 1.0) {
    // The rates are single precision: compare like with like, so that a CER that equals
    // X exactly (7 errors in 100 characters against 0.07) is not above it.
    if (rate) *rate = static_cast<float>(value);
    return {};
  }
  // A decimal comma gets a hint instead of the general message: 0,05 is retried as 0.05, found
  // good, and suggested in that form. The retried text holds no comma, so the recursion ends after
  // one level. A text such as 7,5 is still out of range as 7.5 and falls through to the last
  // message.
  if (std::string pointed = text; std::count(pointed.begin(), pointed.end(), ',') == 1) {
    std::replace(pointed.begin(), pointed.end(), ',', '.');
    if (RateProblem(pointed).empty())
      return "'" + text + "': write the rate with a point, as " + pointed;
  }
  return "'" + text + "' is not a rate from 0 to 1 (such as 0.05 or 5e-2)";
}

// A size as --max-input-size takes it: bytes, or a whole number of KiB, MiB, GiB or TiB
// (K, M, G, T in either case). Returns the problem, or empty.
std::string SizeProblem(const std::string& text, std::size_t* size = nullptr) {
  std::size_t value = 0;
  const char* end = text.data() + text.size();
  // Reads the leading digits only; stop is left at the first character after them, which is the
  // end or should be the unit.
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  const std::string units = "KMGT";
  // A unit is looked up only when exactly one character follows the number, so 500KB has none and
  // is refused below.
  const std::size_t unit = stop + 1 == end ? units.find(static_cast<char>(std::toupper(*stop))) : std::string::npos;
  // The first character has to be a digit: a lone K would otherwise pass as the value 0 with a
  // unit and get the message about 1 byte.
  if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0])) ||
      (stop != end && unit == std::string::npos))
    return "'" + text + "' is not a size (such as 300000, 500K, 64M or 2G)";
  // The position in KMGT gives the power of 1024: for 64M, M is at index 1, the shift is 20, and
  // 64 becomes 67108864 bytes.
  const unsigned shift = stop == end ? 0 : 10 * static_cast<unsigned>(unit + 1);
  // Tests for overflow before shifting: with a 64-bit size_t, 17179869183G still fits and
  // 17179869184G does not. This has to come before the test for zero, because from_chars leaves
  // value at 0 when the digits are out of range.
  if (ec == std::errc::result_out_of_range || (shift > 0 && value > (SIZE_MAX >> shift)))
    return "'" + text + "' is more than this system can address";
  if (value == 0) return "'" + text + "': give at least 1 byte";
  if (size) *size = value << shift;
  return {};
}

// Pairs of the word typed on the command line and the enum value it selects. The words must be in
// lower case, since Choice lowers the typed value before comparing.
template <class T, std::size_t N>
using TChoices = std::array<std::pair<const char*, T>, N>;

constexpr TChoices<TTextEncoding, 4> kEncodings = {{{"utf-8", TTextEncoding::Utf8},
                                                   {"utf-16le", TTextEncoding::Utf16Le},
                                                   {"utf-16be", TTextEncoding::Utf16Be},
                                                   {"windows-1252", TTextEncoding::Windows1252}}};
constexpr TChoices<TUnknownCharacters, 2> kUnknownModes = {{{"error", TUnknownCharacters::Fail},
                                                            {"garbled", TUnknownCharacters::Keep}}};
constexpr TChoices<TColorMode, 3> kColorModes = {{{"auto", TColorMode::Auto},
                                                 {"always", TColorMode::Always},
                                                 {"never", TColorMode::Never}}};

// A transformer for a value from a short list, any case: it hands CLI11 the enum's
// number, which CLI11 stores in the option's enum; anything else is refused with the list.
template <class T, std::size_t N>
CLI::Validator Choice(const TChoices<T, N>& choices) {
  // The validator keeps a reference to the table, so the table has to outlive the parse; the ones
  // in this file are constants at namespace scope.
  return CLI::Validator(
      [&choices](std::string& value) -> std::string {
        for (const auto& [name, v] : choices)
          if (platform::LowerAscii(value) == name) {
            value = std::to_string(static_cast<int>(v));
            return {};
          }
        // The list in the message is built from the same table, so a new entry shows up there
        // without further change.
        std::string list;
        for (const auto& [name, v] : choices) list += (list.empty() ? "" : ", ") + std::string(name);
        return "'" + value + "' is not one of " + list;
      },
      "");
}

}  // namespace

TNoArguments::TNoArguments()
    : platform::TUsageError("Usage: varnock-cli [OPTIONS] EXPECTED RECEIVED...\n"
                  "Try 'varnock-cli --help' for more.") {}

std::optional<TCliOptions> ParseOptions(int argc, const char* const* argv, std::ostream& out) {
  // Tested before the parser runs, so that a bare call gets the short usage text and not CLI11's
  // complaint about a missing EXPECTED.
  if (argc <= 1) throw TNoArguments();
  TCliOptions options;
  // These receive the raw text of their options; it is converted after the parse.
  std::string maxCer, html, maxInputSize;

  CLI::App app{kDescription, "varnock-cli"};
  app.footer(kFooter);
  // CLI11 reads "/x" as an option on Windows; here it stays a file name, as everywhere.
  app.allow_windows_style_options(false);
  app.set_version_flag("--version", std::string("varnock-cli ") + VARNOCK_VERSION);
  app.add_option("EXPECTED", options.expected, "the text that was sent")
      ->required()
      ->type_name("FILE");
  app.add_option("RECEIVED", options.received, "what a receiver or decoder printed")
      ->required()
      ->type_name("FILE");
  app.add_flag("--json", options.json, "write one JSON document instead of text");
  // Taking the last value keeps CLI11 from raising its own error on a repeated option, so the
  // parse finishes and the count can be checked afterwards.
  const auto once = CLI::MultiOptionPolicy::TakeLast;  // counted below, for a plain message
  // The option pointers are kept because the checks after the parse ask them how often each option
  // was given. A new option of this kind also belongs in the list of that loop.
  CLI::Option* maxCerOption =
      app.add_option("--max-cer", maxCer, "exit with status 3 when a CER is above X")
          ->option_text("X")
          ->multi_option_policy(once)
          ->check(CLI::Validator([](std::string& v) { return RateProblem(v); }, ""));
  CLI::Option* encodingOption =
      app.add_option("--encoding", options.encoding,
                     "read every file as utf-8, utf-16le, utf-16be or windows-1252")
          ->option_text("ENC")
          ->multi_option_policy(once)
          ->transform(Choice(kEncodings));
  app.add_flag("--diff", options.diff, "print the expected text with the errors marked");
  CLI::Option* colorOption =
      app.add_option("--color", options.color, "colour --diff: auto (on a terminal), always, never")
          ->option_text("WHEN")
          ->multi_option_policy(once)
          ->transform(Choice(kColorModes));
  CLI::Option* unknownOption =
      app.add_option("--unknown-received", options.unknownReceived,
                     "a printed character without a code: error, or garbled (or extra)")
          ->option_text("HOW")
          ->multi_option_policy(once)
          ->transform(Choice(kUnknownModes));
  CLI::Option* htmlOption =
      app.add_option("--html", html, "write a report page with the texts side by side")
          ->option_text("FILE")
          ->multi_option_policy(once)
          ->check(CLI::Validator(
              [](std::string& v) -> std::string {
                // An empty name can really arrive, for instance from an unset shell variable in
                // quotes.
                if (v.empty()) return "the file name is empty";
                // Standard output already carries the summary; "./-" names a file called "-".
                if (v == StdinName) return "'-' is not a file name here (use ./-)";
                return {};
              },
              ""));

  CLI::Option* maxInputOption =
      app.add_option("--max-input-size", maxInputSize,
                     "read at most SIZE bytes of a file (default 256M)")
          ->option_text("SIZE")
          ->multi_option_policy(once)
          ->check(CLI::Validator([](std::string& v) { return SizeProblem(v); }, ""));

  // Success is itself a ParseError in CLI11, so it has to be caught first; in the other order
  // --help and --version would end as usage errors.
  try {
    app.parse(argc, argv);
  } catch (const CLI::Success& e) {  // --help, --version
    app.exit(e, out, out);
    return std::nullopt;
  } catch (const CLI::ParseError& e) {
    // Rethrown as the program's own type, so callers need to know nothing of CLI11. Messages
    // returned by the validators travel this way too.
    throw platform::TUsageError(e.what());
  }
  for (const CLI::Option* o :
       {maxCerOption, encodingOption, colorOption, htmlOption, unknownOption, maxInputOption})
    if (o->count() > 1)
      throw platform::TUsageError(o->get_name() + " was given " + std::to_string(o->count()) +
                        " times; give it once");

  // One JSON document must stay one document.
  if (options.diff && options.json)
    throw platform::TUsageError("--diff and --json cannot be combined: both write to standard output");
  // The count decides, not the value: --max-cer 0 is a real limit that any error exceeds, whereas
  // no option leaves maxCer empty and sets no limit.
  if (maxCerOption->count() > 0) {
    float rate = 0;
    // The validator has already accepted this text during the parse, so the result is not looked
    // at; this second call is made only for the number.
    RateProblem(maxCer, &rate);
    options.maxCer = rate;
  }
  if (htmlOption->count() > 0) options.html = html;
  // Writes straight into the options; without the option the default limit stays in place.
  if (maxInputOption->count() > 0) SizeProblem(maxInputSize, &options.maxInputSize);

  // EXPECTED and the RECEIVED names share one standard input, so they are counted together: "-" as
  // EXPECTED and once more as RECEIVED makes 2 and is refused.
  auto stdinUses = std::count(options.received.begin(), options.received.end(), StdinName);
  if (options.expected == StdinName) ++stdinUses;
  if (stdinUses > 1) throw platform::TUsageError("standard input ('-') can be read only once");
  return options;
}

}  // namespace varnock::cli
