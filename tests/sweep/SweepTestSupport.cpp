/*
 * Runs shell commands for the tests and hands back their exit status and both output streams, and
 * moves whole files in and out of memory. A sweep run first becomes one quoted command line, which
 * then goes through the same runner as a hand-written one. Standard output comes through a pipe,
 * standard error through a file in a temporary folder that lives only as long as the call.
 */
#include "SweepTestSupport.h"

#include <sndfile.h>
#include <sys/wait.h>

#include <array>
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
  // A single quote can't be escaped inside single quotes, so each one closes the string, adds \'
  // and reopens it: it's becomes 'it'\''s'.
  for (const char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

}  // namespace

TRun RunShell(const std::string& commandLine) {
  TTempDir dir;
  const fs::path errPath = dir / "stderr";
  // The redirection binds to the last command of the line only; in a pipeline, earlier stages keep
  // the test's own standard error.
  const std::string command = commandLine + " 2>" + Quote(errPath.string());
  TRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("popen failed");
  std::array<char, 4096> buffer;
  while (const std::size_t n = std::fread(buffer.data(), 1, buffer.size(), pipe)) run.out.append(buffer.data(), n);
  const int status = pclose(pipe);
  // -1 stands for a shell that did not exit normally, such as one ended by a signal.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  // Read only after pclose has waited for the shell, so the file is complete.
  run.err = ReadBytes(errPath);
  return run;
}

std::string SweepCommandLine(const std::vector<std::string>& arguments) {
  std::string command = Quote(VARNOCK_SWEEP_PATH);
  for (const std::string& a : arguments) {
    command += ' ';
    command += Quote(a);
  }
  return command + " </dev/null";
}

TRun RunSweep(const std::vector<std::string>& arguments) { return RunShell(SweepCommandLine(arguments)); }

TTempDir::TTempDir() {
  static std::mt19937_64 random{std::random_device{}()};
  for (;;) {
    path_ = fs::temp_directory_path() / ("varnock-sweep-test-" + std::to_string(random()));
    // False means the name is already taken, so another is drawn; other failures throw.
    if (fs::create_directory(path_)) return;
  }
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  fs::remove_all(path_, ignored);
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A file that can't be opened reads as an empty string.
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
  // The first read moved the position, so the stored values need a rewind.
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

double MeanSquare(const std::vector<double>& x) {
  double sum = 0;
  for (const double v : x) sum += v * v;
  return sum / static_cast<double>(x.size());
}

TChannel WattersonChannel(double delayMs, double spreadHz) {
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (kind.model == "watterson") return {"custom", {kind.make({delayMs, spreadHz})}};
  throw std::logic_error("no Watterson channel in the table of kinds");
}

}  // namespace varnock::sweep::test
