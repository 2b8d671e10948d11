// A sender that pauses after each character: a typist's keyboard speed, as mark (the stop
// element lengthened), or as LTRS characters, the idle that many programs key between
// characters to keep a receiver in step. In figures shift the idle is FIGS: LTRS would turn
// the figures that follow into letters. A shift prints nothing, so the text scored is the same.

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "signal/OneNumberKind.h"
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

class TCharacterGap : public TImpairment {
 public:
  TCharacterGap(double ms, bool letters) : ms_(ms), letters_(letters) {}

  std::string_view Model() const override { return letters_ ? "gap-ltrs" : "gap"; }
  void Describe(TFieldWriter& out) const override {
    out.Number("gap_ms", ms_);
    if (letters_) out.Text("gap_is", "whole LTRS characters (FIGS in figures shift), as many as fill it rounded, at least one");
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
    // The idle in each shift.
    const std::vector<std::uint8_t> letters = HalfBitLevels(std::vector<std::uint8_t>(count, kCodeLetters), sending.keying.stopHalfBits);
    const std::vector<std::uint8_t> figures = HalfBitLevels(std::vector<std::uint8_t>(count, kCodeFigures), sending.keying.stopHalfBits);
    // The inserted characters last as the keying says, the sent ones as they did.
    const bool timed = !sending.halfBitEnds.empty();
    const std::vector<std::uint64_t> lengths = timed ? HalfBitLengths(sending) : std::vector<std::uint64_t>{};
    TSending filler;
    filler.halfBitLevels = letters;
    filler.keying = sending.keying;
    const std::vector<std::uint64_t> fillerLengths = timed ? HalfBitLengths(filler) : std::vector<std::uint64_t>{};
    std::vector<std::uint8_t> levels;
    std::vector<std::uint64_t> newLengths;
    bool inFigures = false;  // the sender starts in letters
    for (std::size_t first = 0; first < sending.halfBitLevels.size(); first += size) {
      const auto from = static_cast<std::ptrdiff_t>(first), to = static_cast<std::ptrdiff_t>(first + size);
      levels.insert(levels.end(), sending.halfBitLevels.begin() + from, sending.halfBitLevels.begin() + to);
      std::uint8_t code = 0;
      for (int bit = 0; bit < 5; ++bit) code = static_cast<std::uint8_t>(code | sending.halfBitLevels[first + 2 + 2 * static_cast<std::size_t>(bit)] << bit);
      if (code == kCodeLetters || code == kCodeFigures) inFigures = code == kCodeFigures;
      const std::vector<std::uint8_t>& idle = inFigures ? figures : letters;
      levels.insert(levels.end(), idle.begin(), idle.end());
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

struct TMarkGap final : TCharacterGap {
  static constexpr const char* kModel = "gap";
  static constexpr const char* kField = "gap_ms";
  explicit TMarkGap(double ms) : TCharacterGap(ms, false) {}
};
struct TLettersGap final : TCharacterGap {
  static constexpr const char* kModel = "gap-ltrs";
  static constexpr const char* kField = "gap_ms";
  explicit TLettersGap(double ms) : TCharacterGap(ms, true) {}
};

}  // namespace

TImpairmentKind GapKind() {
  return OneNumberKind<TMarkGap>("gap:GAP_MS: that much mark after each character (a typist's pace)",
                                 {"GAP_MS", "ms", "pause of mark after each character"});
}

TImpairmentKind GapLettersKind() {
  return OneNumberKind<TLettersGap>("gap-ltrs:GAP_MS: the pause after each character filled with LTRS characters",
                                    {"GAP_MS", "ms", "pause after each character, keyed as LTRS"});
}

}  // namespace varnock::sweep
