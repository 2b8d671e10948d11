/*
 * Replaces the five characters special to HTML in a single pass, so an ampersand it writes is not
 * escaped again; other bytes, UTF-8 sequences included, go through unchanged.
 */
#include "Escape.h"

namespace varnock::html {

void AppendEscaped(std::string& out, std::string_view text) {
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
}

std::string Escaped(std::string_view text) {
  std::string out;
  AppendEscaped(out, text);
  return out;
}

}  // namespace varnock::html
