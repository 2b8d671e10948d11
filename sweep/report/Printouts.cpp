/*
 * Reads the texts that were sent and scores each decoder's printout of each recording against
 * them. ReadSentTexts comes first, and its map must hold the text of every recording with a signal
 * that ScorePrintouts is given. A fault in a sent text throws and ends the work, while a fault in
 * one printout is only noted in that printout's status. Scoring runs on several threads that share
 * nothing they write except a counter.
 */
#include "report/Printouts.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <thread>

#include "common/Sha256.h"
#include "folder/Decodes.h"
#include "folder/Files.h"
#include "folder/Inside.h"
#include "folder/Layout.h"
#include "platform/Platform.h"
#include "report/Statistics.h"
#include "varnock/Comparison.h"
#include "varnock/EncodedText.h"
#include "varnock/Text.h"

namespace varnock::sweep::report {
namespace {

namespace fs = std::filesystem;

void Score(const fs::path& dir, const std::string& decoder, const TRecording& recording, const TText& sent,
           TPrintout& p) {
  const TDecodePaths paths = DecodePaths(InFolder(dir, decoder), recording.id);
  if (const auto outside = DecodeLeavesFolder(dir, paths)) throw TFolderError(*outside);  // not scored: unreadable
  const TDecodeFound found = FindDecode(paths, recording);
  // Set before the state is looked at, so that it also explains a missing printout; a recorded
  // failure replaces it below.
  if (found.ofAnotherRecording) p.problem = "the decoder's files are of an earlier recording (`run` decodes it again)";
  if (found.state == TDecodeState::Failed) {
    p.status = found.record->timedOut ? TPrintoutStatus::TimedOut : TPrintoutStatus::Failed;
    p.problem = found.record->failure;
    p.seconds = found.record->seconds;
  }
  if (found.state != TDecodeState::Printed) return;  // else Missing
  // A record of a failure next to a printout is older than the printout saved by hand.
  if (found.record && found.record->ok()) {
    p.status = TPrintoutStatus::Decoded;
    p.seconds = found.record->seconds;
    // "ideal", or "ideal:" with no options after it.
    p.byIdeal = found.record->command.substr(0, found.record->command.find(':')) == kIdealCommand;
  } else {
    p.status = TPrintoutStatus::ByHand;
  }
  // Characters that cannot be encoded are kept rather than refused, unlike in the sent texts,
  // where they can fail the whole read.
  const TText received = EncodeText(DecodeText(platform::ReadFile(paths.printout), TTextEncoding::Detect),
                                    TUnknownCharacters::Keep);
  // The figures too, for what the count does not say: the extra characters.
  TCompareOptions options;
  // Without this, `c.figures` could be empty where it is dereferenced below.
  options.figures = true;
  options.threads = 1;  // printouts are scored side by side, one per thread
  const TComparison c = Compare(sent, received, options);
  p.chars = c.score.chars;
  p.errors = c.score.errors;
  p.rates = c.score.rates;
  p.extra = c.figures->extra;
  p.unknown = c.figures->unknown;
  p.chance = ChanceMatches(sent.codes, received.codes);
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

std::map<std::string, TText> ReadSentTexts(const fs::path& dir, const std::vector<TRecording>& recordings) {
  std::map<std::string, TText> texts;
  for (const TRecording& r : recordings) {
    // Applies to recordings without a signal too, although their text is not used in scoring.
    if (r.text.empty()) throw TFolderError("recording " + r.id + ": the manifest names no text");
    // Recordings usually share a text, so each one is read, checked and encoded once.
    if (texts.contains(r.text)) continue;
    const fs::path path = InFolder(dir, r.text);
    const std::string name = platform::Utf8FromPath(path);
    std::string bytes;
    // Read errors are rethrown as TFolderError, the type of the other failures here.
    try {
      bytes = platform::ReadFile(path);
    } catch (const std::runtime_error& e) {
      throw TFolderError(e.what());
    }
    // The hash is taken over the raw bytes, so it must come before DecodeText, which takes them
    // over. A manifest without a hash skips the check.
    if (!r.textSha256.empty() && Sha256Hex(bytes) != r.textSha256)
      throw TFolderError(name + ": not the text the recordings were made from (its SHA-256 differs "
                            "from the manifest's)");
    TEncodedText encoded = EncodeFileText(DecodeText(std::move(bytes), TTextEncoding::Detect));
    if (!encoded) throw TFolderError(encoded.failure->InFile(name));
    texts.emplace(r.text, std::move(encoded.text));
  }
  return texts;
}

std::vector<TPrintout> ScorePrintouts(const fs::path& dir, const std::vector<TRecording>& recordings,
                                      const std::vector<std::string>& decoders,
                                      const std::map<std::string, TText>& texts, unsigned jobs) {
  std::vector<TPrintout> printouts(decoders.size() * recordings.size());
  // The same layout PrintoutOf relies on: with 3 recordings, k = 7 is decoder 2, recording 1. With
  // no recordings the loop does not run, so nothing is divided by zero.
  for (std::size_t k = 0; k < printouts.size(); ++k) {
    printouts[k].decoder = k / recordings.size();
    printouts[k].recording = k % recordings.size();
  }
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands each index to one worker, so no two threads write the same
    // printout and the vector needs no lock.
    for (std::size_t k; (k = next++) < printouts.size();) {
      TPrintout& p = printouts[k];
      const TRecording& recording = recordings[p.recording];
      static const TText nothingSent;
      try {
        Score(dir, decoders[p.decoder], recording,
              recording.NoSignal() ? nothingSent : texts.at(recording.text), p);
      } catch (const std::exception& e) {  // unreadable, or too long for the count
        // Score may have set a status or times before it threw, so the entry is replaced whole.
        // Catching here also matters because an exception that left a thread's function would end
        // the program.
        TPrintout unreadable;
        unreadable.decoder = p.decoder;
        unreadable.recording = p.recording;
        unreadable.status = TPrintoutStatus::Unreadable;
        unreadable.problem = e.what();
        p = std::move(unreadable);
      }
    }
  };
  // hardware_concurrency may return 0 when the number is unknown.
  if (jobs == 0) jobs = std::max(1u, std::thread::hardware_concurrency());
  // Never more threads than printouts; with none at all, the plain call to `work` below returns at
  // once.
  const std::size_t workers = std::min<std::size_t>(jobs, printouts.size());
  if (workers <= 1) {
    work();
    return printouts;
  }
  std::vector<std::jthread> threads;
  for (std::size_t w = 0; w < workers; ++w) threads.emplace_back(work);
  // Joining must come before the return, which may move `printouts` away while workers are still
  // writing to it.
  threads.clear();  // joins
  return printouts;
}

}  // namespace varnock::sweep::report
