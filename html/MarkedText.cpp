#include "MarkedText.h"

#include <string_view>

#include "Escape.h"
#include "varnock/Text.h"

namespace varnock::html {
namespace {

// Longest piece of a run quoted in its title; the run itself is on the page.
constexpr std::size_t kTitleChars = 40;

void AppendCharacter(std::string& out, unsigned char byte) {
  std::string utf8;
  AppendUtf8(utf8, byte);
  AppendEscaped(out, utf8);
}

// Text between marked characters: spaces, line ends, dropped glyphs.
void AppendGap(std::string& out, std::string_view gap) {
  std::string utf8;
  AppendUtf8Lines(utf8, gap, "\n");
  AppendEscaped(out, utf8);
}

// Up to kTitleChars characters for a title, then an ellipsis.
void Quote(std::string& quoted, unsigned char byte) {
  if (quoted.size() < kTitleChars)
    quoted += static_cast<char>(byte);
  else if (quoted.size() == kTitleChars)
    quoted += '\x85';  // Windows-1252 ellipsis
}

class TSideWriter {
 public:
  TSideWriter(std::string& out, const TText& expected, const TText& received,
              const TAlignment& alignment, TSide side)
      : out_(out), expected_(expected), received_(received), alignment_(alignment), side_(side),
        text_(side == TSide::Sent ? expected.chars : received.chars) {}

  void Write() {
    TMarkWalker walker(alignment_, expected_, received_);
    for (TMarkedStep s; walker.Next(s);) {
      if (side_ == TSide::Sent) {
        if (s.expectedChar != NoPartner) Character(s, s.expectedChar, s.receivedChar);
      } else if (s.receivedChar != NoPartner) {
        Character(s, s.receivedChar, s.expectedChar);
      } else {
        // The alignment's order places each run of missed characters between the
        // received ones, where the copy lost them.
        Quote(missing_, static_cast<unsigned char>(expected_.chars[s.expectedChar]));
      }
    }
    MissingHere();
    CloseRun();
    AppendGap(out_, text_.substr(done_));
  }

 private:
  // A character of this side, `at` in its text, its partner `other` in the other text.
  void Character(const TMarkedStep& s, std::size_t at, std::size_t other) {
    MissingHere();
    const std::string_view gap = text_.substr(done_, at - done_);
    if (run_ != TMarkKind::None && (s.mark != run_ || !RunGoesOn(run_, gap))) CloseRun();
    AppendGap(run_ == TMarkKind::None ? out_ : content_, gap);
    const auto byte = static_cast<unsigned char>(text_[at]);
    if (s.mark == TMarkKind::None) {
      AppendCharacter(out_, byte);
    } else if (s.mark == TMarkKind::Garbled) {
      Garbled(s, byte);
    } else {
      if (run_ == TMarkKind::None) run_ = s.mark;
      AppendCharacter(content_, byte);
      if (s.mark == TMarkKind::WrongShift) Quote(partners_, OtherChar(other));
    }
    done_ = at + 1;
  }

  unsigned char OtherChar(std::size_t at) const {
    const std::string& other = side_ == TSide::Sent ? received_.chars : expected_.chars;
    return static_cast<unsigned char>(other[at]);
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

  void Garbled(const TMarkedStep& s, unsigned char byte) {
    TCharacterMark mark;
    mark.kind = TMarkKind::Garbled;
    mark.sent = static_cast<unsigned char>(expected_.chars[s.expectedChar]);
    mark.received = static_cast<unsigned char>(received_.chars[s.receivedChar]);
    mark.bits = s.bits;
    out_ += "<span class=\"g\" title=\"";
    AppendEscaped(out_, MarkDescription(mark));
    out_ += "\">";
    AppendCharacter(out_, byte);
    out_ += "</span>";
  }

  std::string RunTitle() const {
    if (run_ == TMarkKind::Missed) return "sent, not received";
    if (run_ == TMarkKind::Extra) return "received in excess (no error)";
    std::string title = side_ == TSide::Sent ? "printed in the other shift as " : "sent as ";
    for (const char c : partners_) AppendUtf8(title, static_cast<unsigned char>(c));
    title += side_ == TSide::Sent ? " (no error)" : ", printed in the other shift (no error)";
    return title;
  }

  void CloseRun() {
    if (run_ == TMarkKind::None) return;
    out_ += "<span class=\"";
    out_ += MarkClass(run_);
    out_ += "\" title=\"";
    AppendEscaped(out_, RunTitle());
    out_ += "\">";
    out_ += content_;
    out_ += "</span>";
    content_.clear();
    partners_.clear();
    run_ = TMarkKind::None;
  }

  std::string& out_;
  const TText& expected_;
  const TText& received_;
  const TAlignment& alignment_;
  TSide side_;
  std::string_view text_;
  std::size_t done_ = 0;           // text written up to here
  TMarkKind run_ = TMarkKind::None;  // the run being gathered
  std::string content_;            // its HTML
  std::string partners_;           // for a wrong-shift run, the other side's characters
  std::string missing_;            // received side: sent characters missing at this point
};

}  // namespace

const char* MarkClass(TMarkKind mark) {
  switch (mark) {
    case TMarkKind::Missed: return "m";
    case TMarkKind::Garbled: return "g";
    case TMarkKind::Extra: return "x";
    case TMarkKind::WrongShift: return "w";
    case TMarkKind::None: break;
  }
  return "";
}

void AppendMarkedText(std::string& out, const TText& expected, const TText& received,
                      const TAlignment& alignment, TSide side) {
  TSideWriter(out, expected, received, alignment, side).Write();
}

}  // namespace varnock::html
