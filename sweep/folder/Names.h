#pragma once
// The one naming rule of a sweep folder. Recording ids, text names and decoder names become
// file and folder names in DIR (audio/ID.wav, texts/NAME.txt, NAME/ID.txt): none may climb
// out of it, hide, mean something special on Windows, or grow past what every file system
// holds. `make` derives names that pass (SafeName); `run` and `report` refuse names that do
// not (NameProblem). So whatever one step writes, the next one reads.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace varnock::sweep {

inline constexpr std::size_t kMaxNameBytes = 100;

// Nothing when `name` may name a file or folder of a sweep; otherwise what is wrong with
// it ("is empty", "holds '/'", ...), to follow the name in a message.
std::optional<std::string> NameProblem(std::string_view name);

// `wanted` as a name that passes NameProblem, at most `maxBytes` (1 to kMaxNameBytes) long:
// every byte but letters, digits, '.', '_' and '-' becomes '-'; a '.' or '-' at the start
// and a '.' at the end become '_'; a device name of Windows gets a '_' in front; whatever
// lies beyond `maxBytes` is cut off. "fox", "qso-2" and "fox_poor_snr-12_seed2" stay as
// they are.
std::string SafeName(std::string_view wanted, std::size_t maxBytes = kMaxNameBytes);

// Whether two names are one file where case does not count (Windows, macOS).
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

}  // namespace varnock::sweep
