#pragma once
// Runs the built varnock-cli in a scratch folder and captures what it did.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::cli::test {

// Whether these tests run under AddressSanitizer, which reserves more address space than
// any memory limit a test sets (though the tool under test need not be built with it).
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
inline constexpr bool kAddressSanitizer = __has_feature(address_sanitizer);
#else
inline constexpr bool kAddressSanitizer = false;
#endif

struct CliResult {
  int status = -1;  // exit status; -1 when the process did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out;  // standard output
  std::string err;  // standard error
};

// Where the tool's standard output goes.
enum class Stdout {
  File,         // a file, read back into CliResult::out
  Full,         // /dev/full: every write fails with "No space left on device"
  Closed,       // no standard output at all
  ClosedPipe,   // a pipe whose reader has gone, with SIGPIPE ignored as a parent may leave it
};

// A scratch folder, removed with the object, in which the tool runs.
class Scratch {
 public:
  Scratch();
  ~Scratch();
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Writes `bytes` as they are to file `name` in the folder; returns its path.
  std::filesystem::path Write(const std::string& name, std::string_view bytes) const;
  const std::filesystem::path& path() const { return path_; }

  // Runs varnock-cli with `args` in this folder, `stdinBytes` on standard input.
  // The locale variables are cleared and LC_ALL=C set unless `env` gives others
  // (an empty value unsets a variable).
  CliResult Run(const std::vector<std::string>& args, std::string_view stdinBytes = {},
                const std::map<std::string, std::string>& env = {},
                Stdout stdoutTo = Stdout::File) const;
  // The same, with standard input read from a file of the folder.
  CliResult RunWithInputFile(const std::vector<std::string>& args, const std::string& inputFile) const;
  // The same, with `stdinBytes` on standard input through a pipe (which, unlike a file,
  // can be read only once).
  CliResult RunWithStdinPipe(const std::vector<std::string>& args, std::string_view stdinBytes) const;
  // The same, with files it writes limited to `bytes` (RLIMIT_FSIZE): past it the tool is
  // killed by SIGXFSZ, as an interrupted write would be, or with `ignoreSignal` its write
  // fails with EFBIG.
  CliResult RunWithFileSizeLimit(const std::vector<std::string>& args, long bytes,
                                 bool ignoreSignal) const;
  // The same, with the address space limited to `bytes` (RLIMIT_AS), so memory runs out.
  CliResult RunWithMemoryLimit(const std::vector<std::string>& args, long bytes) const;

 private:
  CliResult Spawn(const std::vector<std::string>& args, const std::string& inputFile,
                  const std::map<std::string, std::string>& env, Stdout stdoutTo,
                  long fileSizeLimit = -1, bool ignoreFileSizeSignal = false,
                  long memoryLimit = -1, const std::string* stdinPipe = nullptr) const;

  std::filesystem::path path_;
};

// The whole content of a file, as bytes.
std::string ReadFile(const std::filesystem::path& path);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace varnock::cli::test
