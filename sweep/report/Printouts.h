#pragma once
// The printouts of a sweep folder, scored: which decoders left printouts in DIR, the
// texts that were sent, and every printout's figures against its recording's text.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "folder/Manifest.h"
#include "varnock/Rates.h"
#include "varnock/TextToBaudot.h"

namespace varnock::sweep::report {

// What became of one decoder on one recording.
enum class TPrintoutStatus {
  Decoded,     // a printout from `run`, with its record
  ByHand,      // a printout without a record of a successful decode: saved by hand
  Failed,      // no printout; the record says the decode failed
  TimedOut,    // no printout; the decode was stopped at the time limit
  Missing,     // neither a printout nor a record
  Unreadable,  // a printout that could not be read or scored
};

// The word a table shows: ok, by hand, failed, timed out, missing, unreadable.
const char* StatusName(TPrintoutStatus status);

struct TPrintout {
  std::size_t decoder = 0;    // index into the report's decoders
  std::size_t recording = 0;  // index into the manifest's recordings
  TPrintoutStatus status = TPrintoutStatus::Missing;
  std::string problem;        // why it failed or could not be read; empty otherwise

  // The figures, for a printout that was scored.
  std::size_t chars = 0;      // characters sent (codes)
  std::int32_t errors = 0;    // the count: missed or garbled sent characters
  TRates rates;
  std::size_t extra = 0;      // printed characters that stand for no sent one (free)
  std::size_t unknown = 0;    // printed characters without a Baudot code
  double chance = 0;          // sent characters its own codes would match by chance (ChanceMatches)
  std::optional<double> seconds;  // the decode's wall time, from its record
  bool byIdeal = false;           // its record names the built-in ideal detector

  bool Scored() const { return status == TPrintoutStatus::Decoded || status == TPrintoutStatus::ByHand; }
};

// The texts the recordings were sent with, by their path in the manifest, each encoded
// as the scorer encodes the expected text. Throws TFolderError ("DIR/texts/x.txt:
// problem") for a text that is missing, differs from its digest in the manifest, or has a
// character without a Baudot code (FILE:LINE:COL, in the scorer's words), and for a
// recording that names no text.
std::map<std::string, TText> ReadSentTexts(const std::filesystem::path& dir,
                                           const std::vector<TRecording>& recordings);

// The command that a decode record gives for the built-in ideal detector.
inline constexpr const char* kIdealCommand = "ideal";

// Every decoder's printout of every recording, decoder by decoder in the manifest's order.
// On a recording with no signal (the noise channel) nothing was sent: every character
// printed is extra, and there is no CER.
// Printouts are read as the scorer reads files (UTF-8, UTF-16 with its byte-order mark or
// Windows-1252) and characters without a code are kept: garbled where they stand for a
// sent character, extra otherwise. Runs on `jobs` threads (0: one per CPU), one printout
// per thread at a time, each comparison on its thread alone.
std::vector<TPrintout> ScorePrintouts(const std::filesystem::path& dir,
                                      const std::vector<TRecording>& recordings,
                                      const std::vector<std::string>& decoders,
                                      const std::map<std::string, TText>& texts, unsigned jobs);

}  // namespace varnock::sweep::report
