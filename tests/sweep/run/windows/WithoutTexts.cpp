// The check builds the channel's model, which a manifest is read into, but never makes a
// recording: what only making one needs, the core's code table (turning a text into codes)
// and the suite's texts (generated into the build folder), is not in it. These stand-ins
// take their place and say so, should anything call them. The real ones are in
// sweep/signal/Ita2Sender.cpp and the generated SuiteTextBytes.cpp.

#include <stdexcept>

#include "signal/Ita2Sender.h"
#include "signal/SuiteTexts.h"

namespace varnock::sweep {

namespace {
[[noreturn]] void NotInThisBuild(const char* what) {
  throw std::runtime_error(std::string(what) + " is not in this build");
}
}  // namespace

std::vector<std::uint8_t> SendText(std::string_view, const TSenderOptions&) { NotInThisBuild("sending a text"); }

std::vector<std::uint8_t> SendFileText(const std::string&, const std::string&, const TSenderOptions&) {
  NotInThisBuild("sending a text");
}

const std::vector<TSuiteFile>& SuiteFiles() { NotInThisBuild("the suite's texts"); }

}  // namespace varnock::sweep
