#pragma once
// Reading and writing the files of a sweep folder, and the error that a folder which cannot
// be used raises.

#include <filesystem>
#include <stdexcept>
#include <string>

namespace varnock::sweep {

// A folder, manifest, text or record that cannot be read, written or used. what() is
// "PATH: problem", in one line.
class TFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// `bytes` as the file `path`: written beside it under the partial name first, then renamed
// over it, so the file is whole or as it was. Throws TFolderError("PATH: cannot write it:
// REASON"), REASON as the system gives it ("No space left on device").
void WriteWhole(const std::filesystem::path& path, const std::string& bytes);

// `bytes` as the file `path`, written in place: for a file that is itself a partial one.
// Throws TFolderError as WriteWhole does; a file begun is removed.
void WriteInPlace(const std::filesystem::path& path, const std::string& bytes);

// Removes `path` if it is there. Throws TFolderError("PATH: cannot remove it: REASON").
void RemoveFile(const std::filesystem::path& path);

}  // namespace varnock::sweep
