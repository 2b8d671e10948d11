// A sender that pauses after each character: a typist's keyboard speed, as mark (the stop
// element lengthened), or as LTRS characters, the idle that many programs key between
// characters to keep a receiver in step. LTRS prints nothing, so the text scored is the same.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "signal/Channel.h"
#include "signal/Recording.h"
#include "signal/SenderTiming.h"

namespace varnock::sweep {
namespace {

constexpr double kMaxGapMs = 10000;

// LTRS characters that fill a gap, rounded, at least one.
std::size_t LettersInGap(double ms, const TKeying& keying) {
  const double character = BitMs(keying) * static_cast<double>(CharacterHalfBits(keying)) / 2;
  return std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(ms / character + 0.5)));
}

class TCharacterGap final : public TImpairment {
 public:
  TCharacterGap(double ms, bool letters) : ms_(ms), letters_(letters) {}

  std::string_view Model() const override { return letters_ ? "gap-ltrs" : "gap"; }
  void Describe(TFieldWriter& out) const override {
    out.Number("gap_ms", ms_);
    if (letters_) out.Text("gap_is", "whole LTRS characters, as many as fill it rounded, at least one");
  }
  void Check(const TSignalSettings&) const override {
    if (!(ms_ >= 0 && ms_ <= kMaxGapMs)) throw std::invalid_argument("the gap must be 0 to 10000 ms");
  }

  void Send(TSending& sending) const override {
    if (!letters_) {
      const std::uint64_t gap = TimeUnits(ms_, sending.keying.sampleRate);
      ChangeStops(sending, [&](std::size_t, std::uint64_t length) { return length + gap; });
      return;
    }
    if (ms_ == 0) return;
    const std::size_t size = CharacterHalfBits(sending.keying);
    const std::size_t count = LettersInGap(ms_, sending.keying);
    const std::vector<std::uint8_t> letters = HalfBitLevels(std::vector<std::uint8_t>(count, kCodeLetters), sending.keying.stopHalfBits);
    // The inserted characters last as the keying says, the sent ones as they did.
    const bool timed = !sending.halfBitEnds.empty();
    const std::vector<std::uint64_t> lengths = timed ? HalfBitLengths(sending) : std::vector<std::uint64_t>{};
    TSending filler;
    filler.halfBitLevels = letters;
    filler.keying = sending.keying;
    const std::vector<std::uint64_t> fillerLengths = timed ? HalfBitLengths(filler) : std::vector<std::uint64_t>{};
    std::vector<std::uint8_t> levels;
    std::vector<std::uint64_t> newLengths;
    for (std::size_t first = 0; first < sending.halfBitLevels.size(); first += size) {
      const auto from = static_cast<std::ptrdiff_t>(first), to = static_cast<std::ptrdiff_t>(first + size);
      levels.insert(levels.end(), sending.halfBitLevels.begin() + from, sending.halfBitLevels.begin() + to);
      levels.insert(levels.end(), letters.begin(), letters.end());
      if (!timed) continue;
      newLengths.insert(newLengths.end(), lengths.begin() + from, lengths.begin() + to);
      newLengths.insert(newLengths.end(), fillerLengths.begin(), fillerLengths.end());
    }
    sending.halfBitLevels = std::move(levels);
    if (timed) SetHalfBitLengths(sending, newLengths);
  }

 private:
  double ms_;
  bool letters_;
};

std::shared_ptr<const TImpairment> MakeMark(const std::vector<double>& p) { return std::make_shared<TCharacterGap>(p.at(0), false); }
std::shared_ptr<const TImpairment> MakeLetters(const std::vector<double>& p) { return std::make_shared<TCharacterGap>(p.at(0), true); }

std::shared_ptr<const TImpairment> ReadMark(const TFieldReader& fields) {
  return std::make_shared<TCharacterGap>(fields.Number("gap_ms").value_or(0), false);
}
std::shared_ptr<const TImpairment> ReadLetters(const TFieldReader& fields) {
  return std::make_shared<TCharacterGap>(fields.Number("gap_ms").value_or(0), true);
}

}  // namespace

TImpairmentKind GapKind() {
  TImpairmentKind kind;
  kind.model = "gap";
  kind.help = "gap:GAP_MS: that much mark after each character (a typist's pace)";
  kind.form = "gap";
  kind.parameters = {{"GAP_MS", "ms", "pause of mark after each character"}};
  kind.make = MakeMark;
  kind.read = ReadMark;
  return kind;
}

TImpairmentKind GapLettersKind() {
  TImpairmentKind kind;
  kind.model = "gap-ltrs";
  kind.help = "gap-ltrs:GAP_MS: the pause after each character filled with LTRS characters";
  kind.form = "gap-ltrs";
  kind.parameters = {{"GAP_MS", "ms", "pause after each character, keyed as LTRS"}};
  kind.make = MakeLetters;
  kind.read = ReadLetters;
  return kind;
}

}  // namespace varnock::sweep
