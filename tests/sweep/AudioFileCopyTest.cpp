// A mono WAV copy of a recording, sample for sample, with silence after it (what fldigi
// plays), and the system's reason when it cannot be written.

#include <gtest/gtest.h>
#include <sndfile.h>
#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <tuple>
#include <vector>

#include "signal/AudioFile.h"
#include "SweepTestSupport.h"

namespace varnock::sweep {
namespace {

// `samples` stored as `format` at `path`.
void WriteAudio(const std::string& path, TAudioFormat format, const std::vector<double>& samples) {
  TSampleEncoder encoder(format);
  encoder.Encode(samples.data(), samples.size());
  TAudioFileWriter writer(path, format, 8000);
  writer.Write(encoder);
  writer.Close();
}

// A file's samples as 32-bit integers (16-bit ones shifted up) or floats, and its format.
struct TRead {
  int format = 0;
  std::vector<int> ints;
  std::vector<float> floats;
};
TRead ReadAudio(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) throw std::runtime_error(path + ": " + sf_strerror(nullptr));
  TRead read;
  read.format = info.format;
  read.ints.resize(static_cast<size_t>(info.frames));
  read.floats.resize(static_cast<size_t>(info.frames));
  sf_read_int(file, read.ints.data(), info.frames);
  sf_seek(file, 0, SEEK_SET);
  sf_read_float(file, read.floats.data(), info.frames);
  sf_close(file);
  return read;
}

TEST(AudioFileCopy, KeepsEverySampleAndAddsTheSilence) {
  // Full scale both ways, the smallest steps, and clipped values.
  const std::vector<double> samples = {0.0, 1.0, -1.0, 1 / 32767.0, -1 / 32767.0, 0.123456789, -0.5, 2.0, -2.0};
  const std::tuple<TAudioFormat, int> cases[] = {{TAudioFormat::Wav16, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                                 {TAudioFormat::Flac16, SF_FORMAT_WAV | SF_FORMAT_PCM_16},
                                                 {TAudioFormat::WavFloat, SF_FORMAT_WAV | SF_FORMAT_FLOAT}};
  for (const auto& [format, copied] : cases) {
    SCOPED_TRACE(std::string(FormatName(format)));
    test::TTempDir dir;
    const std::string source = (dir / ("in" + std::string(FileExtension(format)))).string();
    const std::string target = (dir / "copy.wav").string();
    WriteAudio(source, format, samples);
    WriteMonoWavCopy(source, target, 0.01);  // 80 samples at 8000 Hz
    const TRead in = ReadAudio(source), out = ReadAudio(target);
    EXPECT_EQ(out.format, copied);
    ASSERT_EQ(out.ints.size(), samples.size() + 80);
    for (size_t i = 0; i < out.ints.size(); ++i) {
      EXPECT_EQ(out.ints[i], i < samples.size() ? in.ints[i] : 0) << i;
      EXPECT_EQ(out.floats[i], i < samples.size() ? in.floats[i] : 0.0f) << i;
    }
  }
}

// A file size limit fails the write as a full disk does, with the system's reason.
TEST(AudioFileCopy, AFailedWriteSaysWhy) {
  test::TTempDir dir;
  const std::string source = (dir / "in.wav").string();
  const std::string target = (dir / "copy.wav").string();
  WriteAudio(source, TAudioFormat::Wav16, std::vector<double>(100000, 0.25));
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = 16384;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    WriteMonoWavCopy(source, target, 0.5);
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message.rfind(target + ": ", 0), 0u) << message;
  EXPECT_NE(message.find(std::strerror(EFBIG)), std::string::npos) << message;
}

}  // namespace
}  // namespace varnock::sweep
