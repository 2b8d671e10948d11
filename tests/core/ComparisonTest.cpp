// The comparison every front end makes (Compare) and the encoding that says where a text
// failed (EncodeFileText, EncodeBoxText): their figures, their optional parts, and that
// each part is what the core's pieces give when called one by one.

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "varnock/Comparison.h"
#include "varnock/EncodedText.h"
#include "varnock/ErrorCount.h"

namespace varnock {
namespace {

// Each row runs one pair of texts through EncodeText and Compare. The count is of expected codes
// that find no partner in order in the received text, so THE QUICK against THE QCK has 8 codes
// (the space gives none), misses U and I, and has a CER of 2 / 8 = 0.25. Extra received characters
// add nothing, and 12 matches QW because the figures share those letters' codes.
TEST(Compare, CountRatesAndSummaryLine) {
  const struct {
    const char* name;
    std::string expected, received;
    std::size_t chars;
    std::int32_t errors;
    float cer;
    std::string summary;
    // The default lets a row leave the separator out. Only the last row sets a comma, which must
    // change the summary line and leave the figures as they are.
    std::string separator = ".";
  } cases[] = {
      {"identical", "RYRY", "RYRY", 4, 0, 0, "Chars: 4     Errs: 0     CER: 0.0000     BER: 0.0000"},
      {"one garbled", "RYRY", "RYTY", 4, 1, 0.25f, "Chars: 4     Errs: 1     CER: 0.2500     BER: 0.0559"},
      {"missed, spaces not counted", "THE QUICK", "THE QCK", 8, 2, 0.25f,
       "Chars: 8     Errs: 2     CER: 0.2500     BER: 0.0559"},
      {"extra characters are free", "ABC", "XAYBZC", 3, 0, 0, "Chars: 3     Errs: 0     CER: 0.0000     BER: 0.0000"},
      {"case and shift do not matter", "ry 12", "RY\nQW", 4, 0, 0,
       "Chars: 4     Errs: 0     CER: 0.0000     BER: 0.0000"},
      {"nothing received", "CQ CQ", "", 4, 4, 1, "Chars: 4     Errs: 4     CER: 1.0000     BER: 1.0000"},
      {"nothing expected", "", "RYRY", 0, 0, 0, "Chars: 0     Errs: 0     CER: 0.0000     BER: 0.0000"},
      {"regional separator", "RYRY", "RYTY", 4, 1, 0.25f, "Chars: 4     Errs: 1     CER: 0,2500     BER: 0,0559",
       ","},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCompareOptions options;
    options.decimalSeparator = c.separator;
    const TComparison result = Compare(EncodeText(c.expected), EncodeText(c.received), options);
    EXPECT_EQ(result.score.chars, c.chars);
    EXPECT_EQ(result.score.errors, c.errors);
    // Exact float comparison works here because 0, 0.25 and 1 have exact binary forms. The BER has
    // none in general, so the next line takes it from ComputeRates, and the summary pins its
    // printed digits: 1 - 0.75^(1/5) = 0.0559.
    EXPECT_EQ(result.score.rates.cer, c.cer);
    EXPECT_EQ(result.score.rates.ber, ComputeRates(c.chars, c.errors).ber);
    EXPECT_EQ(result.score.unknown, 0u);
    EXPECT_EQ(result.summary, c.summary);
  }
}

// R^RY~ keeps two characters without a code. R, R and Y still match in order, so one of the four
// expected codes is lost: the first Y, with ^ in its place. The ~ comes after the last match as an
// extra, so it counts as unknown but neither as an error nor as garbled.
TEST(Compare, KeptUnknownCharactersAreCountedAndGarbled) {
  const TText expected = EncodeText("RYRY");
  const TText received = EncodeText("R^RY~", TUnknownCharacters::Keep);
  TCompareOptions options;
  options.figures = true;
  const TComparison c = Compare(expected, received, options);
  EXPECT_EQ(c.score.errors, 1);
  EXPECT_EQ(c.score.unknown, 2u);
  // ASSERT rather than EXPECT, as the lines below dereference the optional part.
  ASSERT_TRUE(c.figures);
  EXPECT_EQ(c.figures->unknown, c.score.unknown);
  EXPECT_EQ(c.figures->unknownGarbled, 1u);
}

TEST(Compare, GivesOnlyThePartsAskedFor) {
  const TText expected = EncodeText("THE QUICK BROWN FOX");
  const TText received = EncodeText("THE QUIK BRWN F0X");
  const struct {
    const char* name;
    bool alignment, figures, marks;
  } cases[] = {
      {"count only", false, false, false}, {"alignment", true, false, false}, {"figures", false, true, false},
      {"marks", false, false, true},        {"all", true, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TCompareOptions options;
    options.alignment = c.alignment;
    options.figures = c.figures;
    options.marks = c.marks;
    const TComparison result = Compare(expected, received, options);
    // Equality with the flag checks both directions: a part that was asked for must be there, and
    // one that was not must be empty. The score is needed in every row, even when no part is asked
    // for.
    EXPECT_EQ(result.alignment.has_value(), c.alignment);
    EXPECT_EQ(result.figures.has_value(), c.figures);
    EXPECT_EQ(result.marks.has_value(), c.marks);
    EXPECT_EQ(result.score.errors, 3);  // C and O missed, O printed as 0 (code P)
  }
}

// A printout of `sent` as a decoder makes it, character by character: garbled letters,
// dropped and inserted characters, a figure for a letter (a lost shift) and characters
// without a code.
std::string Printout(const std::string& sent, std::mt19937& rng) {
  const std::string pool = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string out;
  for (const char c : sent) {
    // One roll from 0 to 99 decides the fate of a character. Rolls 0 and 1 insert an extra one and
    // then fall through to the last branch, so the original still follows it. Roll 4 on anything
    // but a capital letter, such as a space, also ends there and copies it unchanged. The garbled
    // pick comes from the whole pool, so now and then it equals the original.
    const unsigned roll = rng() % 100;
    if (roll < 2) out += pool[rng() % pool.size()];  // inserted before
    if (roll == 2) continue;                          // dropped
    if (roll == 3) out += pool[rng() % pool.size()];  // garbled
    else if (roll == 4 && c >= 'A' && c <= 'Z') out += "-?:$3'!&8#()./,9014*57;2/6\""[c - 'A'];  // other shift
    else if (roll == 5) out += '^';  // no code
    else out += c;
  }
  return out;
}

// Whole words are added until the text has at least the wanted number of characters, so it may run
// over by part of a word and its separator. A length of 0 gives an empty text. The length counts
// characters, not codes: spaces and line breaks are in it but encode to nothing.
std::string SentText(std::size_t characters, std::mt19937& rng) {
  const std::string words[] = {"CQ", "DE", "DL1ABC", "RYRYRY", "THE", "QUICK", "BROWN", "FOX", "599", "73",
                               "QTH", "BERLIN", "1234567890", "?/.,"};
  std::string text;
  while (text.size() < characters) text += words[rng() % std::size(words)] + (rng() % 8 ? " " : "\r\n");
  return text;
}

// Each part is what the core's pieces give when called one by one, as the window, the
// page, the command line and the sweep report called them before: on one thread and on
// two, short and long texts, texts and bare codes.
TEST(Compare, PartsEqualThePiecesCalledOneByOne) {
  // The fixed seed makes a failure repeatable. The lengths share one generator, so adding or
  // reordering them changes the later texts.
  std::mt19937 rng(16);
  for (const std::size_t length : {0, 40, 3000, 200000}) {
    const TText expected = EncodeText(SentText(length, rng));
    // The printout is made from the characters, not the codes, so that layout gets damaged too.
    // Keep is needed because Printout writes ^, which has no code.
    const TText received = EncodeText(Printout(expected.chars, rng), TUnknownCharacters::Keep);
    // The texts are built outside this loop, so both thread counts work on the same input.
    for (const unsigned threads : {1u, 2u}) {
      SCOPED_TRACE(std::to_string(length) + " characters, " + std::to_string(threads) + " threads");
      const TCountOptions count{threads};
      const std::int32_t errors = CountErrors(expected.codes, received.codes, 0, count);
      const TAlignment alignment = AlignCodes(expected.codes, received.codes, count);
      const TRates rates = ComputeRates(expected.codes.size(), errors);

      TCompareOptions options;
      options.alignment = options.figures = options.marks = true;
      options.threads = threads;
      const TComparison c = Compare(expected, received, options);
      EXPECT_EQ(c.score.errors, errors);
      EXPECT_EQ(c.score.rates.cer, rates.cer);
      EXPECT_EQ(c.summary, SummaryLine(expected.codes.size(), errors, rates.cer, rates.ber));
      // Comparing an optional with a plain value is false when the optional is empty, so these
      // three checks also prove that the parts were delivered.
      EXPECT_TRUE(c.alignment == alignment);
      EXPECT_TRUE(c.figures == ComputeAlignmentFigures(alignment, expected, received));
      EXPECT_TRUE(c.marks == MarkCharacters(alignment, expected, received));

      // Bare codes carry no characters to mark, and CompareCodes throws when marks are asked for.
      // Alignment and figures stay on.
      options.marks = false;
      const TComparison codes = CompareCodes(expected.codes, received.codes, options);
      EXPECT_EQ(codes.summary, c.summary);
      EXPECT_TRUE(codes.alignment == alignment);
      EXPECT_TRUE(codes.figures == ComputeAlignmentFigures(alignment, expected.codes, received.codes));
      // A bare code does not tell its shift: A and the hyphen are both code 3. A wrong shift can
      // therefore be seen only when the characters are given.
      EXPECT_EQ(codes.figures->wrongShift, 0u);
    }
  }
}

// The first call has valid, equal codes, so the marks option alone causes the refusal. The second
// has default options and NoCode on the expected side, which is refused there although the
// received side may hold it, as the kept texts above do.
TEST(Compare, RefusesWhatTheCountRefuses) {
  TCompareOptions marks;
  marks.marks = true;
  EXPECT_THROW(CompareCodes({1, 2}, {1, 2}, marks), std::invalid_argument);
  EXPECT_THROW(CompareCodes({1, NoCode}, {1, 2}), std::invalid_argument);
}

TEST(EncodeFileText, EncodesOrPlacesTheFailureByLineAndColumn) {
  const struct {
    const char* name;
    std::string text;
    std::size_t index, line, column;
    std::string message;
  } cases[] = {
      {"first line", "CQ @", 3, 1, 4, "Character not in Baudot table: 0x40"},
      {"after CR LF", "RY\r\nR\xE9", 5, 2, 2, "Character not in Baudot table: 0xE9"},
      {"after CR CR LF and LF", "A\r\r\nB\nC\tD", 7, 3, 2, "Character not in Baudot table: 0x09"},
      {"first of two", "\x80\x81", 0, 1, 1, "Character not in Baudot table: 0x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TEncodedText encoded = EncodeFileText(c.text);
    // An encoded text converts to true when it has no failure. The ASSERT ends the whole test,
    // later rows included, before an empty failure could be dereferenced.
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.failure->message, c.message);
    EXPECT_EQ(encoded.failure->byte, static_cast<unsigned char>(c.text[c.index]));
    EXPECT_EQ(encoded.failure->index, c.index);
    EXPECT_EQ(encoded.failure->at.line, c.line);
    EXPECT_EQ(encoded.failure->at.column, c.column);
    EXPECT_EQ(encoded.failure->InFile("dir/sent.txt"), "dir/sent.txt:" + std::to_string(c.line) + ":" +
                                                           std::to_string(c.column) + ": " + c.message);
    // The text comes back whole although its encoding failed, so a caller can still show it.
    EXPECT_EQ(encoded.text.chars, c.text);
  }

  const TEncodedText fine = EncodeFileText("ry 12\r\n");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine.text.chars, "ry 12\r\n");
  EXPECT_EQ(fine.text.codes, EncodeText("RY12").codes);

  // With Keep the @ is no failure but holds its place in the codes as NoCode, between A (3) and B
  // (25).
  const TEncodedText kept = EncodeFileText("A@B", TUnknownCharacters::Keep);
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept.text.codes, (TByteArray{3, NoCode, 25}));
  EXPECT_EQ(kept.text.unknown, TUnknownCharacters::Keep);
}

TEST(EncodeBoxText, PlacesTheFailureByItsUtf16Span) {
  const struct {
    const char* name;
    std::u16string units;
    std::size_t start, end, line, column;
    std::string message;
  } cases[] = {
      {"accented letter", u"RY\nR\u00E9", 4, 5, 2, 2, "Character not in Baudot table: 0xE9"},
      {"surrogate pair: two units", u"CQ\r\nDE \U0001F600 K", 7, 9, 2, 4, "Character not in Baudot table: 0x1A"},
      {"lone surrogate", u"A\xD800" u"B", 1, 2, 1, 2, "Character not in Baudot table: 0x1A"},
      {"no-break space", u"A\u00A0B", 1, 2, 1, 2, "Character not in Baudot table: 0xA0"},
      {"euro sign", u"\u20AC", 0, 1, 1, 1, "Character not in Baudot table: 0x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const TEncodedText encoded = EncodeBoxText(c.units);
    ASSERT_FALSE(encoded);
    EXPECT_EQ(encoded.failure->message, c.message);
    EXPECT_EQ(encoded.failure->utf16Start, c.start);
    EXPECT_EQ(encoded.failure->utf16End, c.end);
    EXPECT_EQ(encoded.failure->at.line, c.line);
    EXPECT_EQ(encoded.failure->at.column, c.column);
  }

  const TEncodedText fine = EncodeBoxText(u"ry\n12");
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine.text.chars, "ry\n12");
  EXPECT_EQ(fine.text.codes, EncodeText("RY12").codes);
}

}  // namespace
}  // namespace varnock
