/*
 * Carries the make subcommand from its command-line options to a folder of texts, recordings and a
 * manifest. AddMakeCommand registers the options and a callback that calls RunMake. RunMake first
 * has MakePlan turn the options into a plan, which refuses bad ones before the folder is touched;
 * it then writes the texts, produces the recordings one after another and describes them in the
 * manifest. Errors travel as exceptions up to RunMake, which prints them and returns a status, and
 * the callback makes that the exit code.
 */
#include "make/MakeCommand.h"

#include <cmath>
#include <filesystem>
#include <iostream>
#include <locale>
#include <sstream>
#include <stdexcept>

#include "folder/Files.h"
#include "folder/Layout.h"
#include "folder/Names.h"
#include "folder/Remake.h"
#include "make/Description.h"
#include "make/Produce.h"
#include "make/Suite.h"
#include "platform/Platform.h"
#include "platform/UsageError.h"

namespace varnock::sweep::make {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "varnock-sweep: ";

// A text with a character it cannot send; the scorer's wording, and status 1.
class TNotEncodable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Both SignalSettings and the help texts read the tone defaults from here, so the help shows the
// values that are used.
const TSignalSettings kDefaults;

// A number as the help shows it: "2125", "0.5", "-35".
std::string Number(double value) {
  std::ostringstream text;
  // The classic locale keeps the decimal point a point, whatever the program's global locale is.
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

// The space tone comes from --space when it is given, otherwise from the mark tone plus the shift.
TSignalSettings SignalSettings(const TMakeOptions& o) {
  TSignalSettings s;
  s.keying.baud = ParseBaud(o.baud);
  s.keying.stopHalfBits = ParseStopBits(o.stopBits);
  s.keying.sampleRate = o.sampleRate;
  s.markHz = o.mark.value_or(kDefaults.markHz);
  // Written as a negation so that NaN, which fails every comparison, is refused as well.
  if (o.shift && !(*o.shift > 0)) throw platform::TUsageError("--shift must be positive");
  if (o.space) {
    // Giving both is accepted when they agree exactly, as mark 2125, space 2295 and shift 170 do.
    if (o.shift && *o.space - s.markHz != *o.shift)
      throw platform::TUsageError("--space and --shift disagree: give one of them");
    s.spaceHz = *o.space;
  } else {
    // Without --shift the default distance is kept, so --mark alone moves both tones together.
    s.spaceHz = s.markHz + o.shift.value_or(kDefaults.spaceHz - kDefaults.markHz);
  }
  s.offsetHz = o.offset;
  s.reverse = o.reverse;
  s.unshiftOnSpace = o.unshiftOnSpace;
  s.idleSeconds = o.idle;
  s.levelDbfs = o.level;
  return s;
}

// The SNR below which white noise clips in 16-bit files now and then: where its RMS
// reaches a fifth of full scale, so one sample in a million lies beyond full scale.
double ClippingStartsBelow(double levelDbfs, int sampleRate, double bandwidthHz) {
  // White noise spreads evenly up to half the sample rate, so its total power is the power in the
  // reference bandwidth times rate / (2 * bandwidth). Setting that total to 0.2 squared and
  // solving for the SNR gives the result. For -20 dBFS, 8000 Hz and 2500 Hz: 0.01 * 1.6 / 0.04 =
  // 0.4, about -4 dB.
  const double signalPower = std::pow(10.0, levelDbfs / 10);
  return 10 * std::log10(signalPower * sampleRate / (2 * bandwidthHz) / (0.2 * 0.2));
}

// When the channel of a chain or of an axis point is what the settings' check refuses:
// the message, naming the item (and the value) at fault.
std::optional<std::string> ChannelFault(const TSetting& setting, const TSignalSettings& signal) {
  // Channel names are kept as the user wrote them, so a '+' marks a chain. A single channel
  // without an axis gives nullopt, and the caller then shows the check's own message.
  const bool chain = setting.channel.name.find('+') != std::string::npos;
  if (!chain && !setting.axis) return std::nullopt;
  try {
    // The check is repeated on the channel alone to learn whether the channel is at fault. If it
    // passes here, something else was refused, and nullopt leaves the first message standing.
    setting.channel.Check(signal);
  } catch (const std::invalid_argument& e) {
    // An axis point is reported by its value even when the channel is also a chain, because the
    // value is what differs from one point to the next.
    if (!setting.axis) return "--channel " + setting.channel.name + ": " + e.what();
    return "--axis " + setting.axis->parameter + "=" + AxisValueText(setting.axis->value) + " in " +
           setting.channel.name + ": " + e.what();
  }
  return std::nullopt;
}

// Each form with its numbers' units and meanings, from the table of impairment kinds:
// "custom:DELAY_MS:SPREAD_HZ (DELAY_MS in ms: delay of the second path, ...)".
std::string FormNumbersHelp() {
  std::string help;
  for (const TImpairmentKind& kind : ImpairmentKinds()) {
    if (kind.form.empty()) continue;
    help += (help.empty() ? "" : "; ") + kind.FormText() + " (";
    for (std::size_t i = 0; i < kind.parameters.size(); ++i)
      help += (i > 0 ? ", " : "") + kind.parameters[i].name + " in " + kind.parameters[i].unit + ": " +
              kind.parameters[i].meaning;
    help += ")";
  }
  return help;
}

}  // namespace

// Turns the options into a complete plan or throws. It reads the text files but writes nothing, so
// a refusal here leaves the output folder as it was.
TPlan MakePlan(const TMakeOptions& o) {
  if (o.out.empty()) throw platform::TUsageError("--out: the folder is required");
  TPlan plan;
  if (!o.suite.empty()) {
    // These three are empty unless given. Options that have defaults, such as --channel and
    // --seeds, do not show here whether the user set them; the command's callback finds that out
    // by counting.
    if (!o.texts.empty() || !o.snr.empty() || !o.axis.empty())
      throw platform::TUsageError("--suite fixes the texts, SNRs, channels and seeds: give none of them");
    plan = SuitePlan(o.suite);
    // The suite is defined with every setting at its default; only the format may change.
  } else {
    if (o.texts.empty()) throw platform::TUsageError("--text: give at least one text file (or --suite)");
    if (o.snr.empty())
      throw platform::TUsageError(o.axis.empty() ? "--snr: give the SNRs, e.g. -15:10:1 or none"
                                                 : "--snr: give the one SNR of the --axis sweep, e.g. 10 or none");
    if (o.seeds < 1 || o.seeds > 1000) throw platform::TUsageError("--seeds must be 1 to 1000");
    // Unsigned addition wraps around, so a last seed below the first one means overflow: from
    // UINT64_MAX, two seeds would end at 0. The range check above keeps `seeds - 1` from being
    // negative in the cast.
    const std::uint64_t lastSeed = o.firstSeed + static_cast<std::uint64_t>(o.seeds - 1);
    if (lastSeed < o.firstSeed)
      throw platform::TUsageError("--first-seed: " + std::to_string(o.firstSeed) + " and " + std::to_string(o.seeds - 1) +
                        " seeds after it go past the last seed, " + std::to_string(UINT64_MAX));
    plan.signal = SignalSettings(o);
    plan.snrBandwidthHz = o.snrBandwidth;
    std::vector<std::uint64_t> seeds;
    for (int i = 0; i < o.seeds; ++i) seeds.push_back(o.firstSeed + static_cast<std::uint64_t>(i));
    const std::vector<TSetting> settings = o.axis.empty() ? Settings(ParseChannelList(o.channel), ParseSnrList(o.snr))
                                                          : AxisSettings(o.axis, o.channel, o.snr);
    // The texts' names leave room in every recording id for the longest tail after them.
    std::size_t longestTail = 0;
    // The last seed is the largest and has at least as many digits as the others, so one tail for
    // each setting is enough to find the longest.
    for (const TSetting& setting : settings) longestTail = std::max(longestTail, RecordingIdTail(setting, lastSeed).size());
    for (const std::string& path : o.texts) {
      std::string bytes = platform::ReadFile(platform::PathFromUtf8(path));
      // The name starts from the file's stem, "fox" for "dir/fox.txt", and TextName is told how
      // much room the tail needs.
      const std::string name = TextName(platform::Utf8FromPath(platform::PathFromUtf8(path).stem()), longestTail);
      // Only MakeText is inside the try. An exception from reading the file or forming its name
      // stays an ordinary failure and does not get the status for characters that cannot be sent.
      try {
        plan.texts.push_back(MakeText(name, std::move(bytes), path, plan.signal));
      } catch (const std::runtime_error& e) {
        throw TNotEncodable(e.what());
      }
      // One file in texts/ each, also where case does not count.
      for (std::size_t i = 0; i + 1 < plan.texts.size(); ++i)
        if (SameNameIgnoringCase(plan.texts[i].name, plan.texts.back().name))
          throw platform::TUsageError("--text: two texts are named " + plan.texts[i].name +
                            (plan.texts[i].name == name ? "" : " and " + name));
    }
    // Every setting is checked before anything is planned, so an axis whose last point is out of
    // range fails at once and not after hours of recordings.
    for (const TSetting& setting : settings) {
      try {
        CheckSettings(plan.signal, setting.channel, {SnrDb(setting.snr), plan.snrBandwidthHz});
      } catch (const std::invalid_argument& e) {
        // ChannelFault's message names the item at fault; when it has none, the original message
        // is used.
        throw platform::TUsageError(ChannelFault(setting, plan.signal).value_or(e.what()));
      }
    }
    PlanRecordings(plan, settings, seeds);
  }
  // Done last and for both branches: SuitePlan replaces the whole plan, so a format set earlier
  // would be lost.
  if (!ParseFormat(o.format, plan.format))
    throw platform::TUsageError("--format: expected wav, wav-float or flac: '" + o.format + "'");
  return plan;
}

// Runs the whole step and reports every std::exception as a status, with its message on `err`.
TMakeStatus RunMake(const TMakeOptions& options, std::ostream& out, std::ostream& err) {
  try {
    // The plan comes before PrepareFolder, so bad options cannot disturb an earlier sweep in the
    // folder.
    const TPlan plan = MakePlan(options);
    const fs::path dir = platform::PathFromUtf8(options.out);
    // What the folder held before is kept until the end, where ForgetChangedRecordings compares it
    // with the new recordings.
    const TEarlierSweep before = PrepareFolder(dir, options.force, !options.noAudio);
    for (const TPlanText& text : plan.texts) WriteWhole(InFolder(dir, text.file), text.bytes);

    std::vector<TRecordingResult> results;
    std::uint64_t clippedTotal = 0, samplesTotal = 0;
    std::size_t clippedRecordings = 0;
    double seconds = 0;
    const std::string extension(FileExtension(plan.format));
    for (const TRecordingPlan& recording : plan.recordings) {
      // An empty path stands for no audio file. Produce is called all the same, since the manifest
      // needs each recording's digest and sample counts.
      const std::string path = options.noAudio ? std::string() : platform::Utf8FromPath(InFolder(dir, AudioPath(recording.id, extension)));
      results.push_back(Produce(plan, recording, path));
      const TRecordingResult& r = results.back();
      // Samples beyond full scale are a warning and not an error. The count is also reported for
      // float files, where the message leaves out "(clipped)".
      if (r.clipped > 0) {
        ++clippedRecordings;
        clippedTotal += r.clipped;
        err << kProgram << "warning: " << recording.id << ": " << r.clipped << " of " << r.samples
            << " samples beyond full scale" << (plan.format == TAudioFormat::WavFloat ? "" : " (clipped)")
            << "; a lower --level leaves more headroom\n";
      }
      samplesTotal += r.samples;
      seconds += r.seconds;
    }

    // By now there is one result for each planned recording, in the plan's order, as Describe
    // requires.
    const TManifest manifest = Describe(plan, results, std::string("varnock-sweep ") + VARNOCK_VERSION);
    WriteManifest(dir, manifest);
    ForgetChangedRecordings(dir, before, manifest.recordings);

    // Adding 0.5 before the cast rounds to whole seconds: 12.6 becomes 13.
    out << plan.recordings.size() << " recordings, " << samplesTotal << " samples ("
        << static_cast<long long>(seconds + 0.5) << " s), manifest " << platform::Utf8FromPath(ManifestPath(dir));
    if (clippedRecordings > 0) out << "; " << clippedTotal << " samples beyond full scale in " << clippedRecordings << " recordings";
    out << '\n';
    // Output is buffered, so a full disk or closed pipe may show only on flushing. The check is
    // inside the try so that such a run ends as Failed and not as Ok.
    if (const auto problem = platform::FlushProblem(out)) throw std::runtime_error("cannot write standard output: " + *problem);
    return TMakeStatus::Ok;
  } catch (const TNotEncodable& e) {
    // This handler must stay before the one for std::exception, a base of TNotEncodable, which
    // would otherwise take the error and return Failed.
    err << kProgram << e.what() << '\n';
    return TMakeStatus::NotEncodable;
  } catch (const std::exception& e) {
    err << kProgram << e.what() << '\n';
    return TMakeStatus::Failed;
  }
}

// Binds each option to a field of `o`, which must live until parsing is done. The help takes many
// of its defaults from `o`, so it has to hold the default values when this is called.
void AddMakeOptions(CLI::App& c, TMakeOptions& o) {
  c.add_option("--text", o.texts,
               "text file to send (repeatable); read as varnock-cli reads files (UTF-8, UTF-16 with its mark, Windows-1252); "
               "copied into DIR/texts/")
      ->type_name("FILE");
  c.add_option("--suite", o.suite,
               "make a fixed, documented suite instead of --text/--snr/--channel/--seeds: "
               "standard (5 texts x -15..10 dB x 5 channels x 3 seeds, then noise alone: "
               "-10 and +10 dB x 20 seeds, then fox x 3 seeds on the conditions where decoders differ)")
      ->type_name("NAME");
  c.add_option("--snr", o.snr,
               "SNRs in dB: values, FROM:TO:STEP ranges and none (clean), comma-separated, "
               "e.g. -15:10:1 or -5,0,none")
      ->type_name("LIST");
  c.add_option("--channel", o.channel,
               "channels, comma-separated: " + ChannelHelp() +
                   "; join several with + to apply them in order, e.g. poor+custom:1:2 (default " + o.channel + ")")
      ->type_name("LIST");
  c.add_option("--axis", o.axis,
               "sweep a number of the channel's form instead of the SNR: NAME stands in its place in every --channel "
               "item, LIST as --snr's without none, one --snr; e.g. --channel custom:2:SPREAD_HZ --axis "
               "SPREAD_HZ=0.5:5:0.5 --snr 10. The numbers: " + FormNumbersHelp())
      ->type_name("NAME=LIST");
  c.add_option("--out", o.out, "output folder: audio/, texts/ and manifest.json (required)")
      ->type_name("DIR");
  // The range 1 to 1000 is checked in MakePlan, not here.
  c.add_option("--seeds", o.seeds,
               "seeds per setting: --first-seed, the next one, ... (default " + Number(o.seeds) + ")")
      ->type_name("N");
  c.add_option("--first-seed", o.firstSeed, "first seed (default " + std::to_string(o.firstSeed) + ")")
      ->type_name("N")
      // Digits only, and no more than 64 bits hold: a sign or an overflow would become a
      // seed the user never gave.
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // Digit strings of equal length sort as their numbers do, so the limit can be tested
            // without converting: 18446744073709551616 has the limit's 20 digits but a larger last
            // one and is refused. An empty return tells CLI11 that the value is valid.
            const std::string last = std::to_string(UINT64_MAX);
            const bool fits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos &&
                              (text.size() < last.size() || (text.size() == last.size() && text <= last));
            return fits ? "" : "'" + text + "' is not a whole number from 0 to " + last;
          },
          ""));
  c.add_option("--baud", o.baud,
               "bit rate: 45.45 (the 22 ms bit, 500/11), 50, 75, 100, any positive decimal or "
               "fraction N/D (default " + o.baud + ")")
      ->type_name("RATE");
  // Shift, mark and space are optional fields, so SignalSettings can tell a value that was given
  // from a default.
  c.add_option("--shift", o.shift,
               "shift in Hz, space = mark + shift: 170, 425, 850... (default " +
                   Number(kDefaults.spaceHz - kDefaults.markHz) + ")")
      ->type_name("HZ");
  c.add_option("--mark", o.mark, "mark tone in Hz (default " + Number(kDefaults.markHz) + ")")->type_name("HZ");
  c.add_option("--space", o.space, "space tone in Hz (default mark + shift = " + Number(kDefaults.spaceHz) + ")")
      ->type_name("HZ");
  c.add_option("--stop-bits", o.stopBits, "stop bits: 1, 1.5 or 2 (default " + o.stopBits + ")")->type_name("N");
  c.add_option("--sample-rate", o.sampleRate,
               "sample rate in Hz: 8000, 11025, 12000, 48000... (default " + Number(o.sampleRate) + ")")
      ->type_name("HZ");
  c.add_option("--offset", o.offset, "tuning offset in Hz, added to both tones (default " + Number(o.offset) + ")")
      ->type_name("HZ");
  c.add_flag("--reverse", o.reverse, "reversed polarity: mark and space tones swapped");
  c.add_flag("--unshift-on-space", o.unshiftOnSpace,
             "re-send FIGS after a space when figures follow, for receivers that return to "
             "letters on every space");
  c.add_option("--idle", o.idle, "seconds of idle (LTRS) before and after the text (default " + Number(o.idle) + ")")
      ->type_name("S");
  // The clipping figure in the help is worked out for 8000 Hz. The limit rises with the sample
  // rate, by about 7.8 dB at 48000 Hz, because more noise lies within the wider band.
  c.add_option("--level", o.level,
               "signal RMS in dB full scale, averaged over fading; noise comes on top (default " +
                   Number(o.level) + ": in 16-bit files the noise starts to clip below about " +
                   Number(std::round(ClippingStartsBelow(o.level, 8000, o.snrBandwidth))) + " dB SNR at 8000 Hz)")
      ->type_name("DBFS");
  c.add_option("--snr-bandwidth", o.snrBandwidth,
               "reference bandwidth of the noise power in Hz (default " + Number(o.snrBandwidth) +
                   "; 2500 for the other convention)")
      ->type_name("HZ");
  c.add_option("--format", o.format,
               "audio files: wav (16-bit PCM), wav-float (32-bit float), flac (16-bit) (default " + o.format + ")")
      ->type_name("FMT");
  // Handed to PrepareFolder, which gets it before anything is written.
  c.add_flag("--force", o.force, "replace the recordings of an earlier run in DIR");
  c.add_flag("--no-audio", o.noAudio, "write the manifest (with every SHA-256) and texts, but no audio files");
}

// The options allowed beside --suite. The callback refuses all others, so a new option that should
// work with a suite must be added here.
bool GoesWithSuite(const std::string& option) {
  return option == "--suite" || option == "--out" || option == "--format" || option == "--force" ||
         option == "--no-audio";
}

void AddMakeCommand(CLI::App& app) {
  // The callback runs after this function has returned; its copy of the shared pointer keeps the
  // options alive while CLI11 fills them and RunMake reads them.
  auto options = std::make_shared<TMakeOptions>();
  CLI::App* make = app.add_subcommand(
      "make", "write test recordings of texts over SNRs, channels and seeds, and DIR/manifest.json");
  make->footer(
      "Every recording starts and ends with idle LTRS. Same seed, same samples on every "
      "machine; all SNRs of one seed share the fading and the noise shape, and the points "
      "of an --axis share the seed's random numbers (the noise's, the fading's), so a curve's points are paired.\n"
      "Exit status: 0 done, 1 a text has a character without a Baudot code, 2 bad options "
      "or files.");
  AddMakeOptions(*make, *options);
  make->callback([options, make] {
    // Counting shows what was typed, so an option is refused beside --suite even if its value
    // equals the default.
    if (make->count("--suite") > 0)
      for (const CLI::Option* option : make->get_options()) {
        const std::string name = option->get_name();
        if (option->count() > 0 && !GoesWithSuite(name)) {
          std::cerr << kProgram << "--suite fixes every setting: " << name << " cannot be given with it\n";
          throw CLI::RuntimeError(static_cast<int>(TMakeStatus::Failed));
        }
      }
    const TMakeStatus status = RunMake(*options, std::cout, std::cerr);
    // The exception carries only the exit code, as RunMake has already printed the message.
    if (status != TMakeStatus::Ok) throw CLI::RuntimeError(static_cast<int>(status));
  });
}

}  // namespace varnock::sweep::make
