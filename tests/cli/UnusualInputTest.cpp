// Inputs that are not plain files: an endless one (/dev/zero, a runaway decoder on a pipe)
// stops at the stated limit, and a pipe, FIFO or device given twice, which would read
// nothing the second time, is refused before anything is read.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "CliRunner.h"

namespace varnock::cli::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kText = "RYRY THE QUICK BROWN FOX\n";  // 20 characters counted

TEST(CliSpecialInputs, AnEndlessInputStopsAtTheLimitWithAOneLineMessage) {
  Scratch dir;
  dir.Write("expected.txt", kText);
  dir.Write("a.txt", kText);

  // A decoder that prints on and on into a pipe, with a limit of its own.
  const std::string flood(5000, 'R');
  const CliResult piped = dir.RunWithStdinPipe({"--max-input-size", "4K", "expected.txt", "-"}, flood);
  EXPECT_EQ(piped.status, 2);
  EXPECT_EQ(piped.err, "varnock-cli: <stdin>: larger than 4 KiB (--max-input-size raises the limit)\n");

  // Up to the limit it is read as ever.
  const CliResult within = dir.RunWithStdinPipe({"--max-input-size", "5000", "expected.txt", "-"}, flood);
  EXPECT_EQ(within.status, 0) << within.err;
  EXPECT_EQ(within.out, "Chars: 20     Errs: 17     CER: 0.8500     BER: 0.3157\n");

  // The default limit, on an input that never ends, well before memory runs out (1 GiB of
  // address space here; without a limit it would be taken and more): the other file is
  // still scored.
  if (kAddressSanitizer) GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit here";
  const CliResult zero = dir.RunWithMemoryLimit({"expected.txt", "/dev/zero", "a.txt"}, 1L << 30);
  EXPECT_EQ(zero.status, 2);
  EXPECT_EQ(zero.err, "varnock-cli: /dev/zero: larger than 256 MiB (--max-input-size raises the limit)\n");
  EXPECT_NE(zero.out.find("a.txt         20     0  0.0000  0.0000"), std::string::npos) << zero.out;
}

// Feeds a FIFO whenever a reader has it open, until stopped: as a decoder writing into a
// named pipe would, once for each reader.
class FifoWriter {
 public:
  FifoWriter(fs::path path, std::string text)
      : thread_([this, path = std::move(path), text = std::move(text)] {
          while (!stop_) {
            const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd < 0) {  // no reader yet
              std::this_thread::sleep_for(std::chrono::milliseconds(1));
              continue;
            }
            [[maybe_unused]] const ssize_t n = write(fd, text.data(), text.size());
            close(fd);
          }
        }) {}
  ~FifoWriter() {
    stop_ = true;
    thread_.join();
  }

 private:
  std::atomic<bool> stop_ = false;
  std::thread thread_;
};

TEST(CliSpecialInputs, AFileThatCanBeReadOnlyOnceIsRefusedWhenGivenTwice) {
  Scratch dir;
  dir.Write("expected.txt", kText);
  ASSERT_EQ(mkfifo((dir.path() / "decoder.fifo").c_str(), 0600), 0);
  fs::create_symlink("decoder.fifo", dir.path() / "link.fifo");
  const FifoWriter writer(dir.path() / "decoder.fifo", kText);

  const struct {
    const char* name;
    std::vector<std::string> args;
    const char* err;
  } refused[] = {
      {"DevStdinTwice", {"expected.txt", "/dev/stdin", "/dev/stdin"},
       "varnock-cli: '/dev/stdin' is given twice, which can be read only once (it is no regular file)\n"},
      {"DashAndDevStdin", {"expected.txt", "-", "/dev/stdin"},
       "varnock-cli: '<stdin>' and '/dev/stdin' are one file, which can be read only once (it is no regular file)\n"},
      {"ExpectedAndReceived", {"/dev/stdin", "-"},
       "varnock-cli: '/dev/stdin' and '<stdin>' are one file, which can be read only once (it is no regular file)\n"},
      {"FifoTwice", {"expected.txt", "decoder.fifo", "decoder.fifo"},
       "varnock-cli: 'decoder.fifo' is given twice, which can be read only once (it is no regular file)\n"},
      {"FifoAndALinkToIt", {"expected.txt", "decoder.fifo", "link.fifo"},
       "varnock-cli: 'decoder.fifo' and 'link.fifo' are one file, which can be read only once (it is no regular file)\n"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    const CliResult r = dir.RunWithStdinPipe(c.args, kText);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }

  // A regular file reads the same every time, however it is reached.
  const CliResult regular = dir.RunWithInputFile({"expected.txt", "/dev/stdin", "/dev/stdin", "expected.txt"},
                                                 "expected.txt");
  EXPECT_EQ(regular.status, 0) << regular.err;
  EXPECT_EQ(Lines(regular.out).size(), 6u) << regular.out;
  EXPECT_EQ(regular.out.find("1.0000"), std::string::npos) << regular.out;
}

}  // namespace
}  // namespace varnock::cli::test
