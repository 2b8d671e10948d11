/*
 * Hands out the version string set by the macro VARNOCK_VERSION_STRING.
 */
#include "varnock/Version.h"

namespace varnock {

const char* Version() { return VARNOCK_VERSION_STRING; }

}  // namespace varnock
