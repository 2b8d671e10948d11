#include "SweepTestSupport.h"

#include <complex>
// After <complex>, liquid-dsp's complex type is std::complex<float>.
#include <liquid/liquid.h>
#include <sndfile.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace varnock::sweep::test {
namespace fs = std::filesystem;

namespace {

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

TRun RunShell(const std::string& commandLine) {
  TTempDir dir;
  const fs::path errPath = dir / "stderr";
  const std::string command = commandLine + " 2>" + Quote(errPath.string());
  TRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed");
  std::array<char, 4096> buffer;
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.err = ReadBytes(errPath);
  return run;
}

TRun RunSweep(const std::vector<std::string>& arguments) {
  std::string command = Quote(VARNOCK_SWEEP_PATH);
  for (const std::string& a : arguments) command += " " + Quote(a);
  return RunShell(command + " </dev/null");
}

TTempDir::TTempDir() {
  static std::mt19937_64 random{std::random_device{}()};
  for (;;) {
    path_ = fs::temp_directory_path() / ("varnock-sweep-test-" + std::to_string(random()));
    if (fs::create_directory(path_)) return;
  }
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TAudio ReadAudio(const fs::path& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) throw std::runtime_error(path.string() + ": " + sf_strerror(nullptr));
  TAudio audio;
  audio.sampleRate = info.samplerate;
  audio.channels = info.channels;
  audio.format = info.format;
  const auto frames = static_cast<std::size_t>(info.frames) * static_cast<std::size_t>(info.channels);
  audio.samples.resize(frames);
  sf_read_double(file, audio.samples.data(), info.frames);
  sf_seek(file, 0, SEEK_SET);
  if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_FLOAT) {
    audio.float32.resize(frames);
    sf_read_float(file, audio.float32.data(), info.frames);
  } else {
    audio.pcm16.resize(frames);
    sf_read_short(file, audio.pcm16.data(), info.frames);
  }
  sf_close(file);
  return audio;
}

std::vector<std::complex<float>> AnalyticSignal(const std::vector<double>& x) {
  constexpr unsigned kM = 20;  // 4m+1 taps, delay 2m
  firhilbf hilbert = firhilbf_create(kM, 60.0f);
  std::vector<std::complex<float>> y(x.size());
  std::complex<float> out;
  for (std::size_t i = 0; i < x.size() + 2 * kM; ++i) {
    firhilbf_r2c_execute(hilbert, i < x.size() ? static_cast<float>(x[i]) : 0.0f, &out);
    if (i >= 2 * kM) y[i - 2 * kM] = out;
  }
  firhilbf_destroy(hilbert);
  return y;
}

double PowerBelow(const std::vector<double>& x, double cutoffHz, int sampleRate) {
  constexpr unsigned kTaps = 401;
  std::vector<float> taps(kTaps);
  liquid_firdes_kaiser(kTaps, static_cast<float>(cutoffHz / sampleRate), 60.0f, 0.0f, taps.data());
  // Unit gain at DC, so the pass band's power is measured as it is.
  float sumTaps = 0;
  for (const float t : taps) sumTaps += t;
  for (float& t : taps) t /= sumTaps;
  firfilt_rrrf filter = firfilt_rrrf_create(taps.data(), kTaps);
  double sum = 0;
  std::size_t count = 0;
  float y = 0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    firfilt_rrrf_push(filter, static_cast<float>(x[i]));
    firfilt_rrrf_execute(filter, &y);
    if (i >= kTaps) {
      sum += static_cast<double>(y) * y;
      ++count;
    }
  }
  firfilt_rrrf_destroy(filter);
  return sum / static_cast<double>(count);
}

double StrongestTone(const std::vector<double>& x, int sampleRate) {
  constexpr unsigned kSize = 8192;
  std::vector<std::complex<float>> in(kSize), out(kSize);
  std::vector<double> power(kSize / 2, 0.0);
  fftplan plan = fft_create_plan(kSize, in.data(), out.data(), LIQUID_FFT_FORWARD, 0);
  for (std::size_t start = 0; start + kSize <= x.size(); start += kSize / 2) {
    for (unsigned i = 0; i < kSize; ++i)
      in[i] = static_cast<float>(x[start + i] * liquid_hann(i, kSize));
    fft_execute(plan);
    for (unsigned k = 0; k < kSize / 2; ++k) power[k] += std::norm(out[k]);
  }
  fft_destroy_plan(plan);
  unsigned peak = 1;
  for (unsigned k = 1; k + 1 < kSize / 2; ++k)
    if (power[k] > power[peak]) peak = k;
  // Parabola through the log powers around the peak.
  const double a = std::log(power[peak - 1]), b = std::log(power[peak]), c = std::log(power[peak + 1]);
  const double offset = 0.5 * (a - c) / (a - 2 * b + c);
  return (peak + offset) * sampleRate / kSize;
}

double MeanSquare(const std::vector<double>& x) {
  double sum = 0;
  for (const double v : x) sum += v * v;
  return sum / static_cast<double>(x.size());
}

}  // namespace varnock::sweep::test
