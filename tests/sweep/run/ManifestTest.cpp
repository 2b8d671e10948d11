// Reading the make step's manifest: what it gives, and what it refuses with a message that
// says why.

#include <gtest/gtest.h>

#include "folder/Manifest.h"
#include "folder/Files.h"
#include "SweepFixture.h"

namespace varnock::sweep::run::test {
namespace {

// The ids come in the order b, a, c, so a reader that sorted them would fail here. Neither "snr"
// nor the top-level "seed" is a field the test expects back; they must pass without an error.
TEST(Manifest, ReadsTheRecordingsInOrderAndIgnoresOtherFields) {
  Scratch scratch;
  scratch.WriteManifest(R"({"format": "varnock-sweep-manifest", "version": 1, "seed": 7,
    "recordings": [
      {"id": "b", "file": "wav/b.wav", "text": "texts/b.txt", "snr": 3.5},
      {"id": "a", "file": "sub dir/a.wav", "text": "texts/a.txt"},
      {"id": "c", "file": "c.wav"}]})");
  const std::vector<TRecording> recordings = ReadManifest(scratch.sweep()).recordings;
  // The size is asserted, not just expected, because the indexing below would read past the end of
  // a shorter list.
  ASSERT_EQ(recordings.size(), 3u);
  EXPECT_EQ(recordings[0].id, "b");
  EXPECT_EQ(recordings[0].file, "wav/b.wav");
  EXPECT_EQ(recordings[0].text, "texts/b.txt");
  EXPECT_EQ(recordings[1].file, "sub dir/a.wav");
  // A recording without "text" is accepted and gives an empty string. That differs from writing
  // "text": "", which the EmptyText case below expects to be refused.
  EXPECT_EQ(recordings[2].text, "");
}

// The digest is not a field of the recording. It is found by matching the recording's "text"
// against the "file" of an entry in "texts": recording a names texts/fox.txt and so gets ab12,
// while b names texts/other.txt, which the list lacks, and gets an empty digest instead of an
// error.
TEST(Manifest, GivesWhatTheReportLabelsRecordingsBy) {
  Scratch scratch;
  scratch.WriteManifest(R"({"format": "varnock-sweep-manifest", "version": 1,
    "texts": [{"name": "fox", "file": "texts/fox.txt", "sha256": "ab12"}],
    "recordings": [
      {"id": "a", "file": "a.wav", "text": "texts/fox.txt", "snr_db": -12.5, "snr_bandwidth_hz": 3000,
       "channel": {"name": "poor", "model": "watterson"}, "seed": 3},
      {"id": "b", "file": "b.wav", "text": "texts/other.txt", "snr_db": null}]})");
  const std::vector<TRecording> recordings = ReadManifest(scratch.sweep()).recordings;
  ASSERT_EQ(recordings.size(), 2u);
  EXPECT_EQ(recordings[0].textSha256, "ab12");
  EXPECT_EQ(recordings[0].channel.name, "poor");
  EXPECT_EQ(recordings[0].snrDb, -12.5);
  EXPECT_EQ(recordings[0].snrBandwidthHz, 3000.0);
  EXPECT_EQ(recordings[0].seed, 3u);
  // Clean, and nothing said: no SNR, no channel, no seed, no digest.
  EXPECT_FALSE(recordings[1].snrDb);
  EXPECT_EQ(recordings[1].channel.name, "");
  EXPECT_FALSE(recordings[1].seed);
  EXPECT_EQ(recordings[1].textSha256, "");
}

// Writes a manifest with nearly every field set, reads it back and compares the two as text.
// Fields are then checked one by one as well, because a field that the writer left out would be
// missing from both texts and they would still agree.
TEST(Manifest, ReadsBackWhatItWrites) {
  Scratch scratch;
  TManifest written;
  written.generator = "varnock-sweep 0.1.0";
  // The digest is given only here. The recording's own textSha256 stays unset, so the value
  // checked after reading can only have come through this list.
  written.texts.push_back({"fox", "texts/fox.txt", "ab12", 40});
  TRecording r;
  r.id = "fox_poor_snr-12.5_seed2";
  r.file = "audio/fox_poor_snr-12.5_seed2.wav";
  r.text = "texts/fox.txt";
  r.channel = *StandardChannel("poor");
  r.snrDb = -12.5;
  r.snrBandwidthHz = 3000;
  r.seed = 2;
  TSignalDescription signal;
  // 100/3 has no finite decimal form (33.333...), so numerator and denominator must both survive
  // the trip as whole numbers.
  signal.baudNumerator = 100;
  signal.baudDenominator = 3;
  signal.stopBits = 2;
  signal.reverse = true;
  signal.offsetHz = 10;
  signal.sentMarkHz = 2305;
  signal.sentSpaceHz = 2135;
  signal.idleCharacters = 12;
  signal.sampleRate = 11025;
  r.signal = signal;
  r.audio = TAudioDescription{"flac", 11025, "pcm_s16le"};
  r.codesOnAir = 64;
  // The numbers agree with each other: 110250 samples at 11025 per second last 10 seconds.
  r.samples = 110250;
  r.durationSeconds = 10;
  r.clippedSamples = 0;
  r.sha256 = "cd34";
  r.sha256Of = "pcm_s16le";
  // The list holds copies, so the changes to the second element leave the first as it was. The
  // second needs an id of its own, since a manifest that uses an id twice is refused on reading.
  written.recordings = {r, r};
  written.recordings[1].id = "clean";
  // An unset SNR has to come back unset, not as 0, which would be a real signal-to-noise ratio.
  written.recordings[1].snrDb.reset();
  written.recordings[1].channel = *StandardChannel("awgn");
  WriteManifest(scratch.sweep(), written);

  const TManifest read = ReadManifest(scratch.sweep());
  EXPECT_EQ(ManifestText(read), ManifestText(written));
  ASSERT_EQ(read.recordings.size(), 2u);
  const TRecording& back = read.recordings[0];
  EXPECT_EQ(back.textSha256, "ab12");  // from the texts' list
  // The closed form is asked of the channel that was read, so it holds only if the impairments
  // came back with their parameters and not just the name "poor".
  EXPECT_EQ(back.channel.ClosedForm(), (TClosedForm{TClosedForm::TKind::SlowRayleigh, 2, 1}));
  // Stops the test if the signal is absent, because the lines below dereference the optional.
  ASSERT_TRUE(back.signal);
  EXPECT_EQ(back.signal->baudNumerator, 100u);
  EXPECT_EQ(back.signal->baudDenominator, 3u);
  EXPECT_EQ(back.signal->sentMarkHz, 2305);
  EXPECT_EQ(back.signal->sampleRate, 11025);
  EXPECT_FALSE(read.recordings[1].snrDb);
  EXPECT_EQ(read.recordings[1].channel.Model(), "awgn");
}

// Every channel make writes, and a chain of two, come back as the same chain: the same
// text when written again, the same model, paths and closed form. A model this program does
// not know comes back as a name only.
TEST(Manifest, ReadsBackEachChannelsChain) {
  // Collects the channels first and writes one recording for each, in the same order, so that
  // after reading, recording i can be compared with channels[i].
  Scratch scratch;
  std::vector<TChannel> channels;
  for (const char* name : {"awgn", "good", "moderate", "poor", "flutter", "noise"}) channels.push_back(*StandardChannel(name));
  // Adds one channel for each impairment kind that has a written form, and skips those whose form
  // is empty. The list of 1.5s is as long as the kind's own parameter list, so a newly added kind
  // is covered here without a change to the test, provided it accepts 1.5 for each parameter.
  for (const TImpairmentKind& kind : ImpairmentKinds())
    if (!kind.form.empty()) channels.push_back({kind.FormText(), {kind.make(std::vector<double>(kind.parameters.size(), 1.5))}});
  // A copy of "poor" with the impairment of "noise" added behind its own. It is pushed last, which
  // is why the checks after the loop look at recordings.back().
  TChannel chain = *StandardChannel("poor");
  chain.name = "poor-then-nothing";
  chain.impairments.push_back(StandardChannel("noise")->impairments.front());
  channels.push_back(chain);
  TManifest written;
  for (const TChannel& channel : channels) {
    TRecording r;
    // Ids must differ within a manifest, so each takes the number of recordings already in the
    // list: fox_0, fox_1 and so on.
    r.id = "fox_" + std::to_string(written.recordings.size());
    r.file = r.id + ".wav";
    r.text = "texts/fox.txt";
    r.channel = channel;
    written.recordings.push_back(r);
  }
  WriteManifest(scratch.sweep(), written);
  const TManifest read = ReadManifest(scratch.sweep());
  EXPECT_EQ(ManifestText(read), ManifestText(written));
  // Guards the loop below, which indexes both lists by the same i.
  ASSERT_EQ(read.recordings.size(), channels.size());
  for (std::size_t i = 0; i < channels.size(); ++i) {
    const TChannel& back = read.recordings[i].channel;
    EXPECT_EQ(back.name, channels[i].name);
    EXPECT_EQ(back.Model(), channels[i].Model()) << back.name;
    EXPECT_EQ(back.Paths(), channels[i].Paths()) << back.name;
    EXPECT_EQ(back.ClosedForm(), channels[i].ClosedForm()) << back.name;
    EXPECT_EQ(back.impairments.size(), channels[i].impairments.size()) << back.name;
  }
  EXPECT_EQ(read.recordings.back().channel.Model(), "chain");
  // One link without a signal is enough: the chain starts with the impairments of "poor", yet the
  // noise link at its end makes the whole channel one without a signal.
  EXPECT_TRUE(read.recordings.back().NoSignal());

  // Three ways to be unknown: a model with an unfamiliar name, a chain with such a model as a
  // link, and a channel with no model at all. None of them is an error, and the extra "k" does no
  // harm either. One unknown link makes the whole chain unknown.
  scratch.WriteManifest(R"({"format": "varnock-sweep-manifest", "version": 1, "recordings": [
      {"id": "a", "file": "a.wav", "channel": {"name": "r", "model": "rician", "k": 3}},
      {"id": "b", "file": "b.wav", "channel": {"name": "c", "model": "chain", "impairments": [{"model": "rician"}]}},
      {"id": "c", "file": "c.wav", "channel": {"name": "n"}}]})");
  // The loop may run over a member of the returned temporary: binding the range to that data
  // member keeps the whole manifest alive until the loop ends. It would not if recordings were
  // reached through a function returning a reference.
  for (const TRecording& r : ReadManifest(scratch.sweep()).recordings) {
    EXPECT_FALSE(r.channel.known) << r.id;
    EXPECT_FALSE(r.channel.ClosedForm()) << r.id;
    EXPECT_FALSE(r.NoSignal()) << r.id;
  }
}

struct BadCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and hold only
  // characters that GoogleTest allows there: letters, digits and underscores.
  const char* name;
  const char* json;
  const char* message;  // a piece of the message
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BadCase. Without it, a parameter would be printed as the raw bytes of the struct.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Some rows depend on which check comes first. BaudNotAFraction lacks "stop_bits" too, yet expects
// the complaint about the fraction, so the fraction must be read before it. FileClimbsOutOnTheWay
// steps into wav, back to the folder, then above it and down again; it is refused for the step
// above, wherever the path ends. Positions in the messages count from 1.
const BadCase kBadCases[] = {
    {"NotJson", "{\"format\": ", "not valid JSON"},
    {"OtherFormat", R"({"format": "something-else", "version": 1, "recordings": []})",
     "not a sweep manifest"},
    {"NoFormat", R"({"version": 1, "recordings": []})", "not a sweep manifest"},
    {"NotAnObject", R"([1, 2])", "not a sweep manifest"},
    {"NewerVersion", R"({"format": "varnock-sweep-manifest", "version": 2, "recordings": []})",
     "version 2 is newer than this program reads (1)"},
    {"VersionZero", R"({"format": "varnock-sweep-manifest", "version": 0, "recordings": []})",
     "\"version\" is not a version number"},
    {"VersionText", R"({"format": "varnock-sweep-manifest", "version": "1", "recordings": []})",
     "\"version\" is not a version number"},
    {"NoRecordings", R"({"format": "varnock-sweep-manifest", "version": 1})",
     "\"recordings\" is not a list"},
    {"NoId", R"({"format": "varnock-sweep-manifest", "version": 1,
                 "recordings": [{"file": "a.wav"}]})",
     "recording 1 has no \"id\""},
    {"NoFile", R"({"format": "varnock-sweep-manifest", "version": 1,
                   "recordings": [{"id": "a"}]})",
     "recording 1 has no \"file\""},
    {"IdClimbsOut", R"({"format": "varnock-sweep-manifest", "version": 1,
                        "recordings": [{"id": "../x", "file": "a.wav"}]})",
     "recording id '../x' starts with '.'"},
    {"IdWithSlash", R"({"format": "varnock-sweep-manifest", "version": 1,
                        "recordings": [{"id": "a/b", "file": "a.wav"}]})",
     "recording id 'a/b' holds '/'"},
    {"IdTwice", R"({"format": "varnock-sweep-manifest", "version": 1,
                    "recordings": [{"id": "a", "file": "a.wav"}, {"id": "a", "file": "b.wav"}]})",
     "recording id 'a' is used twice"},
    {"AbsoluteFile", R"({"format": "varnock-sweep-manifest", "version": 1,
                         "recordings": [{"id": "a", "file": "/etc/passwd"}]})",
     "recording 1: \"file\" is not relative to the folder: /etc/passwd"},
    {"FileClimbsOut", R"({"format": "varnock-sweep-manifest", "version": 1,
                          "recordings": [{"id": "a", "file": "../../../../../../etc/passwd"}]})",
     "recording 1: \"file\" climbs out of the folder with '..': ../../../../../../etc/passwd"},
    {"FileClimbsOutOnTheWay", R"({"format": "varnock-sweep-manifest", "version": 1,
                                  "recordings": [{"id": "a", "file": "wav/../../sweep/a.wav"}]})",
     "recording 1: \"file\" climbs out of the folder with '..'"},
    {"TextClimbsOut", R"({"format": "varnock-sweep-manifest", "version": 1,
                          "recordings": [{"id": "a", "file": "a.wav", "text": "../t.txt"}]})",
     "recording 1: \"text\" climbs out of the folder with '..': ../t.txt"},
    {"TextsListClimbsOut", R"({"format": "varnock-sweep-manifest", "version": 1,
                               "texts": [{"name": "t", "file": "../t.txt", "sha256": "ab"}],
                               "recordings": [{"id": "a", "file": "a.wav"}]})",
     "text 1: \"file\" climbs out of the folder with '..': ../t.txt"},
    {"SignalWithoutTones", R"({"format": "varnock-sweep-manifest", "version": 1,
                               "recordings": [{"id": "a", "file": "a.wav", "signal": {"baud_fraction": "50"}}]})",
     "recording 1: \"signal\" has no \"stop_bits\""},
    {"BaudNotAFraction", R"({"format": "varnock-sweep-manifest", "version": 1,
                             "recordings": [{"id": "a", "file": "a.wav", "signal": {"baud_fraction": "45.45"}}]})",
     "recording 1: \"signal\": \"baud_fraction\" is not a fraction such as 500/11: 45.45"},
    {"EmptyText", R"({"format": "varnock-sweep-manifest", "version": 1,
                      "recordings": [{"id": "a", "file": "a.wav", "text": ""}]})",
     "recording 1: \"text\" is not a file name"},
    {"SnrAsText", R"({"format": "varnock-sweep-manifest", "version": 1,
                      "recordings": [{"id": "a", "file": "a.wav", "snr_db": "-5"}]})",
     "recording 1: \"snr_db\" is not a number"},
    {"NegativeSeed", R"({"format": "varnock-sweep-manifest", "version": 1,
                         "recordings": [{"id": "a", "file": "a.wav", "seed": -1}]})",
     "recording 1: \"seed\" is not a whole number"},
    {"ChannelWithoutName", R"({"format": "varnock-sweep-manifest", "version": 1,
                               "recordings": [{"id": "a", "file": "a.wav", "channel": "awgn"}]})",
     "recording 1: \"channel\" has no name"},
    {"DelayAsText", R"({"format": "varnock-sweep-manifest", "version": 1, "recordings": [{"id": "a", "file": "a.wav",
                        "channel": {"name": "c", "model": "watterson", "delay_ms": "2"}}]})",
     "recording 1: \"channel\": \"delay_ms\" is not a number"},
    {"ChainWithoutList", R"({"format": "varnock-sweep-manifest", "version": 1, "recordings": [{"id": "a", "file": "a.wav",
                             "channel": {"name": "c", "model": "chain"}}]})",
     "recording 1: \"channel\": \"impairments\" is not a list"},
    {"ChainLinkWithoutModel", R"({"format": "varnock-sweep-manifest", "version": 1, "recordings": [{"id": "a", "file": "a.wav",
                                  "channel": {"name": "c", "model": "chain", "impairments": [{"delay_ms": 2}]}}]})",
     "recording 1: \"channel\": \"impairments\" 1 has no \"model\""},
};

class BadManifest : public testing::TestWithParam<BadCase> {};

// Catches the error itself instead of using EXPECT_THROW, because the text has to be examined. An
// exception of another type is not caught here, and GoogleTest reports it as a failure.
TEST_P(BadManifest, IsRefusedWithItsReason) {
  Scratch scratch;
  scratch.WriteManifest(GetParam().json);
  try {
    ReadManifest(scratch.sweep());
    // Reached only if the manifest was accepted; FAIL also returns from the test.
    FAIL() << "no error";
  } catch (const TFolderError& e) {
    const std::string message = e.what();
    // The message must name the file as well as the reason. Both are looked for as substrings, so
    // a row can give just the telling part of a longer message.
    EXPECT_NE(message.find("manifest.json: "), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  }
}

// The lambda names each test after its row, as in
// Manifest/BadManifest.IsRefusedWithItsReason/NotJson, so a single row can be picked with a
// filter.
INSTANTIATE_TEST_SUITE_P(Manifest, BadManifest, testing::ValuesIn(kBadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Manifest, SaysWhenThereIsNoneOrNoFolder) {
  Scratch scratch;
  // The inner handler checks the text and the outer macro checks the type, so one call is tested
  // for both.
  EXPECT_THROW(
      {
        try {
          ReadManifest(scratch.sweep());
        } catch (const TFolderError& e) {
          EXPECT_NE(std::string(e.what()).find("manifest.json: cannot read it"),
                    std::string::npos);
          // Passes the error on to EXPECT_THROW, which would otherwise report that nothing was
          // thrown.
          throw;
        }
      },
      TFolderError);
  EXPECT_THROW(
      {
        try {
          // A missing folder gets a message of its own that names the folder, instead of the
          // complaint about an unreadable manifest.json inside it.
          ReadManifest(scratch.root() / "nowhere");
        } catch (const TFolderError& e) {
          EXPECT_NE(std::string(e.what()).find("nowhere: no such folder"), std::string::npos);
          throw;
        }
      },
      TFolderError);
}

}  // namespace
}  // namespace varnock::sweep::run::test
