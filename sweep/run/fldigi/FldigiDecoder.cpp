#include "FldigiDecoder.h"

#include <optional>

#include "FldigiSettings.h"

#ifndef _WIN32
#include <cstdlib>
#include <filesystem>

#include "Child.h"
#include "FldigiSession.h"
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

class Decoder : public BuiltinDecoder {
 public:
  explicit Decoder(const TFldigiOptions& options) : options_(options) {}
  ~Decoder() override { session_.reset(); }  // before the folder goes

  TBuiltinResult Decode(const TBuiltinRecording& recording, const TDecodeLimits& limits) override {
    TBuiltinResult result;
    const auto resolved = ResolveSettings(options_, recording.signal);
    if (const auto* problem = std::get_if<std::string>(&resolved)) {
      result.failure = *problem;
      return result;
    }
    const TFldigiSettings& settings = std::get<TFldigiSettings>(resolved);
    // A worker that fails is started again and the recording tried once more.
    for (int attempt = 1; attempt <= 2; ++attempt) {
      try {
        if (session_ && session_->configuration() != FldigiDefXml(settings)) session_.reset();
        if (!session_) session_ = std::make_unique<FldigiSession>(folder_.path(), settings, limits);
        result.printout = session_->Decode(recording.audio, settings, limits, result.log);
        result.settings = SettingsJson(settings, session_->version());
        result.failure.clear();  // of a first attempt
        return result;
      } catch (const std::runtime_error& e) {  // SessionFailed, or an XML-RPC call at start
        session_.reset();
        result.log += std::string(e.what()) + (attempt == 1 ? "; starting fldigi again\n" : "\n");
        result.failure = e.what();
      } catch (const TStopped& stopped) {
        session_.reset();  // it may be half-way through the recording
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
  TempFolder folder_;
  std::unique_ptr<FldigiSession> session_;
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
