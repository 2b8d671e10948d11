#include "DiffOutput.h"

#include <string_view>

#include "InputFile.h"
#include "Utf8Text.h"

namespace varnock::cli {
namespace {

// How each mark is written: around a run of characters, or around the sent and
// the printed character of a garble.
struct Style {
  std::string_view missedOpen, missedClose;
  std::string_view shiftOpen, shiftClose;
  std::string_view extraOpen, extraClose;
  std::string_view garbledOpen, garbledMiddle, garbledClose;
};

// None of these characters has a Baudot code, so none can be part of a scored text.
constexpr Style kPlain = {"{", "}", "~", "~", "<", ">", "[", ">", "]"};

constexpr std::string_view kReset = "\x1b[0m";
constexpr std::string_view kRed = "\x1b[97;41m";     // missed: white on red
constexpr std::string_view kCyan = "\x1b[4;36m";     // wrong shift: cyan, underlined
constexpr std::string_view kGrey = "\x1b[90m";       // extra
constexpr std::string_view kYellow = "\x1b[30;43m";  // garbled: what was printed
constexpr std::string_view kCrossed = "\x1b[9;31m";  // garbled: what was sent, red, crossed out
constexpr std::string_view kBold = "\x1b[1m";

constexpr Style kColor = {kRed, kReset, kCyan, kReset, kGrey, kReset,
                          kCrossed, "\x1b[0m\x1b[30;43m" /* kReset, kYellow */, kReset};

class DiffWriter {
 public:
  DiffWriter(std::ostream& out, const Comparison& c, const Style& style)
      : out_(out), c_(c), style_(style), text_(c.expected().text) {}

  void Write() {
    for (const TAlignmentStep& step : AlignmentSteps(c_.alignment())) {
      if (step.kind == TAlignmentStep::TKind::Extra) {
        if (extraCount_++ == 0) extraFirst_ = step.received;
        extraLast_ = step.received;
      } else {
        Code(step.expected);
      }
      if (buffer_.size() >= (1u << 16)) Flush();
    }
    Extras();
    CloseRun();
    Gap(text_.substr(done_));
    Flush();
    if (last_ != '\n') out_ << '\n';
  }

 private:
  void Code(std::size_t i) {
    const std::size_t at = c_.expected().positions[i];
    const std::string_view gap = text_.substr(done_, at - done_);
    const Mark mark = c_.ExpectedMark(i);
    // Extras were printed after the previous sent character, before the gap.
    Extras();
    if (run_ != Mark::None &&
        (mark != run_ || gap.find_first_of("\r\n") != std::string_view::npos))
      CloseRun();
    Gap(gap);
    const auto byte = static_cast<unsigned char>(text_[at]);
    if (mark == Mark::Missed || mark == Mark::WrongShift) {
      if (run_ != mark) {
        buffer_ += mark == Mark::Missed ? style_.missedOpen : style_.shiftOpen;
        run_ = mark;
      }
      AppendUtf8(buffer_, byte);
    } else if (mark == Mark::Garbled) {
      buffer_ += style_.garbledOpen;
      AppendUtf8(buffer_, byte);
      buffer_ += style_.garbledMiddle;
      AppendUtf8(buffer_, c_.ReceivedChar(c_.alignment().expectedPartner[i]));
      buffer_ += style_.garbledClose;
    } else {
      AppendUtf8(buffer_, byte);
    }
    done_ = at + 1;
  }

  // The characters printed in excess since the last sent one, line ends as spaces so
  // that the expected text keeps its lines.
  void Extras() {
    if (extraCount_ == 0) return;
    CloseRun();
    const FileText& r = c_.received();
    buffer_ += style_.extraOpen;
    for (std::size_t k = r.positions[extraFirst_]; k <= r.positions[extraLast_]; ++k) {
      if (r.text[k] == '\r') continue;
      AppendUtf8(buffer_, r.text[k] == '\n' ? ' ' : static_cast<unsigned char>(r.text[k]));
    }
    buffer_ += style_.extraClose;
    extraCount_ = 0;
  }

  void CloseRun() {
    if (run_ == Mark::None) return;
    buffer_ += run_ == Mark::Missed ? style_.missedClose : style_.shiftClose;
    run_ = Mark::None;
  }

  // Text between sent characters: spaces, line ends (CR dropped), dropped glyphs.
  void Gap(std::string_view gap) {
    for (const char ch : gap)
      if (ch != '\r') AppendUtf8(buffer_, static_cast<unsigned char>(ch));
  }

  void Flush() {
    if (buffer_.empty()) return;
    last_ = buffer_.back();
    out_ << buffer_;
    buffer_.clear();
  }

  std::ostream& out_;
  const Comparison& c_;
  const Style& style_;
  std::string_view text_;
  std::string buffer_;
  char last_ = '\n';      // last character written; the text ends with a line end
  std::size_t done_ = 0;  // expected text written up to here
  Mark run_ = Mark::None;  // the run of marks open in the output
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

void WriteDiff(std::ostream& out, const std::string& receivedName, const Comparison& comparison,
               bool color) {
  WriteHeader(out, receivedName, comparison.figures(), color);
  DiffWriter(out, comparison, color ? kColor : kPlain).Write();
  out << '\n';
}

}  // namespace varnock::cli
