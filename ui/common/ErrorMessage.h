#pragma once
// The text of the message box in which a failed command tells the user why.

#include <string>

namespace varnock::ui {

// The message as shown: a full stop is appended unless it is empty or already ends
// in sentence punctuation ("... 0xE9" becomes "... 0xE9.").
std::string WithFullStop(std::string message);

}  // namespace varnock::ui
