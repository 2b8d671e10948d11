/*
 * Evens out how Windows and POSIX treat text, paths, files and terminals, so that callers can work
 * with UTF-8 strings and std::filesystem paths on both. On Windows, console output goes from the
 * buffer that TConsoleStream puts into a stream to a TTextWriter, which gathers whole characters
 * and writes them as UTF-16. For files and pipes a TTextWriter hands the bytes on unchanged
 * through WriteDescriptor. CreateTemporaryFile reports failure by -1 and errno, while ReadFile
 * throws with the path and the reason.
 */
#include "platform/Platform.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <stdexcept>
#include <streambuf>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <sys/stat.h>
#include <windows.h>
#include <shellapi.h>

#include <random>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace varnock::platform {
namespace {

#ifdef _WIN32

// Any descriptor other than 2 is taken for standard output.
HANDLE StandardHandle(int fd) { return GetStdHandle(fd == 2 ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  // GetConsoleMode succeeds only on a console, so its success is the answer and the mode is not
  // used.
  return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}
#endif

// How much of `utf8` ends on a whole character: a sequence cut off at the end (a flush in
// the middle of a character) waits for the rest.
[[maybe_unused]] std::size_t WholeCharacters(const std::string& utf8) {
  // Looks back for the last character's lead byte and compares the length it announces with the
  // bytes present. For "a" followed by E2 82, two of the euro sign's three bytes, n is 3: one back
  // is a continuation byte, two back is E2 with length 3, more than 2, so the result is 1 and two
  // bytes wait.
  const std::size_t n = utf8.size();
  for (std::size_t back = 1; back <= 3 && back <= n; ++back) {
    const auto byte = static_cast<unsigned char>(utf8[n - back]);
    if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    return length > back ? n - back : n;
  }
  // Reached for an empty string or when only continuation bytes were seen. Those either complete a
  // four-byte character or have no lead byte to wait with, so nothing is held back.
  return n;
}

}  // namespace

#ifdef _WIN32
std::string Utf8FromWide(std::wstring_view wide) {
  // The conversion call treats a length of zero as an error, so empty text is answered here.
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  // The first call only measures. As the length is passed explicitly, n counts no terminating null
  // and the string gets exactly n bytes.
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), n, nullptr, nullptr);
  return utf8;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), n);
  return wide;
}
#endif

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
  (void)argv;
  int count = 0;
  // Read again from the wide command line, because the plain argv is in the ANSI code page, which
  // cannot hold every name. If the parsing fails, `wide` is null and the loop adds nothing.
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> args;
  for (int i = 0; wide && i < count; ++i) args.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  if (static_cast<int>(args.size()) == argc) return args;
  // Should the two disagree, the C runtime's own reading stands.
#endif
  return std::vector<std::string>(argv, argv + argc);
}

void UseBinaryStandardStreams() {
#ifdef _WIN32
  // In text mode the C runtime would write each \n as \r\n, and on reading turn \r\n into \n and
  // stop at Ctrl-Z.
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
#endif
}

std::filesystem::path PathFromUtf8(std::string_view name) {
  // A char8_t string is UTF-8 to std::filesystem on every system; a plain one is not.
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  const std::u8string utf8 = path.u8string();
  return std::string(utf8.begin(), utf8.end());
}

std::FILE* OpenFile(const std::filesystem::path& path, const char* mode) {
#ifdef _WIN32
  const std::wstring wideMode(mode, mode + std::strlen(mode));
  return _wfopen(path.c_str(), wideMode.c_str());
#else
  return std::fopen(path.c_str(), mode);
#endif
}

std::string ReadFile(const std::filesystem::path& path) {
  const auto fail = [&](int error) {
    return std::runtime_error(Utf8FromPath(path) + ": " + std::strerror(error));
  };
  // Cleared so that an old value is not reported as the reason for a failure here.
  errno = 0;
  std::FILE* file = OpenFile(path, "rb");
  if (!file) throw fail(errno);
  std::string bytes;
  char chunk[1 << 16];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, n);
  // fread returns 0 both at the end and on an error, and ferror tells them apart. The reason is
  // taken before fclose, which may change errno, and falls back to EIO so that a failure never
  // counts as 0.
  const int error = std::ferror(file) ? (errno ? errno : EIO) : 0;
  std::fclose(file);
  if (error) throw fail(error);
  return bytes;
}

int CreateTemporaryFile(const std::filesystem::path& folder, const std::string& stem,
                        std::filesystem::path& created) {
#ifdef _WIN32
  std::random_device random;
  // _O_EXCL makes opening fail when the name exists, so a descriptor returned here belongs to a
  // new file. A taken name leads to another try, any other error ends the search.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::filesystem::path candidate =
        folder / PathFromUtf8(stem + "." + std::to_string(random() % 1000000000u) + ".tmp");
    int fd = -1;
    const errno_t e = _wsopen_s(&fd, candidate.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                                _SH_DENYNO, _S_IREAD | _S_IWRITE);
    if (e == 0) {
      created = candidate;
      return fd;
    }
    if (e != EEXIST) {
      errno = e;
      return -1;
    }
  }
  errno = EEXIST;
  return -1;
#else
  std::string pattern = (folder / (stem + ".XXXXXX")).string();
  // mkstemp writes the name it chose over the X's in `pattern`, which is why `created` is set only
  // afterwards.
  const int fd = mkstemp(pattern.data());
  if (fd >= 0) {
    created = pattern;
    // The mode a new file would get, not mkstemp's owner-only one.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives the
    // file mode 0644.
    umask(mask);
    fchmod(fd, 0666 & ~mask);
  }
  return fd;
#endif
}

// May write less than asked, so a caller with more to send has to go on from the returned count.
long WriteDescriptor(int fd, const char* data, std::size_t size) {
#ifdef _WIN32
  // The cap of 1 GiB keeps the size within the 32-bit count and result that Windows uses here.
  return _write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, 1u << 30)));
#else
  return static_cast<long>(::write(fd, data, size));
#endif
}

int CloseDescriptor(int fd) {
#ifdef _WIN32
  return _close(fd);
#else
  return ::close(fd);
#endif
}

std::string LowerAscii(std::string_view text) {
  std::string lower(text);
  // Done by hand because tolower depends on the locale; bytes of multi-byte UTF-8 characters stay
  // as they are.
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

std::optional<std::string> FlushProblem(std::ostream& stream) {
  if (stream) {
    // Lets a failed flush report its own reason, or EIO where it leaves none.
    errno = 0;
    stream.flush();
  }
  if (stream) return std::nullopt;
  return std::strerror(errno != 0 ? errno : EIO);
}

bool IsTerminal(int fd) {
#ifdef _WIN32
  // A console, not a file, a pipe or NUL (which _isatty takes for a terminal). Colours
  // need it to read escape sequences, which consoles do from Windows 10 on when asked.
  const HANDLE handle = StandardHandle(fd);
  DWORD mode = 0;
  if (!GetConsoleMode(handle, &mode)) return false;
  // A console that refuses escape sequences counts as no terminal. Where they had to be switched
  // on, they stay on.
  return (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 ||
         SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0;
#else
  return isatty(fd) != 0;
#endif
}

std::string DecimalSeparator() {
#ifdef _WIN32
  // The regional settings, as other Windows programs show numbers. setlocale(LC_NUMERIC,
  // "") would give the separator in the ANSI code page and fails for many locales.
  wchar_t separator[8];  // at most three characters and the terminating null
  const int n = GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8);
  // n includes the terminating null: 0 is a failed call and 1 an empty separator, otherwise n - 1
  // characters are text.
  if (n <= 1) return ".";
  return Utf8FromWide(std::wstring_view(separator, static_cast<std::size_t>(n - 1)));
#else
  const char* current = std::setlocale(LC_NUMERIC, nullptr);
  // Copied, because a later setlocale call may overwrite the string; the copy restores the
  // process-wide setting at the end.
  const std::string previous = current ? current : "C";
  std::string separator = ".";
  if (std::setlocale(LC_NUMERIC, "")) {
    const std::lconv* conv = std::localeconv();
    if (conv && conv->decimal_point && *conv->decimal_point) separator = conv->decimal_point;
  }
  std::setlocale(LC_NUMERIC, previous.c_str());
  return separator;
#endif
}

TTextWriter::TTextWriter(int fd) : fd_(fd) {
#ifdef _WIN32
  if (const HANDLE handle = StandardHandle(fd); IsConsole(handle)) console_ = handle;
#endif
}

TTextWriter::~TTextWriter() {
  // Null data marks the end: a character still incomplete is sent as it is instead of waiting for
  // more.
  if (!pending_.empty()) Write(nullptr, 0);
}

long TTextWriter::Write(const char* data, std::size_t size) {
#ifdef _WIN32
  if (console_) {
    pending_.append(data, size);
    const std::size_t whole = data ? WholeCharacters(pending_) : pending_.size();
    const std::wstring wide = WideFromUtf8(std::string_view(pending_).substr(0, whole));
    pending_.erase(0, whole);
    for (std::size_t done = 0; done < wide.size();) {
      DWORD written = 0;
      const auto n = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 1u << 12));
      // Writing nothing counts as an error too, or this loop would never end.
      if (!WriteConsoleW(console_, wide.data() + done, n, &written, nullptr) || written == 0) {
        errno = EIO;
        return -1;
      }
      done += written;
    }
    // Bytes held back in pending_ count as written, since a caller seeing a smaller number would
    // send them again.
    return static_cast<long>(size);
  }
#endif
  if (!data) return 0;
  return WriteDescriptor(fd_, data, size);
}

// Sets up no buffer area, so single characters arrive in overflow and strings in xsputn, and both
// go straight to writer_. The bytes pending there let a character sent byte by byte still come out
// whole.
class TConsoleStream::TBuffer : public std::streambuf {
 public:
  explicit TBuffer(int fd) : writer_(fd) {}

 protected:
  int_type overflow(int_type ch) override {
    // Called with eof there is no character to write, and any value other than eof reports
    // success.
    if (traits_type::eq_int_type(ch, traits_type::eof())) return traits_type::not_eof(ch);
    const char c = traits_type::to_char_type(ch);
    return writer_.Write(&c, 1) == 1 ? ch : traits_type::eof();
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n) {
      const long w = writer_.Write(s + done, static_cast<std::size_t>(n - done));
      if (w <= 0) {
        // A signal came before anything was written, so the same piece is tried again. Other
        // failures end the loop, and the short count tells the stream.
        if (w < 0 && errno == EINTR) continue;
        break;
      }
      done += w;
    }
    return done;
  }

 private:
  TTextWriter writer_;
};

TConsoleStream::TConsoleStream(std::ostream& stream, int fd) : stream_(stream) {
#ifdef _WIN32
  if (!IsConsole(StandardHandle(fd))) return;  // files and pipes keep their own buffer
  // Sends what the old buffer still holds, so that it appears before anything written through the
  // new one.
  stream_.flush();
  buffer_ = std::make_unique<TBuffer>(fd);
  previous_ = stream_.rdbuf(buffer_.get());
#else
  (void)fd;
#endif
}

TConsoleStream::~TConsoleStream() {
  if (!buffer_) return;
  stream_.flush();
  // The stream must outlive this object, and gets its old buffer back before buffer_ is destroyed,
  // or it would keep a dangling pointer.
  stream_.rdbuf(previous_);
}

}  // namespace varnock::platform
