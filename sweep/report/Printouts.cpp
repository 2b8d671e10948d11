#include "Printouts.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <thread>

#include "run/DecodeRecord.h"
#include "run/RunErrors.h"
#include "run/SafeName.h"
#include "Platform.h"
#include "signal/Sha256.h"
#include "varnock/Comparison.h"
#include "varnock/EncodedText.h"
#include "varnock/Text.h"

namespace varnock::sweep::report {
namespace {

namespace fs = std::filesystem;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The folders the recordings and their texts live in (audio, texts), which `run` gives no
// decoder; compared without case, as there.
std::set<std::string> ManifestFolders(const std::vector<run::TRecording>& recordings) {
  std::set<std::string> folders;
  for (const run::TRecording& r : recordings)
    for (const std::string* file : {&r.file, &r.text})
      if (!file->empty()) folders.insert(Lower(platform::Utf8FromPath(*platform::PathFromUtf8(*file).begin())));
  return folders;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(platform::Utf8FromPath(path) + ": cannot read it");
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error(platform::Utf8FromPath(path) + ": read error");
  return bytes;
}

void Score(const fs::path& dir, const std::string& decoder, const run::TRecording& recording,
           const TText& sent, TPrintout& p) {
  const run::TDecodePaths paths = run::DecodePaths(dir / platform::PathFromUtf8(decoder), recording.id);
  const std::optional<run::TDecodeRecord> record = run::ReadDecodeRecord(paths.record);
  std::error_code ec;
  if (!fs::is_regular_file(paths.printout, ec)) {
    if (record && !record->ok()) {
      p.status = record->timedOut ? TPrintoutStatus::TimedOut : TPrintoutStatus::Failed;
      p.problem = record->failure;
      p.seconds = record->seconds;
    }
    return;  // else Missing
  }
  // A record of a failure next to a printout is older than the printout saved by hand.
  if (record && record->ok()) {
    p.status = TPrintoutStatus::Decoded;
    p.seconds = record->seconds;
    // "ideal", or "ideal:" with no options after it.
    p.byIdeal = record->command.substr(0, record->command.find(':')) == kIdealCommand;
  } else {
    p.status = TPrintoutStatus::ByHand;
  }
  const TText received = EncodeText(DecodeText(ReadBytes(paths.printout), TTextEncoding::Detect),
                                    TUnknownCharacters::Keep);
  // The figures too, for what the count does not say: the extra characters.
  TCompareOptions options;
  options.figures = true;
  options.threads = 1;  // printouts are scored side by side, one per thread
  const TComparison c = Compare(sent, received, options);
  p.chars = c.score.chars;
  p.errors = c.score.errors;
  p.rates = c.score.rates;
  p.extra = c.figures->extra;
  p.unknown = c.figures->unknown;
}

}  // namespace

const char* StatusName(TPrintoutStatus status) {
  switch (status) {
    case TPrintoutStatus::Decoded: return "ok";
    case TPrintoutStatus::ByHand: return "by hand";
    case TPrintoutStatus::Failed: return "failed";
    case TPrintoutStatus::TimedOut: return "timed out";
    case TPrintoutStatus::Missing: return "missing";
    case TPrintoutStatus::Unreadable: return "unreadable";
  }
  return "?";
}

std::vector<std::string> FindDecoders(const fs::path& dir, const std::vector<run::TRecording>& recordings) {
  const std::set<std::string> manifestFolders = ManifestFolders(recordings);
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_directory(typeError)) continue;
    const std::string name = platform::Utf8FromPath(it->path().filename());
    // Hidden folders and names `run` would refuse are no decoders of the sweep.
    if (manifestFolders.contains(Lower(name)) || run::NameProblem(name)) continue;
    for (const run::TRecording& r : recordings) {
      const run::TDecodePaths paths = run::DecodePaths(it->path(), r.id);
      if (fs::exists(paths.printout, typeError) || fs::exists(paths.record, typeError)) {
        names.insert(name);
        break;
      }
    }
  }
  if (ec) throw run::InputError(platform::Utf8FromPath(dir) + ": cannot list it: " + ec.message());
  return {names.begin(), names.end()};
}

std::map<std::string, TText> ReadSentTexts(const fs::path& dir, const std::vector<run::TRecording>& recordings) {
  std::map<std::string, TText> texts;
  for (const run::TRecording& r : recordings) {
    if (r.text.empty()) throw run::InputError("recording " + r.id + ": the manifest names no text");
    if (texts.contains(r.text)) continue;
    const fs::path path = dir / platform::PathFromUtf8(r.text);
    const std::string name = platform::Utf8FromPath(path);
    std::string bytes;
    try {
      bytes = ReadBytes(path);
    } catch (const std::runtime_error& e) {
      throw run::InputError(e.what());
    }
    if (!r.textSha256.empty() && Sha256Hex(bytes) != r.textSha256)
      throw run::InputError(name + ": not the text the recordings were made from (its SHA-256 differs "
                            "from the manifest's)");
    TEncodedText encoded = EncodeFileText(DecodeText(std::move(bytes), TTextEncoding::Detect));
    if (!encoded) throw run::InputError(encoded.failure->InFile(name));
    texts.emplace(r.text, std::move(encoded.text));
  }
  return texts;
}

std::vector<TPrintout> ScorePrintouts(const fs::path& dir, const std::vector<run::TRecording>& recordings,
                                      const std::vector<std::string>& decoders,
                                      const std::map<std::string, TText>& texts, unsigned jobs) {
  std::vector<TPrintout> printouts(decoders.size() * recordings.size());
  for (std::size_t k = 0; k < printouts.size(); ++k) {
    printouts[k].decoder = k / recordings.size();
    printouts[k].recording = k % recordings.size();
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t k; (k = next++) < printouts.size();) {
      TPrintout& p = printouts[k];
      const run::TRecording& recording = recordings[p.recording];
      static const TText nothingSent;
      try {
        Score(dir, decoders[p.decoder], recording,
              recording.NoSignal() ? nothingSent : texts.at(recording.text), p);
      } catch (const std::exception& e) {  // unreadable, or too long for the count
        TPrintout unreadable;
        unreadable.decoder = p.decoder;
        unreadable.recording = p.recording;
        unreadable.status = TPrintoutStatus::Unreadable;
        unreadable.problem = e.what();
        p = std::move(unreadable);
      }
    }
  };
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  const std::size_t workers = std::min<std::size_t>(jobs, printouts.size());
  if (workers <= 1) {
    work();
    return printouts;
  }
  std::vector<std::jthread> threads;
  for (std::size_t w = 0; w < workers; ++w) threads.emplace_back(work);
  threads.clear();  // joins
  return printouts;
}

}  // namespace varnock::sweep::report
