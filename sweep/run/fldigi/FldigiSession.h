#pragma once
// One fldigi at work: its own X display (Xvfb), its own folder for configuration and home,
// its own XML-RPC port. It decodes one recording after another, each from the same receiver
// state. POSIX only.
//
// How a recording gets in: fldigi has no XML-RPC method or macro that plays a file into
// the receiver; its menu File > Audio > Playback does. So the session opens that menu with
// keys (the chooser it shows already names the file "playback" in fldigi's home folder,
// where the recording is copied with silence after it, WriteMonoWavCopy), answers "loop?" with
// No, and sees the playback start by fldigi opening that file (/proc). With AFC and
// squelch off it then turns on fldigi's high-speed mode (the <HS:on> macro), which
// processes the file as fast as the processor allows and prints the same; in that mode
// fldigi turns AFC off and feeds no waterfall, from which its squelch reads the signal
// level, so with either on the file plays in real time. What fldigi prints is read with
// rx.get_data from just before the playback starts until it has been quiet for a while
// after the file was closed.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/Process.h"
#include "run/Decoder.h"
#include "run/fldigi/FldigiSettings.h"

namespace varnock::sweep::run::fldigi {

// fldigi or its display failed (did not start, died, stopped answering, did not take the
// file): the session is no longer to be trusted. what() says what, in one line.
class TSessionFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The decode stopped for the run's sake: interrupted, or at its deadline.
struct TStopped {
  bool timedOut = false;
};

class TXdotool;
class TXmlRpcClient;

class TFldigiSession {
 public:
  // Starts Xvfb and fldigi in `folder` (made if missing), configured for `settings`.
  // Throws TSessionFailed, or TStopped when the limits come first.
  TFldigiSession(const std::filesystem::path& folder, const TFldigiSettings& settings, const TDecodeLimits& limits);
  // Stops fldigi, then its display.
  ~TFldigiSession();
  TFldigiSession(const TFldigiSession&) = delete;
  TFldigiSession& operator=(const TFldigiSession&) = delete;

  const std::string& version() const { return version_; }
  // The configuration it was started with: a recording whose settings need another
  // configuration needs another session.
  const std::string& configuration() const { return configuration_; }

  // What fldigi prints for the recording at `audio`. Appends what went on to `log`.
  // Throws TSessionFailed or TStopped.
  std::string Decode(const std::filesystem::path& audio, const TFldigiSettings& settings,
                     const TDecodeLimits& limits, std::string& log);

 private:
  void WaitUntilReady(const TDecodeLimits& limits);
  void ResetReceiver(const TFldigiSettings& settings);
  // Plays the copied recording. Returns once fldigi reads it, or what went wrong.
  std::string StartPlayback(const TDecodeLimits& limits, std::string& log);
  // The descriptor through which fldigi reads the playback file, or -1.
  int PlaybackDescriptor() const;
  void Check(const TDecodeLimits& limits) const;
  std::string Tail() const;  // the end of fldigi's own output, for a failure's log

  std::filesystem::path folder_, home_, config_, playback_;
  std::string configuration_;
  std::string display_;
  std::string version_;
  std::string mainWindow_;
  std::unique_ptr<platform::TProcess> xvfb_, fldigi_;
  std::unique_ptr<TXmlRpcClient> rpc_;
  std::unique_ptr<TXdotool> x_;
};

}  // namespace varnock::sweep::run::fldigi
