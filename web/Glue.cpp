// What the page's worker calls in the core (embind): one comparison as the window makes
// it, with its summary line, marks and figures written by varnock_html; a text file read
// as the command line reads it; the default text; and the bare count, for timing.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

#include "html/Comparison.h"
#include "varnock/Varnock.h"

namespace varnock::web {
namespace {

using emscripten::val;

// A box's text holds a character without a Baudot code: where, in the box's own
// UTF-16 positions (two for a character outside the Basic Multilingual Plane).
struct TBoxError {
  int box;  // 1 expected, 2 received
  std::string message;
  std::size_t start, end;
};

// The box's text, as the window reads its boxes: one Windows-1252 byte per character.
TText ReadBox(const std::u16string& units, int box) {
  std::string chars = Utf16ToWindows1252(units);
  try {
    return EncodeText(std::move(chars));
  } catch (const TBaudotError& error) {
    TUtf16Positions at(units);
    const std::size_t start = at(error.position());
    throw TBoxError{box, error.what(), start, at(error.position() + 1)};
  }
}

std::u16string ToUtf16(std::string_view windows1252) {
  std::u16string units;
  units.reserve(windows1252.size());
  for (char c : windows1252) units += Windows1252ToCodePoint(static_cast<unsigned char>(c));
  return units;
}

// {summary, marks: HTML of the texts and figures} or {message, box, start, end}.
val Compare(const std::u16string& expectedBox, const std::u16string& receivedBox,
            const std::string& decimalSeparator, const std::string& receivedName) {
  val result = val::object();
  try {
    const TText expected = ReadBox(expectedBox, 1);
    const TText received = ReadBox(receivedBox, 2);
    // One thread: the worker is the page's second thread already.
    const TCountOptions oneThread{1};
    const std::int32_t errors = CountErrors(expected.codes, received.codes, 0, oneThread);
    const TRates rates = ComputeRates(expected.codes.size(), errors);
    result.set("summary", SummaryLine(expected.codes.size(), errors, rates.cer, rates.ber,
                                      decimalSeparator));
    const TAlignment alignment = AlignCodes(expected.codes, received.codes, oneThread);
    std::string marks = html::kLegend;
    html::AppendTexts(marks, expected, received, alignment, receivedName);
    html::AppendFigures(marks, ComputeAlignmentFigures(alignment, expected, received), rates,
                        decimalSeparator);
    result.set("marks", marks);
  } catch (const TBoxError& error) {
    result.set("message", error.message);
    result.set("box", error.box);
    result.set("start", static_cast<double>(error.start));
    result.set("end", static_cast<double>(error.end));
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
