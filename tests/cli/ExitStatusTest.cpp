// Exit statuses: 0 all scored, 1 a character without a Baudot code, 2 a bad option
// or file, 3 a CER above --max-cer; 2 over 1 over 3 when several apply.

#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

// One command line with its expected outcome. The arguments name files that the test below
// creates, so a new row may need a new file there.
struct StatusCase {
  // Used as the test's name, so it must be unique and hold just letters, digits or underscores.
  const char* name;
  std::vector<std::string> args;
  int status;
  const char* out;  // a piece standard output must hold; "" when it must stay empty
  const char* err;  // a piece standard error must hold; "" when it must stay empty
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const StatusCase& c, std::ostream* os) { *os << c.name; }

// Zero or fewer times gives an empty string.
std::string Repeat(std::string_view s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

// The summary for good.txt: "RYRY RYRY" counts as 8 characters, since the space is left out.
const char* const kLine0 = "Chars: 8     Errs: 0     CER: 0.0000     BER: 0.0000";

// The rate cases sit on both sides of the bar: half.txt has a CER of 0.5 and passes a bar of 0.5,
// and 0.07 passes 0.07 but fails 0.069. The size cases do the same: the 10 bytes of good.txt pass
// a limit of 10, while the 100 of hundred.txt do not. Where a row expects output together with
// status 1 or 2, it checks that the other files are still scored.
const StatusCase kCases[] = {
    {"AllScored", {"expected.txt", "good.txt"}, 0, kLine0, ""},
    {"AllScoredUnderTheBar", {"--max-cer", "0.5", "expected.txt", "good.txt", "half.txt"}, 0,
     "half.txt", ""},
    // 7 errors in 100 characters is exactly 0.07: not above it.
    {"CerEqualToTheBar", {"--max-cer", "0.07", "hundred.txt", "ninety-three.txt"}, 0,
     "Errs: 7     CER: 0.0700", ""},
    {"CerAboveTheBar", {"--max-cer=0.069", "hundred.txt", "ninety-three.txt"}, 3,
     "Errs: 7     CER: 0.0700", ""},
    {"OneOfSeveralAboveTheBar", {"--max-cer", "0.1", "expected.txt", "good.txt", "half.txt"}, 3,
     "half.txt", ""},
    {"NotEncodableReceived", {"expected.txt", "bad.txt"}, 1, "",
     "bad.txt:2:3: Character not in Baudot table: 0x40"},
    {"NotEncodableExpected", {"bad.txt", "good.txt"}, 1, "",
     "bad.txt:2:3: Character not in Baudot table: 0x40"},
    {"MissingReceived", {"expected.txt", "missing.txt"}, 2, "", "missing.txt"},
    {"MissingExpected", {"missing.txt", "good.txt"}, 2, "", "missing.txt"},
    {"Directory", {"expected.txt", "folder"}, 2, "", "folder: is a directory"},
    {"UnknownOption", {"--colour", "expected.txt", "good.txt"}, 2, "", "--colour"},
    {"NoReceivedFile", {"expected.txt"}, 2, "", "RECEIVED"},
    {"OnlyOptions", {"--json"}, 2, "", "EXPECTED"},
    {"StdinTwice", {"-", "-"}, 2, "", "standard input"},
    {"MaxCerNotANumber", {"--max-cer", "abc", "expected.txt", "good.txt"}, 2, "", "--max-cer"},
    {"MaxCerWithComma", {"--max-cer", "0,05", "expected.txt", "good.txt"}, 2, "",
     "--max-cer: '0,05': write the rate with a point, as 0.05"},
    // The usual ways of writing a number.
    {"MaxCerWithExponent", {"--max-cer", "1e-3", "expected.txt", "good.txt"}, 0, kLine0, ""},
    {"MaxCerWithLeadingPoint", {"--max-cer", ".4", "expected.txt", "good.txt", "half.txt"}, 3,
     "half.txt", ""},
    {"MaxCerTwice", {"--max-cer", "0.1", "--max-cer=0.2", "expected.txt", "good.txt"}, 2, "",
     "varnock-cli: --max-cer was given 2 times; give it once\n"},
    {"EncodingTwice", {"--encoding", "utf-8", "--encoding", "utf-8", "expected.txt", "good.txt"},
     2, "", "varnock-cli: --encoding was given 2 times; give it once\n"},
    {"MaxCerAboveOne", {"--max-cer", "1.5", "expected.txt", "good.txt"}, 2, "", "--max-cer"},
    {"MaxCerNegative", {"--max-cer=-0.1", "expected.txt", "good.txt"}, 2, "", "--max-cer"},
    {"MaxCerNan", {"--max-cer", "nan", "expected.txt", "good.txt"}, 2, "", "--max-cer"},
    {"MaxCerMissing", {"expected.txt", "good.txt", "--max-cer"}, 2, "", "--max-cer"},
    {"UnknownEncoding", {"--encoding", "latin-1", "expected.txt", "good.txt"}, 2, "",
     "--encoding"},
    {"UnknownColorMode", {"--diff", "--color", "sometimes", "expected.txt", "good.txt"}, 2, "",
     "--color"},
    // Two documents on one standard output would be neither.
    {"DiffWithJson", {"--diff", "--json", "expected.txt", "good.txt"}, 2, "",
     "--diff and --json cannot be combined"},
    {"HtmlWithoutFile", {"expected.txt", "good.txt", "--html"}, 2, "", "--html"},
    {"HtmlEmptyName", {"--html", "", "expected.txt", "good.txt"}, 2, "",
     "--html: the file name is empty"},
    {"HtmlToStandardOutput", {"--html", "-", "expected.txt", "good.txt"}, 2, "", "--html"},
    // Files are read up to --max-input-size (256 MiB by default), in bytes or K, M, G, T.
    {"AtTheInputLimit", {"--max-input-size", "10", "expected.txt", "good.txt"}, 0, kLine0, ""},
    {"AboveTheInputLimit", {"--max-input-size=10", "expected.txt", "good.txt", "hundred.txt"}, 2, "good.txt",
     "varnock-cli: hundred.txt: larger than 10 bytes (--max-input-size raises the limit)\n"},
    {"InputLimitInKiB", {"--max-input-size", "1k", "expected.txt", "good.txt"}, 0, kLine0, ""},
    {"InputLimitNotASize", {"--max-input-size", "1KB", "expected.txt", "good.txt"}, 2, "",
     "varnock-cli: --max-input-size: '1KB' is not a size (such as 300000, 500K, 64M or 2G)\n"},
    {"InputLimitZero", {"--max-input-size", "0", "expected.txt", "good.txt"}, 2, "", "at least 1 byte"},
    {"InputLimitNegative", {"--max-input-size=-1", "expected.txt", "good.txt"}, 2, "", "--max-input-size"},
    {"InputLimitBeyondMemory", {"--max-input-size", "99999999999T", "expected.txt", "good.txt"}, 2, "",
     "is more than this system can address"},
    {"InputLimitTwice", {"--max-input-size", "1M", "--max-input-size", "2M", "expected.txt", "good.txt"}, 2, "",
     "varnock-cli: --max-input-size was given 2 times; give it once\n"},
    // Every file is still scored and shown; the most severe problem sets the status.
    {"UnreadableBeatsNotEncodableAndCer",
     {"--max-cer", "0.1", "expected.txt", "half.txt", "bad.txt", "missing.txt"}, 2, "half.txt",
     "missing.txt"},
    {"NotEncodableBeatsCer", {"--max-cer", "0.1", "expected.txt", "half.txt", "bad.txt"}, 1,
     "half.txt", "bad.txt:2:3"},
};

// Adds nothing to the base class; it ties the parameter type to a suite name.
class ExitStatusTest : public testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, StatusAndMessages) {
  const StatusCase& c = GetParam();
  // Each case gets its own folder, so no case sees files left by another.
  Scratch dir;
  // Exactly 10 bytes with the space and the line end, which the input limit cases depend on.
  dir.Write("expected.txt", "RYRY RYRY\n");
  dir.Write("good.txt", "RYRY RYRY\n");
  dir.Write("half.txt", "RYRY\n");  // CER 0.5
  // The @ is the third character of the second line, hence the 2:3 in the expected messages.
  dir.Write("bad.txt", "RYRY\nRY@RY\n");
  dir.Write("hundred.txt", Repeat("RY", 50));
  // 46 pairs and one R make 93 characters, the first 93 of hundred.txt. The 7 missing at the end
  // give 7 / 100 = 0.07.
  dir.Write("ninety-three.txt", Repeat("RY", 46) + "R");
  // A name that exists but cannot be read as a file, for the Directory case.
  std::filesystem::create_directory(dir.path() / "folder");

  const CliResult r = dir.Run(c.args);
  EXPECT_EQ(r.status, c.status) << r.out << r.err;
  // An empty piece is compared for equality, because find would succeed on it whatever the output
  // held.
  if (*c.out) {
    EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
  } else {
    EXPECT_EQ(r.out, "");
  }
  if (*c.err) {
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  } else {
    EXPECT_EQ(r.err, "");
  }
  // Each problem is one line.
  if (c.status == 2 && !*c.out) {
    EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
  }
}

INSTANTIATE_TEST_SUITE_P(Cli, ExitStatusTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Kept out of the table because this message has two lines, and the table's check allows one for a
// status 2 without output.
TEST(CliInfo, NoArgumentsAtAllGiveTheUsageAndWhereToReadMore) {
  Scratch dir;
  // The argument list then holds the program's path alone.
  const CliResult r = dir.Run({});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err,
            "Usage: varnock-cli [OPTIONS] EXPECTED RECEIVED...\n"
            "Try 'varnock-cli --help' for more.\n");
}

TEST(CliInfo, HelpAndVersionGoToStandardOutputWithStatusZero) {
  Scratch dir;
  const CliResult help = dir.Run({"--help"});
  EXPECT_EQ(help.status, 0);
  // Looks for pieces of the help, so that its other wording can change without breaking the test.
  EXPECT_NE(help.out.find("Usage: varnock-cli [OPTIONS] EXPECTED RECEIVED..."), std::string::npos)
      << help.out;
  EXPECT_NE(help.out.find("Exit status"), std::string::npos) << help.out;
  EXPECT_EQ(help.err, "");

  const CliResult version = dir.Run({"--version"});
  EXPECT_EQ(version.status, 0);
  // The version is joined in as a string literal when the test is built, so test and tool must be
  // built with the same value.
  EXPECT_EQ(version.out, "varnock-cli " VARNOCK_VERSION "\n");
  EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace varnock::cli::test
