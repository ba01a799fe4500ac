/*
 * Returns the paths fixed at compile time by two macros.
 */
#include "tests/support/Paths.h"

namespace testsupport {

const char* KwimboBinary() { return KWIMBO_BINARY; }
const char* SourceDir() { return KWIMBO_SOURCE_DIR; }

} // namespace testsupport
