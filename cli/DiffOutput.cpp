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
  std::string_view bold, boldOff;
};

// None of these characters has a Baudot code, so none can be part of a scored text.
constexpr Style kPlain = {"{", "}", "~", "~", "<", ">", "[", ">", "]", "", ""};

constexpr std::string_view kReset = "\x1b[0m";
constexpr Style kColor = {
    "\x1b[97;41m", kReset,                      // missed: white on red
    "\x1b[4;36m",  kReset,                      // wrong shift: cyan, underlined
    "\x1b[90m",    kReset,                      // extra: grey
    "\x1b[9;31m",  "\x1b[0m\x1b[30;43m", kReset,  // garbled: sent crossed out, printed on yellow
    "\x1b[1m",     kReset,
};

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
    if (!text_.empty() && text_.back() != '\n') buffer_ += '\n';
    Flush();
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
    out_ << buffer_;
    buffer_.clear();
  }

  std::ostream& out_;
  const Comparison& c_;
  const Style& style_;
  std::string_view text_;
  std::string buffer_;
  std::size_t done_ = 0;  // expected text written up to here
  Mark run_ = Mark::None;  // the run of marks open in the output
  std::size_t extraCount_ = 0, extraFirst_ = 0, extraLast_ = 0;  // extras not yet written
};

std::string Styled(std::string_view open, const std::string& text, std::string_view close) {
  return std::string(open) + text + std::string(close);
}

void WriteHeader(std::ostream& out, const std::string& name, const TAlignmentFigures& f,
                 const Style& style, bool color) {
  const auto count = [](std::size_t n, const char* what) { return std::to_string(n) + what; };
  // In colour the counts show the colour of their marks, a legend in passing.
  const std::string_view garbledOpen = color ? "\x1b[30;43m" : "";
  out << style.bold << "--- " << DisplayName(name) << style.boldOff << ": "
      << f.errors << (f.errors == 1 ? " error (" : " errors (")
      << Styled(garbledOpen, count(f.garbled, " garbled"), color ? kReset : "") << ", "
      << Styled(color ? style.missedOpen : "", count(f.missed, " missed"),
                color ? style.missedClose : "")
      << "), "
      << Styled(color ? style.extraOpen : "", count(f.extra, " extra"),
                color ? style.extraClose : "")
      << ", "
      << Styled(color ? style.shiftOpen : "", count(f.wrongShift, " in the wrong shift"),
                color ? style.shiftClose : "")
      << '\n';
}

}  // namespace

void WriteDiff(std::ostream& out, const std::string& receivedName, const Comparison& comparison,
               bool color) {
  const Style& style = color ? kColor : kPlain;
  WriteHeader(out, receivedName, comparison.figures(), style, color);
  DiffWriter(out, comparison, style).Write();
  out << '\n';
}

}  // namespace varnock::cli
