/*
 * Completes a message's punctuation by its last character, returning empty text before back()
 * needs one.
 */
#include "common/ErrorMessage.h"

namespace varnock::ui {

std::string WithFullStop(std::string message) {
  if (message.empty()) return message;
  const char last = message.back();
  if (last == '.' || last == '!' || last == '?') return message;
  return message + '.';
}

}  // namespace varnock::ui
