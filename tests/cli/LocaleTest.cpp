// The decimal separator follows LC_ALL, LC_NUMERIC and LANG in the text output only.

#include <gtest/gtest.h>

#include <clocale>
#include <locale.h>

#include <nlohmann/json.hpp>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

// Runs the tool under various locale variables and checks which decimal separator it prints. The
// fixture first makes sure that the German locale exists, then writes one garbled and one clean
// printout for the tests to score. The parameterised test compares the whole summary line for each
// set of variables, and the last test covers the table, the JSON and the --max-cer option.
constexpr const char* kGerman = "de_DE.UTF-8";

bool LocaleInstalled(const char* name) {
  const locale_t l = newlocale(LC_NUMERIC_MASK, name, static_cast<locale_t>(0));
  if (l) freelocale(l);
  return l != static_cast<locale_t>(0);
}

class CliLocale : public testing::Test {
 protected:
  void SetUp() override {
    // The skip returns from SetUp before the files are written, and GoogleTest then leaves out the
    // test body. It applies to the cases that expect a point as well.
    if (!LocaleInstalled(kGerman))
      GTEST_SKIP() << kGerman << " is not installed (scripts/deps.sh generates it); "
                   << "the comma separator is not checked";
    dir.Write("expected.txt", "RYRY\n");
    dir.Write("received.txt", "RYTY\n");
    dir.Write("clean.txt", "RYRY\n");
  }
  Scratch dir;
};

struct SeparatorCase {
  const char* name;
  std::map<std::string, std::string> env;
  const char* line;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SeparatorCase& c, std::ostream* os) { *os << c.name; }

// One wrong letter in four gives 1/4 = 0.25, and the second rate agrees with 1 - 0.75^(1/5) =
// 0.0559.
const char* const kComma = "Chars: 4     Errs: 1     CER: 0,2500     BER: 0,0559\n";
const char* const kPoint = "Chars: 4     Errs: 1     CER: 0.2500     BER: 0.0559\n";

// LC_ALL outranks LC_NUMERIC, which outranks LANG; a locale that does not exist must still give
// status 0 and the point.
const SeparatorCase kSeparators[] = {
    {"LcAllGerman", {{"LC_ALL", kGerman}}, kComma},
    {"LangGerman", {{"LC_ALL", ""}, {"LANG", kGerman}}, kComma},
    {"LcNumericGermanOverLang", {{"LC_ALL", ""}, {"LANG", "C"}, {"LC_NUMERIC", kGerman}}, kComma},
    {"LcNumericCOverLang", {{"LC_ALL", ""}, {"LANG", kGerman}, {"LC_NUMERIC", "C"}}, kPoint},
    {"LcAllCOverEverything", {{"LC_ALL", "C"}, {"LANG", kGerman}, {"LC_NUMERIC", kGerman}}, kPoint},
    {"UnknownLocale", {{"LC_ALL", "xx_XX.UTF-8"}}, kPoint},
};

// WithParamInterface adds only the parameter: CliLocale is already a testing::Test, and
// TestWithParam would bring in a second one.
class SeparatorTest : public CliLocale, public testing::WithParamInterface<SeparatorCase> {};

TEST_P(SeparatorTest, FollowsTheRegionalSettings) {
  const CliResult r = dir.Run({"expected.txt", "received.txt"}, {}, GetParam().env);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cli, SeparatorTest, testing::ValuesIn(kSeparators),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliLocale, TableUsesTheCommaWhileJsonAndMaxCerKeepThePoint) {
  const std::map<std::string, std::string> german = {{"LC_ALL", kGerman}};

  const CliResult table = dir.Run({"expected.txt", "received.txt", "clean.txt"}, {}, german);
  EXPECT_EQ(table.status, 0) << table.err;
  EXPECT_NE(table.out.find("0,2500  0,0559"), std::string::npos) << table.out;

  // Status 3 shows that 0.2 was read with its point under the German locale, since the file's 0.25
  // lies above it.
  const CliResult json = dir.Run({"--json", "--max-cer", "0.2", "expected.txt", "received.txt"},
                                 {}, german);
  EXPECT_EQ(json.status, 3) << json.err;
  EXPECT_EQ(nlohmann::json::parse(json.out).at("received").at(0).at("cer").get<double>(), 0.25);
}

}  // namespace
}  // namespace varnock::cli::test
