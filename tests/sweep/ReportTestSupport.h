#pragma once
// What the report tests share: reading one row of a table that the terminal report prints.

#include <sstream>
#include <string>

namespace varnock::sweep::test {

// The cells of `decoder`'s row in the terminal's table under the line that starts with
// `heading`, after the decoder and channel columns, one space apart.
inline std::string TableRow(const std::string& out, const std::string& heading, const std::string& decoder) {
  const std::size_t table = out.find("\n" + heading);
  if (table == std::string::npos) return "no table";
  const std::size_t row = out.find("\n" + decoder + " ", table + 1);
  if (row == std::string::npos) return "no row";
  std::istringstream cells(out.substr(row + 1, out.find('\n', row + 1) - row - 1));
  std::string word, rest;
  cells >> word >> word;  // decoder, channel
  for (std::string w; cells >> w;) rest += (rest.empty() ? "" : " ") + w;
  return rest;
}

}  // namespace varnock::sweep::test
