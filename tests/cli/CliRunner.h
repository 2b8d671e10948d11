#pragma once
// Runs the built varnock-cli in a scratch folder and captures what it did.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::cli::test {

struct CliResult {
  int status = -1;  // exit status; -1 when the process did not exit normally
  std::string out;  // standard output
  std::string err;  // standard error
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
                const std::map<std::string, std::string>& env = {}) const;

 private:
  std::filesystem::path path_;
};

// The whole content of a file, as bytes.
std::string ReadFile(const std::filesystem::path& path);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

}  // namespace varnock::cli::test
