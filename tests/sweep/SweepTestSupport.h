#pragma once
// What the sweep's tests share: running the built binary, temporary folders, reading
// audio back. The measurements with liquid-dsp are in LiquidMeasures.h.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "signal/Channel.h"

namespace varnock::sweep::test {

struct TRun {
  int status = -1;
  std::string out;
  std::string err;
};
// Runs varnock-sweep with the arguments (each quoted for the shell).
TRun RunSweep(const std::vector<std::string>& arguments);
// The shell's command line for that, for a test to add redirections or limits to.
std::string SweepCommandLine(const std::vector<std::string>& arguments);
// Runs a shell command line, capturing standard output.
TRun RunShell(const std::string& commandLine);

// A fresh folder under the system's temporary folder, removed with the object.
class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

void WriteBytes(const std::filesystem::path& path, const std::string& bytes);
std::string ReadBytes(const std::filesystem::path& path);

struct TAudio {
  int sampleRate = 0;
  int channels = 0;
  int format = 0;  // libsndfile's SF_FORMAT_* bits
  std::vector<double> samples;     // as libsndfile reads them, +-1.0 full scale
  std::vector<std::int16_t> pcm16; // for 16-bit files, the stored values
  std::vector<float> float32;      // for float files, the stored values
};
TAudio ReadAudio(const std::filesystem::path& path);

double MeanSquare(const std::vector<double>& x);

// Watterson's channel of any delay and spread, made as make's custom channel is.
TChannel WattersonChannel(double delayMs, double spreadHz);

}  // namespace varnock::sweep::test
