#include "HtmlMarkedText.h"

#include <string_view>

#include "HtmlEscape.h"
#include "Utf8Text.h"
#include "varnock/BaudotGlyphs.h"

namespace varnock::cli {
namespace {

// Longest piece of a run quoted in its title; the run itself is on the page.
constexpr std::size_t kTitleChars = 40;

void AppendCharacter(std::string& out, unsigned char byte) {
  std::string utf8;
  AppendUtf8(utf8, byte);
  AppendEscaped(out, utf8);
}

// Text between marked characters: spaces, line ends, dropped glyphs. CR is left out;
// the line feed ends the line.
void AppendGap(std::string& out, std::string_view gap) {
  for (const char c : gap)
    if (c != '\r') AppendCharacter(out, static_cast<unsigned char>(c));
}

class SideWriter {
 public:
  SideWriter(std::string& out, const Comparison& c, Side side)
      : out_(out),
        c_(c),
        side_(side),
        file_(side == Side::Sent ? c.expected() : c.received()),
        text_(file_.text) {}

  void Write() {
    if (side_ == Side::Sent) {
      for (std::size_t k = 0; k < file_.codes.size(); ++k) Code(k);
    } else {
      // The alignment's order places each run of missed characters between the
      // received ones, where the copy lost them.
      for (const TAlignmentStep& step : AlignmentSteps(c_.alignment())) {
        if (step.kind != TAlignmentStep::TKind::Miss) {
          Code(step.received);
        } else if (missing_.size() < kTitleChars) {
          missing_ += static_cast<char>(c_.ExpectedChar(step.expected));
        } else if (missing_.size() == kTitleChars) {
          missing_ += '\x85';  // Windows-1252 ellipsis
        }
      }
      MissingHere();
    }
    CloseRun();
    AppendGap(out_, text_.substr(done_));
  }

 private:
  void Code(std::size_t k) {
    MissingHere();
    const std::size_t at = file_.positions[k];
    const std::string_view gap = text_.substr(done_, at - done_);
    const Mark mark = side_ == Side::Sent ? c_.ExpectedMark(k) : c_.ReceivedMark(k);
    if (run_ != Mark::None &&
        (mark != run_ || gap.find_first_of("\r\n") != std::string_view::npos))
      CloseRun();
    AppendGap(run_ == Mark::None ? out_ : content_, gap);
    const auto byte = static_cast<unsigned char>(text_[at]);
    if (mark == Mark::None) {
      AppendCharacter(out_, byte);
    } else if (mark == Mark::Garbled) {
      Garbled(k, byte);
    } else {
      if (run_ == Mark::None) run_ = mark;
      AppendCharacter(content_, byte);
      if (mark == Mark::WrongShift && partners_.size() < kTitleChars)
        partners_ += static_cast<char>(PartnerChar(k));
      else if (mark == Mark::WrongShift && partners_.size() == kTitleChars)
        partners_ += '\x85';  // Windows-1252 ellipsis
    }
    done_ = at + 1;
  }

  // A thin bar after the last received character where sent ones went missing.
  void MissingHere() {
    if (missing_.empty()) return;
    CloseRun();
    std::string title = "missing here: ";
    for (const char c : missing_) AppendUtf8(title, static_cast<unsigned char>(c));
    out_ += "<span class=\"mi\" title=\"";
    AppendEscaped(out_, title);
    out_ += "\"></span>";
    missing_.clear();
  }

  unsigned char PartnerChar(std::size_t k) const {
    const TAlignment& a = c_.alignment();
    return side_ == Side::Sent ? c_.ReceivedChar(a.expectedPartner[k])
                               : c_.ExpectedChar(a.receivedPartner[k]);
  }

  void Garbled(std::size_t k, unsigned char byte) {
    const TAlignment& a = c_.alignment();
    const std::size_t e = side_ == Side::Sent ? k : a.receivedPartner[k];
    const std::size_t r = side_ == Side::Sent ? a.expectedPartner[k] : k;
    const int bits = DifferingBits(c_.expected().codes[e], c_.received().codes[r]);
    std::string title = "sent ";
    AppendUtf8(title, c_.ExpectedChar(e));
    title += ", received ";
    AppendUtf8(title, c_.ReceivedChar(r));
    title += ", " + std::to_string(bits) + (bits == 1 ? " bit" : " bits");
    out_ += "<span class=\"g\" title=\"";
    AppendEscaped(out_, title);
    out_ += "\">";
    AppendCharacter(out_, byte);
    out_ += "</span>";
  }

  std::string RunTitle() const {
    if (run_ == Mark::Missed) return "sent, not received";
    if (run_ == Mark::Extra) return "received in excess (no error)";
    std::string title = side_ == Side::Sent ? "printed in the other shift as " : "sent as ";
    for (const char c : partners_) AppendUtf8(title, static_cast<unsigned char>(c));
    title += side_ == Side::Sent ? " (no error)" : ", printed in the other shift (no error)";
    return title;
  }

  void CloseRun() {
    if (run_ == Mark::None) return;
    out_ += "<span class=\"";
    out_ += MarkClass(run_);
    out_ += "\" title=\"";
    AppendEscaped(out_, RunTitle());
    out_ += "\">";
    out_ += content_;
    out_ += "</span>";
    content_.clear();
    partners_.clear();
    run_ = Mark::None;
  }

  std::string& out_;
  const Comparison& c_;
  Side side_;
  const FileText& file_;
  std::string_view text_;
  std::size_t done_ = 0;    // text written up to here
  Mark run_ = Mark::None;   // the run being gathered
  std::string content_;     // its HTML
  std::string partners_;    // for a wrong-shift run, the other side's characters
  std::string missing_;     // received side: sent characters missing at this point
};

}  // namespace

const char* MarkClass(Mark mark) {
  switch (mark) {
    case Mark::Missed: return "m";
    case Mark::Garbled: return "g";
    case Mark::Extra: return "x";
    case Mark::WrongShift: return "w";
    case Mark::None: break;
  }
  return "";
}

void AppendMarkedText(std::string& out, const Comparison& comparison, Side side) {
  SideWriter(out, comparison, side).Write();
}

}  // namespace varnock::cli
