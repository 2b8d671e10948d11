// The folder's naming rule (which names pass, and the names make derives by it), decoder
// names, shards and NAME=COMMAND: what the command line may and may not say.

#include <gtest/gtest.h>

#include "folder/Names.h"
#include "platform/UsageError.h"
#include "run/RunOptions.h"

namespace varnock::sweep::run::test {
namespace {

// The last three names come close to device names without being any: CONSOLE only begins with CON,
// com10 has one digit too many, and lpt0 has a digit outside the range. The name before them is
// UTF-8, so bytes above 127 are allowed.
TEST(SafeName, AcceptsOrdinaryNames) {
  for (const char* name : {"minimodem", "fldigi-4.1", "my_decoder 2", "r01", "a.b", "\xC3\xA9t\xC3\xA9",
                           "CONSOLE", "com10", "lpt0"})
    EXPECT_EQ(NameProblem(name), std::nullopt) << name;
}

// Only one problem is reported for each name, and the leading character is looked at before the
// rest: "../up" also holds a slash but is refused for its dot. Device names count in upper or
// lower case and with an extension, as con.txt shows.
TEST(SafeName, RefusesNamesThatLeaveOrHideOrMeanADevice) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "is empty"},
      {".", "starts with '.'"},
      {"..", "starts with '.'"},
      {".hidden", "starts with '.'"},
      {"-rf", "starts with '-'"},
      {"a/b", "holds '/'"},
      {"../up", "starts with '.'"},
      {"a\\b", "holds '\\'"},
      {"c:", "holds ':'"},
      {"what?", "holds '?'"},
      {"star*", "holds '*'"},
      {"pipe|", "holds '|'"},
      {"q\"", "holds '\"'"},
      {"tab\there", "holds a control character"},
      {"line\n", "holds a control character"},
      {"trailing ", "ends with a space or '.'"},
      {"trailing.", "ends with a space or '.'"},
      {"NUL", "is a device name on Windows"},
      {"con.txt", "is a device name on Windows"},
      {"Com1", "is a device name on Windows"},
      {"lpt9.wav", "is a device name on Windows"},
  };
  for (const auto& [name, problem] : cases)
    EXPECT_EQ(NameProblem(name), std::optional<std::string>(problem)) << name;
  // The limit is inclusive and counts bytes: 100 pass, 101 do not.
  EXPECT_EQ(NameProblem(std::string(100, 'a')), std::nullopt);
  EXPECT_EQ(NameProblem(std::string(101, 'a')), "is longer than 100 bytes");
}

// SafeName is stricter than NameProblem: it replaces both bytes of an accented letter, though
// NameProblem would let them pass.
TEST(SafeName, DerivesANameThatPassesFromAnyWish) {
  struct Case {
    std::string wanted;
    std::size_t maxBytes;
    std::string name;
  };
  // Shortening can create a new problem, so the repair must hold for the cut name. With 3 bytes,
  // "conx" becomes "con", a device name; the underscore put in front makes four bytes, and cutting
  // again gives "_co". A limit of 0 still yields one byte, and 1000 is held to the 100 that
  // NameProblem allows.
  const Case cases[] = {
      {"fox", 100, "fox"},  // ordinary names stay as they are
      {"qso-2.v1_b", 100, "qso-2.v1_b"},
      {"fox_poor_snr-12.5_seed2", 100, "fox_poor_snr-12.5_seed2"},
      {"a b+c;d\xC3\xA9", 100, "a-b-c-d--"},  // every other byte a '-'
      {".x", 100, "_x"},
      {"..", 100, "__"},
      {"-rf", 100, "_rf"},
      {"x.", 100, "x_"},
      {"", 100, "_"},
      {"con", 100, "_con"},
      {"COM1.tar", 100, "_COM1.tar"},
      {"CONSOLE", 100, "CONSOLE"},
      {"abcdef", 3, "abc"},
      {"ab.def", 3, "ab_"},  // cut before a dot
      {"conx", 3, "_co"},    // cut to a device name
      {"abc", 0, "a"},       // at least one byte
      {std::string(150, 'n'), 1000, std::string(100, 'n')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeName(c.wanted, c.maxBytes), c.name) << c.wanted << " in " << c.maxBytes;
    EXPECT_EQ(NameProblem(SafeName(c.wanted, c.maxBytes)), std::nullopt) << c.wanted;
  }
  // Every single byte, alone and around others, at every length limit that matters.
  for (int b = 0; b < 256; ++b)
    for (const std::string& around : {std::string(), std::string("lpt1"), std::string(".")})
      for (std::size_t max : {1, 2, 4, 100}) {
        // A zero byte is kept here, since a char is appended to a std::string and not to a C
        // string. With "lpt1" around it and a limit of 4, the cut leaves exactly a device name.
        const std::string wanted = around + static_cast<char>(b) + around;
        const std::string name = SafeName(wanted, max);
        EXPECT_EQ(NameProblem(name), std::nullopt) << b << " " << around << " -> " << name;
        // Holds because the limits tried start at 1; with 0 the name would be one byte longer than
        // asked.
        EXPECT_LE(name.size(), max);
      }
}

TEST(Shard, ParsesKOfN) {
  const std::pair<const char*, TShard> cases[] = {
      {"1/1", {1, 1}}, {"1/4", {1, 4}}, {"4/4", {4, 4}}, {"12/100", {12, 100}}};
  for (const auto& [text, shard] : cases) {
    const TShard parsed = ParseShard(text);
    EXPECT_EQ(parsed.index, shard.index) << text;
    EXPECT_EQ(parsed.count, shard.count) << text;
  }
}

TEST(Shard, RefusesAnythingElse) {
  // In the pair of long numbers, index and count are equal, so the rule that K is at most N cannot
  // be what refuses it; the size of the numbers must be.
  for (const char* text : {"", "1", "/", "1/", "/4", "0/4", "5/4", "1/0", "0/0", "-1/4", "+1/4",
                           "1/+4", " 1/4", "1/4 ", "1 /4", "1/4/2", "a/4", "1.0/4", "1/4x",
                           "99999999999/99999999999", "0x1/4"}) {
    EXPECT_THROW(ParseShard(text), platform::TUsageError) << '"' << text << '"';
  }
}

// K counts from 1 but positions count from 0, so shard 2/3 takes position 1 first and then every
// third: 1, 4, 7.
TEST(Shard, TakesEveryNthRecordingStartingAtK) {
  const TShard second{2, 3};
  std::vector<size_t> taken;
  for (size_t i = 0; i < 10; ++i)
    if (second.Takes(i)) taken.push_back(i);
  EXPECT_EQ(taken, (std::vector<size_t>{1, 4, 7}));
}

// The command holds an equals sign of its own in X=1, which must stay in the command.
TEST(DecoderOption, SplitsAtTheFirstEquals) {
  const TDecoder d = ParseDecoder("mm=minimodem --rx -a X=1 {wav}");
  EXPECT_EQ(d.name, "mm");
  EXPECT_EQ(d.command, "minimodem --rx -a X=1 {wav}");
}

TEST(DecoderOption, RefusesWhatIsNotNameEqualsCommand) {
  for (const char* given : {"minimodem", "=cat", "../up=cat", "a/b=cat", "..=cat", "x=", "x=  "})
    EXPECT_THROW(ParseDecoder(given), platform::TUsageError) << given;
}

TEST(RunOptionsCheck, RefusesWhatCannotRun) {
  TRunOptions good;
  good.decoders = {{"a", "cat"}, {"b", "cat"}};
  EXPECT_NO_THROW(CheckRunOptions(good));

  // Each change is made to a fresh copy of the options just shown to pass, so a refusal can only
  // be due to that one change.
  auto refused = [&](auto change) {
    TRunOptions options = good;
    change(options);
    EXPECT_THROW(CheckRunOptions(options), platform::TUsageError);
  };
  refused([](TRunOptions& o) { o.decoders.clear(); });
  refused([](TRunOptions& o) { o.decoders[1].name = "a"; });
  refused([](TRunOptions& o) { o.decoders[1].name = ".."; });
  refused([](TRunOptions& o) { o.decoders[1].command = ""; });
  refused([](TRunOptions& o) { o.timeoutSeconds = 0; });
  refused([](TRunOptions& o) { o.timeoutSeconds = -1; });
  // NaN compares false with every number, so a check written as "at most 0" would let it through.
  refused([](TRunOptions& o) { o.timeoutSeconds = std::numeric_limits<double>::quiet_NaN(); });
  // Set directly, without ParseShard, so CheckRunOptions has to check the range of the index
  // itself.
  refused([](TRunOptions& o) { o.shard = {3, 2}; });
  refused([](TRunOptions& o) { o.shard = {0, 2}; });
}

}  // namespace
}  // namespace varnock::sweep::run::test
