#include "run/fldigi/FldigiWorker.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>

#include "platform/Process.h"
#include "run/fldigi/FldigiSession.h"

namespace varnock::sweep::run::fldigi {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kFolderPrefix = "varnock-fldigi-";

// Whether the process `pid` still runs (or may: one of another user's answers EPERM).
bool Runs(long pid) { return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM; }

// A folder of its own under the temporary folder, named with the runner's process id and
// removed with the object.
class TTempFolder {
 public:
  TTempFolder() {
    const fs::path temp = fs::temp_directory_path();
    RemoveAbandonedFolders(temp);
    std::string pattern = (temp / (std::string(kFolderPrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + temp.string());
    path_ = pattern;
  }
  ~TTempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TTempFolder(const TTempFolder&) = delete;
  TTempFolder& operator=(const TTempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The fldigi sessions of one worker, shared by all its fldigi decoders: decoders whose
// configuration files are the same (fldigi:afc=on and fldigi:afc=off, say) use one fldigi,
// since what differs between them is set for each recording. Owned by the worker's fldigi
// decoders and the worker's TWorkerShared, stopped when the worker ends.
class TWorkerSessions {
 public:
  // The session for this configuration, started when there is none.
  TFldigiSession& For(const TFldigiSettings& settings, const TDecodeLimits& limits) {
    std::unique_ptr<TFldigiSession>& session = sessions_[FldigiDefXml(settings)];
    if (!session) session = std::make_unique<TFldigiSession>(folder_.path() / std::to_string(next_++), settings, limits);
    return *session;
  }
  // Stops the session of this configuration: it is not to be trusted any more.
  void Drop(const TFldigiSettings& settings) { sessions_.erase(FldigiDefXml(settings)); }
  ~TWorkerSessions() { sessions_.clear(); }  // before the folder goes

 private:
  TTempFolder folder_;
  std::map<std::string, std::unique_ptr<TFldigiSession>> sessions_;
  int next_ = 0;
};

class TFldigiDecoder : public TDecoderInstance {
 public:
  TFldigiDecoder(const TFldigiOptions& options, std::shared_ptr<TWorkerSessions> worker)
      : options_(options), worker_(std::move(worker)) {}

  TDecodeOutput Decode(const TDecodeInput& recording, const TDecodeLimits& limits) override {
    TDecodeOutput result;
    const auto resolved = ResolveSettings(options_, recording.signal);
    if (const auto* problem = std::get_if<std::string>(&resolved)) {
      result.failure = *problem;
      return result;
    }
    const TFldigiSettings& settings = std::get<TFldigiSettings>(resolved);
    TWorkerSessions& worker = *worker_;
    // A worker whose fldigi fails starts it again and tries the recording once more.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      try {
        TFldigiSession& session = worker.For(settings, limits);
        result.printout = session.Decode(recording.audio, settings, limits, result.log);
        result.settings = SettingsJson(settings, session.version());
        result.failure.clear();  // of a first attempt
        return result;
      } catch (const std::runtime_error& e) {  // TSessionFailed, or an XML-RPC call at start
        worker.Drop(settings);
        result.log += std::string(e.what()) + (attempt == 1 ? "; starting fldigi again\n" : "\n");
        result.failure = e.what();
      } catch (const TStopped& stopped) {
        worker.Drop(settings);  // it may be half-way through the recording
        result.interrupted = !stopped.timedOut;
        result.timedOut = stopped.timedOut;
        result.failure = stopped.timedOut ? "fldigi was still at it" : "interrupted";
        return result;
      }
    }
    result.failure += " (twice)";
    return result;
  }

 private:
  TFldigiOptions options_;
  std::shared_ptr<TWorkerSessions> worker_;
};

}  // namespace

void RemoveAbandonedFolders(const fs::path& temp) {
  std::error_code ec;
  for (auto it = fs::directory_iterator(temp, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(kFolderPrefix)) continue;
    const std::string rest = name.substr(kFolderPrefix.size());
    char* end = nullptr;
    const long pid = std::strtol(rest.c_str(), &end, 10);
    if (end == rest.c_str() || *end != '-' || pid <= 0 || Runs(pid)) continue;
    std::error_code ignored;
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) fs::remove_all(it->path(), ignored);
  }
}

std::unique_ptr<TDecoderInstance> StartFldigiWorker(const TFldigiOptions& options, TWorkerShared& shared) {
  for (const auto& [program, package] : {std::pair{"fldigi", "fldigi"}, {"Xvfb", "xvfb"}, {"xdotool", "xdotool"}})
    if (!platform::FindProgram(program))
      throw TDecoderUnavailable(std::string(program) + " not found: apt install " + package);
  return std::make_unique<TFldigiDecoder>(
      options, shared.Get<TWorkerSessions>("fldigi", [] { return new TWorkerSessions(); }));
}

}  // namespace varnock::sweep::run::fldigi
