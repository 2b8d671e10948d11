#include "run/fldigi/FldigiSession.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "folder/Files.h"
#include "platform/Platform.h"
#include "run/Format.h"
#include "signal/AudioFile.h"
#include "run/fldigi/Xdotool.h"
#include "run/fldigi/XmlRpc.h"

namespace varnock::sweep::run::fldigi {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr auto kStartLimit = std::chrono::seconds(90);   // a busy machine, several starting at once
constexpr auto kCallLimit = milliseconds(10000);          // one XML-RPC call
// What a key brings (a window, the file opened) comes within this even on a machine
// loaded many times over; usually within a second.
constexpr auto kStepLimit = std::chrono::seconds(60);
// Except the menu's keys: a fldigi just started may not take them yet, even with its window
// up and its XML-RPC answering; they are sent again sooner.
constexpr auto kMenuLimit = std::chrono::seconds(10);
constexpr int kMenuAttempts = 5;
constexpr auto kPoll = milliseconds(50);
// What fldigi and Xvfb are given to end by themselves.
constexpr auto kStopGrace = milliseconds(2000);
// Silence after the recording in fldigi's copy. fldigi reads a played file in blocks and
// drops the last, partial one (with what its resampler still holds): up to some 70 ms, enough
// to lose the last character of a recording with no idle after the text. The silence is what
// fldigi reads after a file anyway, so the recording reaches the receiver whole.
constexpr double kPadding = 0.5;
// A file being read that does not move on for this long: fldigi hangs.
constexpr auto kStall = std::chrono::seconds(15);
// Playback is File > Audio > Playback: the fifth item of File, then the third of Audio.
const std::vector<std::string> kPlaybackKeys = {"alt+f", "Down", "Down", "Down", "Down", "Down",
                                                "Right", "Down", "Down", "Return"};
constexpr const char* kMainWindow = "^fldigi ver";
constexpr const char* kChooser = "Audio file";  // the file chooser's title

// Throws std::runtime_error (TFolderError, or the folder's error) when it cannot.
void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  WriteWhole(path, bytes);
}

// Whether it still runs, and if not how it ended.
bool Running(platform::TProcess& process) { return !process.Wait(milliseconds(0)); }
std::string End(platform::TProcess& process) {
  const auto end = process.Wait(milliseconds(0));
  return end ? platform::DescribeEnd(*end) : "still running";
}

double Since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// "pos" and read-only-ness of a descriptor, from /proc/PID/fdinfo/FD.
struct TFdInfo {
  long long pos = -1;
  bool readOnly = false;
};

TFdInfo FdInfo(pid_t pid, int fd) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/fdinfo/" + std::to_string(fd));
  TFdInfo info;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("pos:", 0) == 0) info.pos = std::atoll(line.c_str() + 4);
    if (line.rfind("flags:", 0) == 0) info.readOnly = (std::strtol(line.c_str() + 6, nullptr, 8) & O_ACCMODE) == O_RDONLY;
  }
  return info;
}

// Reads the display number Xvfb writes to the pipe once it accepts clients.
std::string ReadDisplay(int fd, platform::TProcess& xvfb, const TDecodeLimits& limits, Clock::time_point until) {
  std::string text;
  while (text.find('\n') == std::string::npos) {
    if (limits.interrupted()) throw TStopped{false};
    if (Clock::now() >= limits.deadline) throw TStopped{true};
    if (Clock::now() >= until) throw TSessionFailed("Xvfb gave no display in time");
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) {
      if (!Running(xvfb)) throw TSessionFailed("Xvfb ended at start (" + End(xvfb) + ")");
      continue;
    }
    char buffer[64];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw TSessionFailed("Xvfb ended at start (" + (Running(xvfb) ? std::string("no display") : End(xvfb)) + ")");
    text.append(buffer, static_cast<size_t>(n));
  }
  std::string display(":");  // (not ":" + ..., which g++ 12 warns about wrongly)
  display += text.substr(0, text.find('\n'));
  return display;
}

}  // namespace

TFldigiSession::TFldigiSession(const fs::path& folder, const TFldigiSettings& settings, const TDecodeLimits& limits)
    : folder_(folder), home_(folder / "home"), config_(folder / "config"), playback_(home_ / "playback"),
      configuration_(FldigiDefXml(settings)) {
  // A fresh configuration each time: nothing fldigi saved before can change this start.
  std::error_code ec;
  fs::remove_all(home_, ec);
  fs::remove_all(config_, ec);
  WriteFile(config_ / "fldigi_def.xml", configuration_);
  // Macro 0 turns on the high-speed mode, which fldigi turns off at the file's end.
  WriteFile(config_ / "macros" / "macros.mdf", "//fldigi macro definition file extended\n\n/$ 0 HS\n<HS:on>\n");
  // FLTK's own file chooser, the same on every machine, not GTK's where GTK is installed.
  WriteFile(home_ / ".fltk" / "fltk.org" / "fltk.prefs",
            "; FLTK preferences file format 1.0\n; vendor: fltk.org\n; application: fltk\n\n[.]\n\n"
            "[./options]\n\nFNFCUsesGTK:0\n");
  const auto until = std::min(limits.deadline, Clock::now() + kStartLimit);

  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw TSessionFailed(std::string("pipe: ") + std::strerror(errno));
  try {
    // -displayfd: Xvfb takes a free display number and says which.
    xvfb_ = std::make_unique<platform::TProcess>(
        platform::TProgram{{"Xvfb", "-displayfd", "3", "-screen", "0", "1024x768x24", "-nolisten", "tcp"},
                           folder_, {}, pipeFds[1]},
        platform::TProcessFiles{std::nullopt, folder_ / "xvfb.log", folder_ / "xvfb.log"});
  } catch (const std::exception& e) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    throw TSessionFailed(std::string("cannot start Xvfb: ") + e.what());
  }
  ::close(pipeFds[1]);
  try {
    display_ = ReadDisplay(pipeFds[0], *xvfb_, limits, until);
  } catch (...) {
    ::close(pipeFds[0]);
    throw;
  }
  ::close(pipeFds[0]);
  x_ = std::make_unique<TXdotool>(display_, folder_ / "xdotool.out");

  const std::uint16_t port = FreePort();
  rpc_ = std::make_unique<TXmlRpcClient>(port, kCallLimit);
  try {
    fldigi_ = std::make_unique<platform::TProcess>(
        platform::TProgram{{"fldigi", "--config-dir", config_.string() + "/", "--home-dir", home_.string() + "/",
                            "--xmlrpc-server-port", std::to_string(port)},
                           home_, {"DISPLAY=" + display_, "HOME=" + home_.string()}},
        platform::TProcessFiles{std::nullopt, folder_ / "fldigi.log", folder_ / "fldigi.log"});
  } catch (const std::exception& e) {
    throw TSessionFailed(std::string("cannot start fldigi: ") + e.what());
  }
  WaitUntilReady(limits);
}

TFldigiSession::~TFldigiSession() {
  if (fldigi_) fldigi_->Stop(kStopGrace);
  if (xvfb_) xvfb_->Stop(kStopGrace);  // SIGTERM first: Xvfb removes its lock and socket
}

void TFldigiSession::Check(const TDecodeLimits& limits) const {
  if (limits.interrupted()) throw TStopped{false};
  if (Clock::now() >= limits.deadline) throw TStopped{true};
  if (const auto end = fldigi_->Wait(milliseconds(0)))
    throw TSessionFailed("fldigi ended (" + platform::DescribeEnd(*end) + ")" + (end->signal == 0 ? Tail() : ""));
  if (!Running(*xvfb_)) throw TSessionFailed("Xvfb ended (" + End(*xvfb_) + ")");
}

std::string TFldigiSession::Tail() const {
  std::ifstream in(folder_ / "fldigi.log", std::ios::binary);
  std::string last, line;
  // Its probing of sound cards and JACK, at every start, says nothing here.
  const auto noise = [](const std::string& l) {
    for (const char* prefix : {"ALSA lib", "Jack", "jack", "Cannot connect"})
      if (l.rfind(prefix, 0) == 0) return true;
    return l.empty();
  };
  while (std::getline(in, line))
    if (!noise(line)) last = line;
  return last.empty() ? "" : ": " + last.substr(0, 160);
}

void TFldigiSession::WaitUntilReady(const TDecodeLimits& limits) {
  const auto until = std::min(limits.deadline, Clock::now() + kStartLimit);
  // The XML-RPC server opens late in fldigi's start; the answer must come from this fldigi
  // (another program could hold the port), so it names its configuration folder.
  const std::string expected = config_.string() + "/";
  const TXmlRpcClient quick(rpc_->port(), milliseconds(2000));
  for (;;) {
    Check(limits);
    if (Clock::now() >= until) throw TSessionFailed("fldigi did not answer on its XML-RPC port in time" + Tail());
    try {
      const std::string dir = AsText(quick.Call("fldigi.config_dir"));
      if (dir != expected) throw TSessionFailed("another program answers on port " + std::to_string(rpc_->port()));
      break;
    } catch (const TXmlRpcError&) {
      std::this_thread::sleep_for(milliseconds(200));
    }
  }
  version_ = AsText(rpc_->Call("fldigi.version"));
  for (;;) {
    Check(limits);
    if (Clock::now() >= until) throw TSessionFailed("fldigi's window did not appear");
    for (const TWindow& w : x_->Windows("^fldigi$"))
      if (w.name.rfind("fldigi ver", 0) == 0) mainWindow_ = w.id;
    if (!mainWindow_.empty()) return;
    std::this_thread::sleep_for(milliseconds(100));
  }
}

void TFldigiSession::ResetReceiver(const TFldigiSettings& s) {
  // Selecting the modem again restarts it: filters, AFC and bit timing start afresh.
  rpc_->Call("modem.set_by_name", {std::string("RTTY")});
  const auto until = Clock::now() + kStepLimit;
  while (AsText(rpc_->Call("main.get_trx_state")) != "RX") {
    if (Clock::now() >= until) throw TSessionFailed("fldigi's RTTY modem did not restart");
    std::this_thread::sleep_for(milliseconds(20));
  }
  rpc_->Call("modem.set_carrier", {s.carrierHz});
  // fldigi keeps its carrier inside its audio range, without a word: where it is is read back.
  const TXmlRpcValue carrier = rpc_->Call("modem.get_carrier");
  if (!std::holds_alternative<int>(carrier) || std::get<int>(carrier) != s.carrierHz)
    throw TSessionFailed("fldigi took the carrier " + std::to_string(s.carrierHz) + " Hz as " +
                        (std::holds_alternative<int>(carrier) ? std::to_string(std::get<int>(carrier)) + " Hz" : "no number"));
  rpc_->Call("main.set_reverse", {s.reverse});
  rpc_->Call("main.set_afc", {s.afc});
  rpc_->Call("main.set_squelch", {s.squelch});
  rpc_->Call("main.set_squelch_level", {s.squelchLevel});
  rpc_->Call("text.clear_rx");
}

int TFldigiSession::PlaybackDescriptor() const {
  const fs::path dir = "/proc/" + std::to_string(fldigi_->id()) + "/fd";
  std::error_code ec, link;  // descriptors come and go while the folder is read
  for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
    if (fs::read_symlink(it->path(), link) == playback_) return std::atoi(it->path().filename().c_str());
  return -1;
}

std::string TFldigiSession::StartPlayback(const TDecodeLimits& limits, std::string& log) {
  // Driven by what is on the display, not by time: each look acts on the state it finds,
  // so a window that comes late is taken as it comes. A dialog is answered once; the menu
  // is opened again when it brought nothing for a long while; any other step that brings
  // nothing gives up (and fldigi is started again).
  const auto start = Clock::now();
  auto acted = start;
  int menus = 0;
  std::set<std::string> answered;
  bool toldNo = false;  // after which the menu is never opened again: the file could play twice
  for (;;) {
    Check(limits);
    if (PlaybackDescriptor() >= 0) {
      if (menus > 1) log += "fldigi: the menu was opened " + std::to_string(menus) + " times\n";
      return {};
    }
    const bool waited = Clock::now() - acted > kStepLimit;
    std::string chooser, question;
    for (const TWindow& w : x_->Windows("^fldigi$")) {
      if (w.id == mainWindow_) continue;
      if (w.name == kChooser) chooser = w.id;
      else if (w.name.empty()) question = w.id;
    }
    if (!question.empty() && !answered.count(question)) {
      // What fldigi printed before this recording is dropped just before it starts.
      rpc_->Call("rx.get_data");
      // "Playback continuous loop?" has Yes in focus; Tab moves to No.
      if (x_->Focus(question) && x_->Keys({"Tab", "space"})) {
        answered.insert(question);
        toldNo = true;
      }
      acted = Clock::now();
    } else if (!chooser.empty() && !answered.count(chooser)) {
      // The chooser shows "playback" in fldigi's home folder, the copy of the recording.
      if (x_->Focus(chooser) && x_->Keys({"Return"})) answered.insert(chooser);
      acted = Clock::now();
    } else if (!question.empty()) {
      if (waited) return "the loop question stayed after No";
    } else if (!chooser.empty()) {
      if (waited) return "the file chooser stayed after Return";
    } else if (toldNo) {
      if (waited) return "fldigi did not open the file";
    } else if (menus == 0 || Clock::now() - acted > kMenuLimit) {
      if (menus == kMenuAttempts)
        return "File > Audio > Playback brought no file chooser, " + std::to_string(menus) + " times";
      if (menus > 0) x_->Keys({"Escape"});  // a menu left open
      if (x_->Focus(mainWindow_) && x_->Keys(kPlaybackKeys)) ++menus;
      acted = Clock::now();
    }
    std::this_thread::sleep_for(kPoll);
  }
}

std::string TFldigiSession::Decode(const fs::path& audio, const TFldigiSettings& settings, const TDecodeLimits& limits,
                                  std::string& log) {
  try {
    WriteMonoWavCopy(platform::Utf8FromPath(audio), platform::Utf8FromPath(playback_), kPadding);
  } catch (const std::exception& e) {
    throw TSessionFailed(std::string("cannot copy the recording for fldigi: ") + e.what());
  }

  try {
    Check(limits);
    ResetReceiver(settings);
    const auto asked = Clock::now();
    if (const std::string problem = StartPlayback(limits, log); !problem.empty())
      throw TSessionFailed("fldigi did not start playing the recording: " + problem);
    const int fd = PlaybackDescriptor();
    if (fd >= 0 && !FdInfo(fldigi_->id(), fd).readOnly)
      throw TSessionFailed("fldigi opened the recording for writing, not playing it");
    if (settings.fast) rpc_->Call("main.run_macro", {0});
    const auto started = Clock::now();
    log += "fldigi " + version_ + " on display " + display_ + ": playback started " + Seconds(Since(asked), 2) +
           " after it was asked for\n";

    // Read while the file is open, then until fldigi has been quiet a while after its end
    // (it reads silence then, in real time, which brings out the last characters).
    const double bit = 1 / settings.baud;
    const double settle = std::max(0.5, 24 * bit), quiet = std::max(0.3, 12 * bit);
    std::string printed;
    long long lastPos = -1;
    auto moved = Clock::now();
    std::optional<Clock::time_point> closed;
    auto lastChar = Clock::now();
    for (;;) {
      Check(limits);
      const std::string got = AsText(rpc_->Call("rx.get_data"));
      if (!got.empty()) {
        printed += got;
        lastChar = Clock::now();
      }
      if (!closed) {
        const int now = PlaybackDescriptor();
        if (now < 0) {
          closed = Clock::now();
          log += "fldigi: the recording was read in " + Seconds(Since(started), 2) + "\n";
        } else {
          const long long pos = FdInfo(fldigi_->id(), now).pos;
          if (pos < lastPos) throw TSessionFailed("fldigi plays the recording in a loop");
          if (pos != lastPos) moved = Clock::now();
          else if (Clock::now() - moved > kStall) throw TSessionFailed("fldigi stopped reading the recording");
          lastPos = pos;
        }
      } else if (Since(*closed) >= settle && Since(lastChar) >= quiet) {
        break;
      }
      std::this_thread::sleep_for(kPoll);
    }
    return printed;
  } catch (const TXmlRpcError& e) {
    // A fldigi that ends closes its connections a moment before it can be seen to end.
    for (int i = 0; i < 20 && Running(*fldigi_); ++i) std::this_thread::sleep_for(kPoll);
    Check(limits);
    throw TSessionFailed(std::string("fldigi did not answer: ") + e.what());
  }
}

}  // namespace varnock::sweep::run::fldigi
