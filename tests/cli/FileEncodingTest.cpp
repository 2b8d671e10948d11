// UTF-8 (with or without a byte-order mark), UTF-16 and Windows-1252 files, and where a
// character without a Baudot code is reported.

#include <gtest/gtest.h>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

// The same texts in three encodings. Ø (the slashed zero) and ° are Baudot glyphs
// outside ASCII, « and » the shift glyphs that are dropped.
struct EncodedTexts {
  const char* name;
  std::string expected;
  std::string received;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const EncodedTexts& c, std::ostream* os) { *os << c.name; }

const std::string kBom = "\xEF\xBB\xBF";

// UTF-16 bytes of a text, with the byte-order mark that Windows Notepad writes.
std::string Utf16(std::u16string_view text, bool bigEndian, bool mark = true) {
  std::string bytes;
  for (const char16_t u : (mark ? u"\uFEFF" : u"") + std::u16string(text)) {
    const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
    bytes += bigEndian ? hi : lo;
    bytes += bigEndian ? lo : hi;
  }
  return bytes;
}

const EncodedTexts kEncodings[] = {
    {"Utf8", "CQ DE DL\xC3\x98" "ABC \xC2\xB0\r\n", "CQ \xC2\xAB" "DE\xC2\xBB DL\xC3\x98" "AC\r\n"},
    {"Utf8WithBom", kBom + "CQ DE DL\xC3\x98" "ABC \xC2\xB0\r\n",
     kBom + "CQ \xC2\xAB" "DE\xC2\xBB DL\xC3\x98" "AC\r\n"},
    {"Windows1252", "CQ DE DL\xD8" "ABC \xB0\r\n", "CQ \xAB" "DE\xBB DL\xD8" "AC\r\n"},
    {"Utf16LittleEndian", Utf16(u"CQ DE DL\u00D8ABC \u00B0\r\n", false),
     Utf16(u"CQ \u00ABDE\u00BB DL\u00D8AC\r\n", false)},
    {"Utf16BigEndian", Utf16(u"CQ DE DL\u00D8ABC \u00B0\r\n", true),
     Utf16(u"CQ \u00ABDE\u00BB DL\u00D8AC\r\n", true)},
    // A UTF-16 sent text against a UTF-8 printout, as a Windows decoder may leave them.
    {"Utf16AgainstUtf8", Utf16(u"CQ DE DL\u00D8ABC \u00B0\r\n", false),
     "CQ \xC2\xAB" "DE\xC2\xBB DL\xC3\x98" "AC\r\n"},
};

class EncodingTest : public testing::TestWithParam<EncodedTexts> {};

TEST_P(EncodingTest, GivesTheSameFiguresInEveryEncoding) {
  Scratch dir;
  dir.Write("expected.txt", GetParam().expected);
  dir.Write("received.txt", GetParam().received);
  const CliResult r = dir.Run({"expected.txt", "received.txt"});
  EXPECT_EQ(r.status, 0) << r.err;
  // 11 characters sent (CQDEDLØABC°), B and ° lost.
  EXPECT_EQ(r.out, "Chars: 11     Errs: 2     CER: 0.1818     BER: 0.0393\n");
}

INSTANTIATE_TEST_SUITE_P(Cli, EncodingTest, testing::ValuesIn(kEncodings),
                         [](const auto& info) { return std::string(info.param.name); });

struct PositionCase {
  const char* name;
  std::string content;
  std::vector<std::string> options;
  const char* message;  // after "f.txt:"
  std::string expected = "RYRY\n";  // in the encoding the options force, if they do
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

const PositionCase kPositions[] = {
    {"AccentOnSecondLine", "RYRY\nTHE \xC3\xA9T\xC3\xA9\n", {},
     "2:5: Character not in Baudot table: 0xE9"},
    {"AccentInWindows1252", "RYRY\nTHE \xE9T\xE9\n", {},
     "2:5: Character not in Baudot table: 0xE9"},
    // Columns count characters: the emoji is the third, though its bytes start at the fifth.
    {"EmojiAfterTwoByteCharacters", "RY\r\nRY\r\n\xC3\x98\xC3\x98\xF0\x9F\x98\x80 \xC3\xA9\r\n",
     {}, "3:3: Character not in Baudot table: 0x1A"},
    {"ByteOrderMarkIsNoColumn", kBom + "RY\xC3\xA9", {},
     "1:3: Character not in Baudot table: 0xE9"},
    {"Tab", "RY\tRY", {}, "1:3: Character not in Baudot table: 0x09"},
    // Forcing the encoding reads the same bytes differently.
    {"Utf8ReadAsWindows1252", "RY\xC3\x98", {"--encoding", "windows-1252"},
     "1:3: Character not in Baudot table: 0xC3"},
    {"Windows1252ReadAsUtf8", "RY\xD8Y", {"--encoding", "UTF-8"},
     "1:3: Character not in Baudot table: 0x1A"},
    // UTF-16 files give the messages and positions of their UTF-8 copies.
    {"AccentInUtf16", Utf16(u"RYRY\nTHE \u00E9T\u00E9\n", false), {},
     "2:5: Character not in Baudot table: 0xE9"},
    {"EmojiInUtf16BigEndian", Utf16(u"RY\r\nRY\r\n\u00D8\u00D8\U0001F600 \u00E9\r\n", true), {},
     "3:3: Character not in Baudot table: 0x1A"},
    {"Utf16WithoutMarkForced", Utf16(u"RY\u00E9", false, false), {"--encoding", "utf-16le"},
     "1:3: Character not in Baudot table: 0xE9", Utf16(u"RYRY\n", false, false)},
    {"Utf16BigEndianForced", Utf16(u"RY\tY", true), {"--encoding", "UTF-16BE"},
     "1:3: Character not in Baudot table: 0x09", Utf16(u"RYRY\n", true)},
};

class PositionTest : public testing::TestWithParam<PositionCase> {};

TEST_P(PositionTest, NamesFileLineAndColumn) {
  const PositionCase& c = GetParam();
  Scratch dir;
  dir.Write("expected.txt", c.expected);
  dir.Write("f.txt", c.content);
  std::vector<std::string> args = c.options;
  args.insert(args.end(), {"expected.txt", "f.txt"});
  const CliResult r = dir.Run(args);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "f.txt:" + std::string(c.message) + "\n");
  EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(Cli, PositionTest, testing::ValuesIn(kPositions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnock::cli::test
