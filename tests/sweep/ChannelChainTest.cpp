// The channel as a chain: each impairment acts at its step of the generator, in the
// chain's order, on streams of its own; and the named channels are the chains they stand for.

#include <gtest/gtest.h>

#include <vector>

#include "signal/Recording.h"

namespace varnock::sweep {
namespace {

// Impairments that do one plain thing each, so that a recording through them can be
// foretold exactly from one without them.
class TStep : public TImpairment {
 public:
  enum class TKind { SwapTones, HalveReal, AddToNoise, Probe };
  TStep(TKind kind, std::vector<std::pair<std::uint8_t, std::uint64_t>>* probes = nullptr)
      : kind_(kind), probes_(probes) {}

  std::string_view Model() const override { return kind_ == TKind::Probe ? "probe" : "step"; }
  void Send(TSending& sending) const override {
    if (kind_ == TKind::SwapTones) std::swap(sending.markHz, sending.spaceHz);
  }
  std::unique_ptr<TImpairmentRun> Start(const TImpairmentStart& start) const override {
    if (kind_ == TKind::Probe) probes_->push_back({start.place, start.Stream("probe").Next()});
    return std::make_unique<TRun>(kind_);
  }

 private:
  class TRun : public TImpairmentRun {
   public:
    explicit TRun(TKind kind) : kind_(kind) {}
    void Real(double* samples, std::size_t count) override {
      if (kind_ == TKind::HalveReal)
        for (std::size_t i = 0; i < count; ++i) samples[i] *= 0.5;
    }
    void Noise(double* samples, std::size_t count) override {
      if (kind_ == TKind::AddToNoise)
        for (std::size_t i = 0; i < count; ++i) samples[i] += 0.25;
    }

   private:
    TKind kind_;
  };
  TKind kind_;
  std::vector<std::pair<std::uint8_t, std::uint64_t>>* probes_;
};

std::shared_ptr<const TImpairment> Step(TStep::TKind kind) { return std::make_shared<TStep>(kind); }

std::vector<double> Samples(const TSignalSettings& signal, const TChannel& channel, const TNoise& noise) {
  const std::vector<std::uint8_t> text{10, 21, 10, 21, 4, 1, 2};
  TRecordingGenerator generator(CodesOnAir(text, signal), signal, channel, noise, 3);
  std::vector<double> x(generator.SampleCount());
  EXPECT_EQ(generator.Generate(x.data(), x.size()), x.size());
  return x;
}

TChannel With(const char* name, std::vector<std::shared_ptr<const TImpairment>> before) {
  TChannel channel = *StandardChannel(name);
  before.insert(before.end(), channel.impairments.begin(), channel.impairments.end());
  channel.impairments = before;
  return channel;
}

// Each case's recording against the plain one, sample for sample: the steps act where
// they say whatever their place in the chain, and a step ahead of Watterson's paths leaves
// their fading as it was.
TEST(ChannelChain, EachImpairmentActsAtItsStep) {
  TSignalSettings signal;
  signal.idleSeconds = 0.5;
  TSignalSettings reversed = signal;
  reversed.reverse = true;
  const TNoise noisy{-3.0, 3000};
  struct Case {
    const char* name;
    TChannel channel;
    TNoise noise;
    std::vector<double> plain;  // the recording without the step
    double scale, add;          // what the step makes of each plain sample
  };
  const Case cases[] = {
      {"tones swapped before the modulator", With("awgn", {Step(TStep::TKind::SwapTones)}), {}, Samples(reversed, *StandardChannel("awgn"), {}), 1, 0},
      {"both paths sent on swapped tones", With("poor", {Step(TStep::TKind::SwapTones)}), {}, Samples(reversed, *StandardChannel("poor"), {}), 1, 0},
      {"real signal halved after the fading", With("poor", {Step(TStep::TKind::HalveReal)}), {}, Samples(signal, *StandardChannel("poor"), {}), 0.5, 0},
      {"noise of its own after the white noise", With("poor", {Step(TStep::TKind::AddToNoise)}), noisy, Samples(signal, *StandardChannel("poor"), noisy), 1, 0.25},
  };
  for (const Case& c : cases) {
    const std::vector<double> x = Samples(signal, c.channel, c.noise);
    ASSERT_EQ(x.size(), c.plain.size()) << c.name;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < x.size(); ++i) differ += x[i] != c.plain[i] * c.scale + c.add;
    EXPECT_EQ(differ, 0u) << c.name;
  }
}

// Two impairments of one kind draw from different streams: by their place among their
// kind, not in the whole chain, so one added ahead of another kind changes nothing of it.
TEST(ChannelChain, StreamsByKindAndPlace) {
  std::vector<std::pair<std::uint8_t, std::uint64_t>> probes;
  const auto probe = std::make_shared<TStep>(TStep::TKind::Probe, &probes);
  TChannel channel = With("poor", {probe, Step(TStep::TKind::HalveReal)});
  channel.impairments.push_back(probe);
  Samples(TSignalSettings{}, channel, {});
  ASSERT_EQ(probes.size(), 2u);
  for (std::uint8_t place = 0; place < 2; ++place) {
    EXPECT_EQ(probes[place].first, place);
    EXPECT_EQ(probes[place].second, StreamGenerator(3, StreamTag("probe", place)).Next());
  }
  EXPECT_NE(probes[0].second, probes[1].second);
}

TEST(ChannelChain, NamedChannelsAndWhatHoldsOnThem) {
  using TKind = TClosedForm::TKind;
  struct Case {
    const char* name;
    const char* model;
    int paths;
    TClosedForm form;
  };
  const Case cases[] = {
      {"awgn", "awgn", 1, {TKind::WhiteNoise}},
      {"good", "watterson", 2, {TKind::SlowRayleigh, 0.5, 0.1}},
      {"moderate", "watterson", 2, {TKind::SlowRayleigh, 1, 0.5}},
      {"poor", "watterson", 2, {TKind::SlowRayleigh, 2, 1}},
      {"flutter", "watterson", 2, {TKind::SlowRayleigh, 0.5, 10}},
      {"noise", "noise", 0, {TKind::None}},
  };
  for (const Case& c : cases) {
    const auto channel = StandardChannel(c.name);
    ASSERT_TRUE(channel) << c.name;
    EXPECT_EQ(channel->name, c.name);
    EXPECT_EQ(channel->Model(), c.model);
    EXPECT_EQ(channel->Paths(), c.paths) << c.name;
    EXPECT_EQ(channel->NoSignal(), c.paths == 0) << c.name;
    EXPECT_EQ(channel->ClosedForm(), c.form) << c.name;
  }
  EXPECT_FALSE(StandardChannel("custom:1:1"));
  // Two paths that fade, then nothing sent: no closed form, and no signal.
  const TChannel both = With("noise", StandardChannel("poor")->impairments);
  EXPECT_EQ(both.Model(), "chain");
  EXPECT_TRUE(both.NoSignal());
  EXPECT_EQ(both.ClosedForm(), TClosedForm{TKind::None});
  // A chain that a manifest names but this program does not know.
  const TChannel unknown{"rician", {}, false};
  EXPECT_FALSE(unknown.ClosedForm());
  EXPECT_FALSE(unknown.NoSignal());
  EXPECT_THROW(unknown.Check(TSignalSettings{}), std::invalid_argument);
}

}  // namespace
}  // namespace varnock::sweep
