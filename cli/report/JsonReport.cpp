#include "report/JsonReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "varnock/Marks.h"
#include "varnock/Text.h"

namespace varnock::cli {
namespace {

// Keys in the order written here. Floating-point numbers held as float: the rates are
// single precision, and a float is written with the digits a float needs, not those of
// the double it would widen to (0.33333334, not 0.3333333432674408).
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

// A value as nlohmann's dump with an indent of 2 writes it at nesting depth `depth`, so
// that pieces written one after another read as one document of that layout.
std::string Dump(const Json& value, int depth) {
  std::string text = value.dump(2, ' ', false, Json::error_handler_t::replace);
  const std::string indent(2 * static_cast<std::size_t>(depth), ' ');
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    out += c;
    if (c == '\n') out += indent;
  }
  return out;
}

// {"file": NAME}: the name as given, which JSON holds as it is (a line end as \n; bytes
// that are not UTF-8 become U+FFFD when written), and "displayName", the form tables
// and messages show, where that differs.
Json FileEntry(const std::string& name) {
  Json entry = {{"file", name}};
  if (std::string shown = PrintableName(name); shown != name) entry["displayName"] = std::move(shown);
  return entry;
}

void AddFigures(Json& entry, std::size_t chars, std::int64_t errors, const TRates& rates) {
  entry["chars"] = chars;
  entry["errors"] = errors;
  entry["cer"] = rates.cer;
  entry["ber"] = rates.ber;
}

// Counts keyed by the number they count for ("1": bits or burst length), zeros left out
// where `keepZeros` is false.
Json CountsByNumber(const auto& counts, std::size_t first, bool keepZeros) {
  Json object = Json::object();
  for (std::size_t k = first; k < counts.size(); ++k)
    if (keepZeros || counts[k] != 0) object[std::to_string(k)] = counts[k];
  return object;
}

// The garbled pairs of the confusion table, most frequent first; the matched
// diagonal and the 32 x 32 zeros are left out.
Json ConfusionPairs(const TAlignmentFigures& f) {
  std::vector<std::tuple<std::size_t, std::uint8_t, std::uint8_t>> pairs;
  for (std::uint8_t e = 0; e < 32; ++e)
    for (std::uint8_t r = 0; r < 32; ++r)
      if (e != r && f.confusion[e][r] != 0) pairs.emplace_back(f.confusion[e][r], e, r);
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return std::get<0>(a) > std::get<0>(b); });
  Json list = Json::array();
  for (const auto& [count, e, r] : pairs)
    list.push_back({{"expected", CodeLabel(e)},
                    {"received", CodeLabel(r)},
                    {"count", count},
                    {"bits", DifferingBits(e, r)}});
  return list;
}

Json MissedByCode(const TAlignmentFigures& f) {
  Json list = Json::array();
  for (std::uint8_t e = 0; e < 32; ++e)
    if (f.missedByCode[e] != 0)
      list.push_back({{"expected", CodeLabel(e)}, {"count", f.missedByCode[e]}});
  return list;
}

Json AlignmentJson(const TAlignmentFigures& f) {
  Json a;
  a["receivedChars"] = f.received;
  a["matched"] = f.matched;
  a["garbled"] = f.garbled;
  a["missed"] = f.missed;
  a["extra"] = f.extra;
  a["wrongShift"] = f.wrongShift;
  a["garbledByBits"] = CountsByNumber(f.garbledByBits, 1, true);
  a["garbledBer"] = static_cast<float>(f.garbledBitErrorRate);
  a["confusion"] = ConfusionPairs(f);
  a["missedByCode"] = MissedByCode(f);
  a["bursts"] = f.bursts;
  a["longestBurst"] = f.longestBurst;
  a["burstLengths"] = CountsByNumber(f.burstLengths, 1, false);
  a["cer95"] = {{"low", static_cast<float>(f.cer95.low)},
                {"high", static_cast<float>(f.cer95.high)}};
  return a;
}

Json CharacterJson(unsigned char byte, const TTextPosition& at) {
  std::string text;
  AppendUtf8(text, byte);
  return {{"char", text}, {"line", at.line}, {"column", at.column}};
}

// The missed and garbled characters, one entry each in text order, written as the walk
// finds them. Depth 3 is the list's own.
void WriteErrorList(std::ostream& out, const TAlignedTexts& c) {
  constexpr std::string_view inner = "\n        ";  // a list element at depth 4
  TLineCounter expectedLines(c.expected.chars), receivedLines(c.received.chars);
  TMarkWalker walker(c.alignment, c.expected, c.received);
  bool first = true;
  out << '[';
  for (TMarkedStep s; walker.Next(s);) {
    if (s.mark != TMarkKind::Missed && s.mark != TMarkKind::Garbled) continue;
    Json entry = {{"kind", s.mark == TMarkKind::Garbled ? "garbled" : "missed"},
                  {"expected", CharacterJson(static_cast<unsigned char>(c.expected.chars[s.expectedChar]),
                                             expectedLines.PositionOf(s.expectedChar))}};
    if (s.mark == TMarkKind::Garbled) {
      entry["received"] = CharacterJson(static_cast<unsigned char>(c.received.chars[s.receivedChar]),
                                        receivedLines.PositionOf(s.receivedChar));
      entry["bits"] = s.bits;
    }
    out << (first ? "" : ",") << inner << Dump(entry, 4);
    first = false;
  }
  out << (first ? "]" : "\n      ]");
}

}  // namespace

TJsonReport::TJsonReport(std::ostream& out, bool withComparison, bool withUnknown)
    : out_(out), withComparison_(withComparison), withUnknown_(withUnknown) {}

void TJsonReport::Begin(const std::string& expectedName, std::size_t expectedChars) {
  Json expected = FileEntry(expectedName);
  expected["chars"] = expectedChars;
  out_ << "{\n  \"expected\": " << Dump(expected, 1) << ",\n  \"received\": [";
}

void TJsonReport::Add(const TFileResult& file) {
  Json entry = FileEntry(file.name);
  if (file.score) {
    AddFigures(entry, file.score->chars, file.score->errors, file.score->rates);
    if (withUnknown_) entry["unknownChars"] = file.score->unknown;
    if (file.comparison) entry["alignment"] = AlignmentJson(file.comparison->figures);
  } else {
    entry["error"] = file.problem;
  }
  out_ << (files_++ ? "," : "") << "\n    ";
  std::string text = Dump(entry, 2);
  if (file.score && file.comparison) {
    // The error list goes in before the entry's closing brace, streamed.
    text.erase(text.size() - std::string("\n    }").size());
    out_ << text << ",\n      \"errorList\": ";
    WriteErrorList(out_, *file.comparison);
    out_ << "\n    }";
  } else {
    out_ << text;
  }
}

void TJsonReport::End(const TTotal& total) {
  Json t = {{"files", total.files}};
  AddFigures(t, total.chars, total.errors, total.rates);
  out_ << (files_ ? "\n  ]" : "]") << ",\n  \"total\": " << Dump(t, 1) << "\n}\n";
}

}  // namespace varnock::cli
