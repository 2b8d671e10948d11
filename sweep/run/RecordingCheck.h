#pragma once
// Whether an audio file is the recording its manifest entry describes, before a decoder
// gets it: a WAV copied over another or cut short must not be decoded and scored as the
// recording the manifest names.

#include <filesystem>
#include <optional>
#include <string>

#include "folder/Manifest.h"

namespace varnock::sweep::run {

// Nothing when the file at `audio` holds what the manifest says of `recording`: its sample
// rate as stored ("audio"), its number of samples and the SHA-256 of its samples as stored
// (sha256Of); what the manifest leaves out is not checked. Otherwise what differs, in a few words ("8000 samples,
// the manifest's 16000"). Reads the whole file once.
std::optional<std::string> RecordingMismatch(const std::filesystem::path& audio, const TRecording& recording);

}  // namespace varnock::sweep::run
