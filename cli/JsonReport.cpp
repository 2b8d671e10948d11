#include "JsonReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "Utf8Text.h"
#include "varnock/BaudotGlyphs.h"

namespace varnock::cli {
namespace {

// Keys in the order written here. Floating-point numbers held as float: the rates are
// single precision, and a float is written with the digits a float needs, not those of
// the double it would widen to (0.33333334, not 0.3333333432674408).
using Json = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool,
                                  std::int64_t, std::uint64_t, float>;

void AddFigures(Json& entry, const Score& score) {
  entry["chars"] = score.chars;
  entry["errors"] = score.errors;
  entry["cer"] = score.rates.CER;
  entry["ber"] = score.rates.BER;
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

Json CharacterJson(const CharacterAt& c) {
  std::string text;
  AppendUtf8(text, c.byte);
  return {{"char", text}, {"line", c.at.line}, {"column", c.at.column}};
}

Json ErrorListJson(const std::vector<ErrorEntry>& errors) {
  Json list = Json::array();
  for (const ErrorEntry& e : errors) {
    Json entry = {{"kind", e.garbled ? "garbled" : "missed"},
                  {"expected", CharacterJson(e.expected)}};
    if (e.received) {
      entry["received"] = CharacterJson(*e.received);
      entry["bits"] = e.bits;
    }
    list.push_back(std::move(entry));
  }
  return list;
}

}  // namespace

void WriteJson(std::ostream& out, const Report& report) {
  Json doc;
  doc["expected"] = {{"file", report.expectedFile}, {"chars", report.expectedChars}};
  doc["received"] = Json::array();
  for (const ReceivedResult& r : report.received) {
    Json entry = {{"file", r.file}};
    if (r.score) {
      AddFigures(entry, *r.score);
      if (r.details) {
        entry["alignment"] = AlignmentJson(r.details->figures);
        entry["errorList"] = ErrorListJson(r.details->errors);
      }
    } else
      entry["error"] = r.error;
    doc["received"].push_back(std::move(entry));
  }
  if (report.total) {
    Json total = {{"files", report.total->files}};
    AddFigures(total, report.total->score);
    doc["total"] = std::move(total);
  }
  // File names need not be UTF-8; stand-ins keep the document valid.
  out << doc.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace varnock::cli
