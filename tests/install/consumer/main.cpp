// Scores a printout against its sent text with the installed core, as a program that
// scores RTTY text would: encode both, count, rates, the summary line.

#include <cstdio>

#include <varnock/Varnock.h>

int main() {
  varnock::TBaudotLookup lookup;
  varnock::InitBaudotLookup(lookup);
  const varnock::TByteArray sent = varnock::TextToBaudot("RYRY THE QUICK BROWN FOX", lookup);
  const varnock::TByteArray printed = varnock::TextToBaudot("ryry the quikc brown fox", lookup);
  const std::int32_t errs = varnock::CountErrors(sent, printed, 0);
  const varnock::TRates rates = varnock::ComputeRates(sent.size(), errs);
  std::printf("%s\n", varnock::SummaryLine(sent.size(), errs, rates.cer, rates.ber).c_str());
  std::printf("%s %s\n", VARNOCK_VERSION_STRING, varnock::Version());
  return 0;
}
