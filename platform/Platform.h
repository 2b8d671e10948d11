#pragma once
// What differs between the systems the command-line programs run on, in one place: the
// command line and file names in UTF-8, standard streams that keep their bytes, text on a
// console, terminals, and the regional decimal separator. POSIX calls on Linux, the
// wide-character Windows API on Windows.

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace varnock::platform {

// Whether this is the Windows build: for what differs in kind rather than in calls, such as
// the shell that runs a command (see Process.h).
#ifdef _WIN32
inline constexpr bool kWindows = true;
#else
inline constexpr bool kWindows = false;
#endif

#ifdef _WIN32
// UTF-16 as Windows' W functions take and give it, from and to the UTF-8 used everywhere else.
std::string Utf8FromWide(std::wstring_view wide);
std::wstring WideFromUtf8(std::string_view utf8);
#endif

// The command line in UTF-8. On Windows main()'s argv holds it in the ANSI code page,
// which cannot spell most file names: the UTF-16 command line is read instead.
std::vector<std::string> Utf8Arguments(int argc, char** argv);

// Standard input, output and error read and written byte for byte: no CR added before each
// LF on Windows, nor taken away, nor input ended at 0x1A, so tables, marked texts and JSON
// are the same bytes on every system, and so is what a program reads from a pipe.
void UseBinaryStandardStreams();

// The path a UTF-8 name stands for, and back.
std::filesystem::path PathFromUtf8(std::string_view name);
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen for a path named in UTF-8 (or any path): nullptr with errno set on failure.
std::FILE* OpenFile(const std::filesystem::path& path, const char* mode);

// The whole of the file at `path`. Throws std::runtime_error("NAME: reason"), NAME in
// UTF-8 as Utf8FromPath gives it.
std::string ReadFile(const std::filesystem::path& path);

// Creates a new, empty file in `folder` whose name starts with `stem`, for writing only;
// returns its descriptor (or -1 with errno set) and sets `created`.
int CreateTemporaryFile(const std::filesystem::path& folder, const std::string& stem,
                        std::filesystem::path& created);

// write(2) and close(2) on a descriptor, as each system names them.
long WriteDescriptor(int fd, const char* data, std::size_t size);
int CloseDescriptor(int fd);

// Flushes `stream` (standard output, say): nothing when everything written to it has gone
// out, else the reason it has not, as the system gave it ("No space left on device").
std::optional<std::string> FlushProblem(std::ostream& stream);

// True when `fd` (1 or 2) is a terminal a person reads. On Windows a console, which is
// also asked to read colour escape sequences (a console that cannot gets plain text).
bool IsTerminal(int fd);

// `text` with the letters A-Z as a-z and every other byte as it is: how names are compared
// where case must not matter (option values; file names, which Windows and macOS compare
// without case).
std::string LowerAscii(std::string_view text);

// The decimal separator of the user's regional settings, in UTF-8: the locale named by
// LC_ALL, LC_NUMERIC or LANG on POSIX ("." when none is installed), the regional
// settings on Windows. Leaves the C library's locale as it was.
std::string DecimalSeparator();

// Writes UTF-8 text to standard output or error. On a Windows console it goes through
// WriteConsoleW, so that it shows as written whatever the console's code page; anywhere
// else the bytes go out unchanged.
class TTextWriter {
 public:
  explicit TTextWriter(int fd);
  ~TTextWriter();
  TTextWriter(const TTextWriter&) = delete;
  TTextWriter& operator=(const TTextWriter&) = delete;
  // Writes some or all of the bytes; returns how many, or -1 with errno set.
  long Write(const char* data, std::size_t size);

 private:
  int fd_;
  void* console_ = nullptr;  // the console's handle, when it is one (Windows)
  std::string pending_;      // a UTF-8 character cut by a write, waiting for its end
};

// While it lives, `stream` (std::cerr, say) writes through a TTextWriter on `fd`.
class TConsoleStream {
 public:
  TConsoleStream(std::ostream& stream, int fd);
  ~TConsoleStream();
  TConsoleStream(const TConsoleStream&) = delete;
  TConsoleStream& operator=(const TConsoleStream&) = delete;

 private:
  class TBuffer;
  std::ostream& stream_;
  std::unique_ptr<TBuffer> buffer_;
  std::streambuf* previous_ = nullptr;
};

}  // namespace varnock::platform
