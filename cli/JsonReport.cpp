#include "JsonReport.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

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

}  // namespace

void WriteJson(std::ostream& out, const Report& report) {
  Json doc;
  doc["expected"] = {{"file", report.expectedFile}, {"chars", report.expectedChars}};
  doc["received"] = Json::array();
  for (const ReceivedResult& r : report.received) {
    Json entry = {{"file", r.file}};
    if (r.score)
      AddFigures(entry, *r.score);
    else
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
