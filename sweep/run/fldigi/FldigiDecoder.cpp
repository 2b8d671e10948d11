#include "run/fldigi/FldigiDecoder.h"

#include <optional>

#include "run/fldigi/FldigiSettings.h"

#ifndef _WIN32
#include <cstdlib>
#include <filesystem>
#include <map>

#include "run/fldigi/Child.h"
#include "run/fldigi/FldigiSession.h"
#endif

namespace varnock::sweep::run::fldigi {
namespace {

#ifdef _WIN32

class Kind : public BuiltinDecoderKind {
 public:
  explicit Kind(TFldigiOptions) {}
  std::unique_ptr<BuiltinDecoder> Start() const override {
    throw BuiltinUnavailable("the fldigi decoder runs on Linux only (fldigi under Xvfb)");
  }
};

#else

namespace fs = std::filesystem;

// A folder of its own under the temporary folder, removed with the object.
class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (fs::temp_directory_path() / "varnock-fldigi-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + fs::temp_directory_path().string());
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// The fldigi sessions of one worker thread, shared by all its fldigi decoders: decoders
// whose configuration files are the same (fldigi:afc=on and fldigi:afc=off, say) use one
// fldigi, since what differs between them is set for each recording. Made in the thread on
// its first fldigi decode and stopped when the thread ends, as the run's workers do.
class WorkerSessions {
 public:
  // The session for this configuration, started when there is none.
  FldigiSession& For(const TFldigiSettings& settings, const TDecodeLimits& limits) {
    std::unique_ptr<FldigiSession>& session = sessions_[FldigiDefXml(settings)];
    if (!session) session = std::make_unique<FldigiSession>(folder_.path() / std::to_string(next_++), settings, limits);
    return *session;
  }
  // Stops the session of this configuration: it is not to be trusted any more.
  void Drop(const TFldigiSettings& settings) { sessions_.erase(FldigiDefXml(settings)); }
  ~WorkerSessions() { sessions_.clear(); }  // before the folder goes

 private:
  TempFolder folder_;
  std::map<std::string, std::unique_ptr<FldigiSession>> sessions_;
  int next_ = 0;
};

WorkerSessions& ThisWorker() {
  thread_local WorkerSessions sessions;
  return sessions;
}

class Decoder : public BuiltinDecoder {
 public:
  explicit Decoder(const TFldigiOptions& options) : options_(options) {}

  TBuiltinResult Decode(const TBuiltinRecording& recording, const TDecodeLimits& limits) override {
    TBuiltinResult result;
    const auto resolved = ResolveSettings(options_, recording.signal);
    if (const auto* problem = std::get_if<std::string>(&resolved)) {
      result.failure = *problem;
      return result;
    }
    const TFldigiSettings& settings = std::get<TFldigiSettings>(resolved);
    WorkerSessions& worker = ThisWorker();
    // A worker whose fldigi fails starts it again and tries the recording once more.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      try {
        FldigiSession& session = worker.For(settings, limits);
        result.printout = session.Decode(recording.audio, settings, limits, result.log);
        result.settings = SettingsJson(settings, session.version());
        result.failure.clear();  // of a first attempt
        return result;
      } catch (const std::runtime_error& e) {  // SessionFailed, or an XML-RPC call at start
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
};

class Kind : public BuiltinDecoderKind {
 public:
  explicit Kind(TFldigiOptions options) : options_(options) {}
  std::unique_ptr<BuiltinDecoder> Start() const override {
    for (const auto& [program, package] : {std::pair{"fldigi", "fldigi"}, {"Xvfb", "xvfb"}, {"xdotool", "xdotool"}})
      if (!FindProgram(program))
        throw BuiltinUnavailable(std::string(program) + " not found: apt install " + package);
    return std::make_unique<Decoder>(options_);
  }

 private:
  TFldigiOptions options_;
};

#endif

}  // namespace

std::shared_ptr<const BuiltinDecoderKind> MakeFldigiDecoder(const TBuiltinOptions& options) {
  return std::make_shared<const Kind>(ParseFldigiOptions(options));
}

}  // namespace varnock::sweep::run::fldigi
