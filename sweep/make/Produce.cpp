/*
 * Generates one recording block by block, so the sample buffer stays the same size however long
 * the recording is. Each block goes through one encoder, which supplies both the digest and the
 * optional file, so the digest is made the same way with or without a file.
 */
#include "make/Produce.h"

#include <optional>
#include <vector>

#include "signal/AudioFile.h"
#include "signal/Recording.h"

namespace varnock::sweep::make {

TRecordingResult Produce(const TPlan& plan, const TRecordingPlan& recording, const std::string& path) {
  const std::vector<std::uint8_t> codes = CodesOnAir(plan.texts[recording.text].codes, plan.signal);
  TRecordingGenerator generator(codes, plan.signal, recording.channel,
                                {SnrDb(recording.snr), plan.snrBandwidthHz}, recording.seed);
  TSampleEncoder encoder(plan.format);
  std::optional<TAudioFileWriter> writer;
  if (!path.empty()) writer.emplace(path, plan.format, plan.signal.keying.sampleRate);

  std::vector<double> block(1 << 15);
  for (;;) {
    const std::size_t n = generator.Generate(block.data(), block.size());
    if (n == 0) break;
    encoder.Encode(block.data(), n);
    // The writer takes its data from the encoder, so Write has to follow Encode for each block.
    if (writer) writer->Write(encoder);
  }
  if (writer) writer->Close();

  TRecordingResult result;
  result.samples = generator.SampleCount();
  result.seconds = static_cast<double>(result.samples) / plan.signal.keying.sampleRate;
  result.clipped = encoder.clipped();
  result.codesOnAir = codes.size();
  result.sha256 = encoder.HexDigest();
  return result;
}

}  // namespace varnock::sweep::make
