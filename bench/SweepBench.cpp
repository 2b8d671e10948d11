// The sweep's signal generator: an hour of 8 kHz audio through the "poor" Watterson
// channel with noise must take well under a second (at least 3600 times real time).

#include <benchmark/benchmark.h>

#include <vector>

#include "signal/Ita2Sender.h"
#include "signal/Recording.h"

namespace {

using namespace varnock::sweep;

// Text codes lasting `seconds` at the default 45.45 baud and 1.5 stop bits.
std::vector<std::uint8_t> CodesFor(double seconds) {
  const std::vector<std::uint8_t> line =
      SendText("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890\n", {});
  std::vector<std::uint8_t> codes;
  while (codes.size() * 0.165 < seconds) codes.insert(codes.end(), line.begin(), line.end());
  return codes;
}

void Generate(benchmark::State& state, const char* channelName, bool noise) {
  const TSignalSettings signal;
  const std::vector<std::uint8_t> codes = CodesOnAir(CodesFor(3600), signal);
  const TChannel channel = *StandardChannel(channelName);
  std::vector<double> block(1 << 15);
  std::uint64_t samples = 0;
  for (auto _ : state) {
    TRecordingGenerator generator(codes, signal, channel,
                                  {noise ? std::optional<double>(0.0) : std::nullopt, 3000}, 1);
    while (const std::size_t n = generator.Generate(block.data(), block.size())) {
      benchmark::DoNotOptimize(block.data());
      samples += n;
    }
  }
  const double audioSeconds = static_cast<double>(samples) / signal.keying.sampleRate;
  // Seconds of audio made per second of CPU: the real-time factor.
  state.counters["x_real_time"] =
      benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate);
  state.counters["audio_s"] = audioSeconds / static_cast<double>(state.iterations());
}

void BM_SweepHourPoorWithNoise(benchmark::State& state) { Generate(state, "poor", true); }
void BM_SweepHourFlutterWithNoise(benchmark::State& state) { Generate(state, "flutter", true); }
void BM_SweepHourAwgn(benchmark::State& state) { Generate(state, "awgn", true); }
void BM_SweepHourPoorClean(benchmark::State& state) { Generate(state, "poor", false); }

}  // namespace

BENCHMARK(BM_SweepHourPoorWithNoise)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SweepHourFlutterWithNoise)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SweepHourAwgn)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_SweepHourPoorClean)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
