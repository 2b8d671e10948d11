#include "report/DiffReport.h"

#include <string_view>

#include "input/InputFile.h"
#include "varnock/Marks.h"
#include "varnock/Text.h"

namespace varnock::cli {
namespace {

// How each mark is written: around a run of characters, or around the sent and
// the printed character of a garble.
struct TStyle {
  std::string_view missedOpen, missedClose;
  std::string_view shiftOpen, shiftClose;
  std::string_view extraOpen, extraClose;
  std::string_view garbledOpen, garbledMiddle, garbledClose;
  // Printed characters that would read as marks (see AppendPrinted).
  std::string_view escaped;
};

// None of these characters has a Baudot code, so none can be part of a sent text; a
// printed one (kept by --unknown-received garbled) is escaped, as is the backslash.
constexpr TStyle kPlain = {"{", "}", "~", "~", "<", ">", "[", ">", "]", "[]{}<>~\\"};

// ANSI colours. A library (fmt's colour support) would write each attribute as an escape
// of its own; these few fixed sequences keep the output as it has always been.
constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kRed = "\x1b[97;41m";     // missed: white on red
constexpr std::string_view kCyan = "\x1b[4;36m";     // wrong shift: cyan, underlined
constexpr std::string_view kGrey = "\x1b[90m";       // extra
constexpr std::string_view kYellow = "\x1b[30;43m";  // garbled: what was printed
constexpr std::string_view kCrossed = "\x1b[9;31m";  // garbled: what was sent, red, crossed out
constexpr std::string_view kBold = "\x1b[1m";

constexpr TStyle kColor = {kRed, kReset, kCyan, kReset, kGrey, kReset,
                           kCrossed, "\x1b[0m\x1b[30;43m" /* kReset, kYellow */, kReset, ""};

// Appends printed characters (Windows-1252) in UTF-8, line ends as `lineEnd`. A character
// in `escaped`, and any control character (a tab, an escape that would drive the
// terminal), is written as \xHH of its byte, so the marks around it stay unambiguous.
void AppendPrinted(std::string& out, std::string_view printed, std::string_view lineEnd,
                   std::string_view escaped) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t from = 0;
  for (std::size_t i = 0; i < printed.size(); ++i) {
    const auto byte = static_cast<unsigned char>(printed[i]);
    const char16_t cp = Windows1252ToCodePoint(byte);
    const bool control = (cp < 0x20 && byte != '\r' && byte != '\n') || (cp >= 0x7F && cp < 0xA0);
    if (!control && escaped.find(printed[i]) == std::string_view::npos) continue;
    AppendUtf8Lines(out, printed.substr(from, i - from), lineEnd);
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
    from = i + 1;
  }
  AppendUtf8Lines(out, printed.substr(from), lineEnd);
}

class TDiffWriter {
 public:
  TDiffWriter(std::ostream& out, const TAlignedTexts& c, const TStyle& style)
      : out_(out), c_(c), style_(style), text_(c.expected.chars) {}

  void Write() {
    TMarkWalker walker(c_.alignment, c_.expected, c_.received);
    for (TMarkedStep s; walker.Next(s);) {
      if (s.mark == TMarkKind::Extra) {
        if (extraCount_++ == 0) extraFirst_ = s.receivedChar;
        extraLast_ = s.receivedChar;
      } else {
        Sent(s);
      }
      if (buffer_.size() >= (1u << 16)) Flush();
    }
    Extras();
    CloseRun();
    AppendUtf8Lines(buffer_, text_.substr(done_), "\n");
    Flush();
    if (last_ != '\n') out_ << '\n';
  }

 private:
  void Sent(const TMarkedStep& s) {
    const std::size_t at = s.expectedChar;
    const std::string_view gap = text_.substr(done_, at - done_);
    // Extras were printed after the previous sent character, before the gap.
    Extras();
    if (run_ != TMarkKind::None && (s.mark != run_ || !RunGoesOn(run_, gap))) CloseRun();
    AppendUtf8Lines(buffer_, gap, "\n");
    const auto byte = static_cast<unsigned char>(text_[at]);
    if (s.mark == TMarkKind::Missed || s.mark == TMarkKind::WrongShift) {
      if (run_ != s.mark) {
        buffer_ += s.mark == TMarkKind::Missed ? style_.missedOpen : style_.shiftOpen;
        run_ = s.mark;
      }
      AppendUtf8(buffer_, byte);
    } else if (s.mark == TMarkKind::Garbled) {
      buffer_ += style_.garbledOpen;
      AppendUtf8(buffer_, byte);
      buffer_ += style_.garbledMiddle;
      AppendPrinted(buffer_, std::string_view(c_.received.chars).substr(s.receivedChar, 1), "\n", style_.escaped);
      buffer_ += style_.garbledClose;
    } else {
      AppendUtf8(buffer_, byte);
    }
    done_ = at + 1;
  }

  // The characters printed in excess since the last sent one, with what lies between
  // them; line ends as spaces so that the expected text keeps its lines.
  void Extras() {
    if (extraCount_ == 0) return;
    CloseRun();
    buffer_ += style_.extraOpen;
    const std::string_view printed = c_.received.chars;
    AppendPrinted(buffer_, printed.substr(extraFirst_, extraLast_ + 1 - extraFirst_), " ", style_.escaped);
    buffer_ += style_.extraClose;
    extraCount_ = 0;
  }

  void CloseRun() {
    if (run_ == TMarkKind::None) return;
    buffer_ += run_ == TMarkKind::Missed ? style_.missedClose : style_.shiftClose;
    run_ = TMarkKind::None;
  }

  void Flush() {
    if (buffer_.empty()) return;
    last_ = buffer_.back();
    out_ << buffer_;
    buffer_.clear();
  }

  std::ostream& out_;
  const TAlignedTexts& c_;
  const TStyle& style_;
  std::string_view text_;
  std::string buffer_;
  char last_ = '\n';      // last character written; the text ends with a line end
  std::size_t done_ = 0;  // expected text written up to here
  TMarkKind run_ = TMarkKind::None;  // the run of marks open in the output
  std::size_t extraCount_ = 0, extraFirst_ = 0, extraLast_ = 0;  // extras not yet written
};

// "--- NAME: 4 errors (3 garbled, 1 missed), 7 extra, 0 in the wrong shift". In colour
// each count has the colour of its marks, a legend in passing.
void WriteHeader(std::ostream& out, const std::string& name, const TAlignmentFigures& f,
                 bool color) {
  const auto part = [color](std::string_view colour, std::size_t n, const char* what) {
    const std::string text = std::to_string(n) + what;
    return color ? std::string(colour) + text + std::string(kReset) : text;
  };
  out << (color ? kBold : "") << "--- " << DisplayName(name) << (color ? kReset : "") << ": "
      << f.errors << (f.errors == 1 ? " error (" : " errors (")
      << part(kYellow, f.garbled, " garbled") << ", " << part(kRed, f.missed, " missed")
      << "), " << part(kGrey, f.extra, " extra") << ", "
      << part(kCyan, f.wrongShift, " in the wrong shift") << '\n';
}

}  // namespace

void TDiffReport::Add(const TFileResult& file) {
  if (!file.score || !file.comparison) return;
  WriteHeader(out_, file.name, file.comparison->figures, color_);
  TDiffWriter(out_, *file.comparison, color_ ? kColor : kPlain).Write();
  out_ << '\n';
}

}  // namespace varnock::cli
