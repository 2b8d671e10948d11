// Peak memory of varnock-cli on long printouts: the plain count against the outputs that
// show where the errors are (--json writes every error's place). The --json run should
// peak at no more than twice the plain one. Each measurement runs the built program on
// generated texts (written once to a temporary folder) and reads its peak resident size.
//
// Run: varnock_bench --benchmark_filter=CliPeakMemory
// Sizes: 20 MB with about 2 % errors and 5 MB with about 20 % errors (minutes each).

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,?/-";

// Words of 2 to 8 characters, nine spaces to a line end, then a copy with `rate` of its
// characters garbled (half), dropped (a quarter) or followed by an extra one (a quarter).
void WritePair(const fs::path& sent, const fs::path& printed, std::size_t bytes, double rate) {
  std::mt19937_64 rng(bytes * 31 + static_cast<std::size_t>(rate * 1000));
  std::uniform_real_distribution<double> roll(0, 1);
  std::string text;
  text.reserve(bytes);
  while (text.size() < bytes) {
    const std::size_t word = 2 + rng() % 7;
    for (std::size_t k = 0; k < word; ++k) text += kAlphabet[rng() % kAlphabet.size()];
    text += rng() % 10 ? ' ' : '\n';
  }
  text.resize(bytes);
  std::string copy;
  copy.reserve(bytes + bytes / 10);
  for (const char c : text) {
    const double r = roll(rng);
    if (c == ' ' || c == '\n' || r >= rate) {
      copy += c;
    } else if (r < rate * 0.5) {
      copy += kAlphabet[rng() % kAlphabet.size()];
    } else if (r >= rate * 0.75) {
      copy += c;
      copy += kAlphabet[rng() % kAlphabet.size()];
    }
  }
  std::ofstream(sent, std::ios::binary) << text;
  std::ofstream(printed, std::ios::binary) << copy;
}

struct TPair {
  fs::path sent, printed;
};

const TPair& Pair(std::size_t megabytes, int percent) {
  static std::map<std::pair<std::size_t, int>, TPair> pairs;
  const auto key = std::make_pair(megabytes, percent);
  if (auto it = pairs.find(key); it != pairs.end()) return it->second;
  const fs::path dir = fs::temp_directory_path() / "varnock-cli-memory-bench";
  fs::create_directories(dir);
  const std::string stem = std::to_string(megabytes) + "mb-" + std::to_string(percent);
  TPair pair{dir / (stem + "-sent.txt"), dir / (stem + "-printed.txt")};
  if (!fs::exists(pair.printed))
    WritePair(pair.sent, pair.printed, megabytes * 1000000, percent / 100.0);
  return pairs.emplace(key, pair).first->second;
}

// Peak resident size of one run of varnock-cli, in MiB; -1 when it failed.
double PeakMiB(const std::vector<std::string>& args) {
  std::vector<std::string> all = {VARNOCK_CLI_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void BM_CliPeakMemory(benchmark::State& state, std::size_t megabytes, int percent) {
  const TPair& pair = Pair(megabytes, percent);
  double plain = 0, json = 0;
  for (auto _ : state) {
    plain = PeakMiB({pair.sent.string(), pair.printed.string()});
    json = PeakMiB({"--json", pair.sent.string(), pair.printed.string()});
  }
  if (plain <= 0 || json <= 0) {
    state.SkipWithError("varnock-cli failed");
    return;
  }
  state.counters["plain_mib"] = plain;
  state.counters["json_mib"] = json;
  state.counters["json_vs_plain"] = json / plain;
}

const bool registered = [] {
  for (const auto& [mb, percent] : {std::pair<std::size_t, int>{20, 2}, {5, 20}})
    benchmark::RegisterBenchmark(
        ("CliPeakMemory/" + std::to_string(mb) + "MB/" + std::to_string(percent) + "pc").c_str(),
        BM_CliPeakMemory, mb, percent)
        ->Iterations(1)
        ->Unit(benchmark::kSecond)
        ->UseRealTime();
  return true;
}();

}  // namespace
