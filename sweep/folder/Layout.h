#pragma once
// Where everything lives in a sweep folder DIR (docs/sweep-manifest.md):
//
//   DIR/manifest.json   the recordings and how they were made (folder/Manifest.h)
//   DIR/texts/NAME.txt  each text sent, byte for byte as it was read
//   DIR/audio/ID.wav    each recording (ID.flac with --format flac)
//   DIR/NAME/ID.*       each decoder's files for each recording (folder/Decodes.h)
//
// A path inside DIR is written as the manifest holds it: relative to DIR, in UTF-8, with
// '/' between folders. Such a path must stay inside DIR: a folder is something people send
// each other, and no manifest may make a step read or write anything else.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace varnock::sweep {

inline constexpr const char* kManifestName = "manifest.json";
inline constexpr const char* kTextsFolder = "texts";
inline constexpr const char* kAudioFolder = "audio";

std::filesystem::path ManifestPath(const std::filesystem::path& dir);

// "texts/NAME.txt" and "audio/ID.wav" (`extension` with its dot), as the manifest has them.
std::string TextPath(std::string_view name);
std::string AudioPath(std::string_view id, std::string_view extension);

// DIR joined with a path as the manifest holds it, or with a decoder's name.
std::filesystem::path InFolder(const std::filesystem::path& dir, std::string_view relative);

// Where a file is written before it is renamed into place, so that it is whole or absent.
std::filesystem::path PartialPath(const std::filesystem::path& path);

// Nothing when `relative`, as a manifest holds it, names a place inside `dir`; otherwise
// why not: it is absolute, climbs out with "..", or leads out through a link.
std::optional<std::string> PathProblem(const std::filesystem::path& dir, std::string_view relative);

// Nothing when `path` (`dir` joined with names) really lies inside `dir` once every link on
// the way is followed; otherwise why not: it leads out through a link, or through a link to
// nothing (which writing would follow to make its target, wherever that is). Every step
// asks this before it reads, writes or removes a file of the folder.
std::optional<std::string> LeavesFolder(const std::filesystem::path& dir, const std::filesystem::path& path);

// The first folder of a path as the manifest holds it ("audio" for "audio/x.wav"), which no
// decoder's folder may be.
std::string FirstFolder(std::string_view relative);

}  // namespace varnock::sweep
