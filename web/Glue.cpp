// What the page's worker calls in the core (embind): one comparison as the window makes
// it, with its summary line, marks and figures written by varnock_html; a text file read
// as the command line reads it; the default text; and the bare count, for timing.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "html/ComparisonView.h"
#include "varnock/Varnock.h"

namespace varnock::web {
namespace {

using emscripten::val;

std::u16string ToUtf16(std::string_view windows1252) {
  std::u16string units;
  units.reserve(windows1252.size());
  for (char c : windows1252) units += Windows1252ToCodePoint(static_cast<unsigned char>(c));
  return units;
}

// A box's text holds a character without a Baudot code: which box (1 expected, 2
// received), and where, in the box's own UTF-16 positions.
val BoxFailure(int box, const TEncodeFailure& failure) {
  val result = val::object();
  result.set("message", failure.message);
  result.set("box", box);
  result.set("start", static_cast<double>(failure.utf16Start));
  result.set("end", static_cast<double>(failure.utf16End));
  return result;
}

// {summary, marks: HTML of the texts and figures} or {message, box, start, end}.
val Compare(const std::u16string& expectedBox, const std::u16string& receivedBox,
            const std::string& decimalSeparator, const std::string& receivedName) {
  val result = val::object();
  try {
    // The boxes in turn, as the window reads them: the first that fails is the one shown.
    const TEncodedText expected = EncodeBoxText(expectedBox);
    if (!expected) return BoxFailure(1, *expected.failure);
    const TEncodedText received = EncodeBoxText(receivedBox);
    if (!received) return BoxFailure(2, *received.failure);
    TCompareOptions options;
    options.alignment = true;
    options.figures = true;
    options.decimalSeparator = decimalSeparator;
    options.threads = 1;  // the worker is the page's second thread already
    const TComparison comparison = varnock::Compare(expected.text, received.text, options);
    result.set("summary", comparison.summary);
    std::string marks = html::kLegend;
    html::AppendTexts(marks, expected.text, received.text, *comparison.alignment, receivedName);
    html::AppendFigures(marks, *comparison.figures, comparison.score.rates, decimalSeparator);
    result.set("marks", marks);
  } catch (const std::exception& error) {
    result.set("message", std::string(error.what()));
  }
  return result;
}

// A file's bytes (a Uint8Array) as text, detected as the command line detects it.
std::u16string DecodeFile(std::string bytes) {
  return ToUtf16(DecodeText(std::move(bytes), TTextEncoding::Detect));
}

std::u16string DefaultText() { return ToUtf16(DefaultExpectedText); }

std::string Style() { return html::kStyle; }

// Codes as bytes (Uint8Arrays): the count alone, on one thread as Compare runs it,
// `repeat` times over, so that a timing around the call sees the count and not the copy.
int CountCodes(const std::string& expected, const std::string& received, int repeat) {
  const TByteArray e(expected.begin(), expected.end()), r(received.begin(), received.end());
  std::int32_t errors = -1;
  for (int k = 0; k < repeat; ++k) errors = CountErrors(e, r, 0, {1});
  return errors;
}

}  // namespace

EMSCRIPTEN_BINDINGS(varnock) {
  emscripten::function("compare", &Compare);
  emscripten::function("decodeFile", &DecodeFile);
  emscripten::function("defaultText", &DefaultText);
  emscripten::function("style", &Style);
  emscripten::function("countCodes", &CountCodes);
  emscripten::function("version", +[] { return std::string(Version()); });
}

}  // namespace varnock::web
