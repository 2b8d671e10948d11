// The ideal detector on a minute of 8 kHz audio with noise: pure DSP, so milliseconds
// (a minute's decode should stay far below a second even on a slow machine).

#include <benchmark/benchmark.h>

#include <vector>

#include "ideal/IdealDetector.h"
#include "signal/Teleprinter.h"
#include "signal/Ita2Sender.h"
#include "signal/Recording.h"

namespace {

using namespace varnock::sweep;

void BM_IdealDetectorMinute(benchmark::State& state) {
  const TSignalSettings signal;
  const std::vector<std::uint8_t> line = SendText("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n", {});
  std::vector<std::uint8_t> text;
  while (text.size() * 0.165 < 60) text.insert(text.end(), line.begin(), line.end());
  TRecordingGenerator generator(CodesOnAir(text, signal), signal, *StandardChannel("awgn"), {-8.0, 3000}, 1);
  std::vector<double> x(generator.SampleCount());
  generator.Generate(x.data(), x.size());
  const std::vector<float> samples(x.begin(), x.end());
  const ideal::TIdealSettings settings{signal.SentMarkHz(), signal.SentSpaceHz(), signal.keying};
  for (auto _ : state) {
    const std::vector<std::uint8_t> codes = ideal::DetectCodes(samples, settings);
    std::string printed = TeleprinterText(codes, false);
    benchmark::DoNotOptimize(printed.data());
  }
  const double audioSeconds = static_cast<double>(samples.size()) / signal.keying.sampleRate;
  state.counters["x_real_time"] = benchmark::Counter(audioSeconds, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["audio_s"] = audioSeconds;
}

}  // namespace

BENCHMARK(BM_IdealDetectorMinute)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
