/*
 * Writes the error log entries for wrong releases and failed generation, so that the pool template
 * itself does not need the logging header.
 */
#include "game/common/Pool.h"

#include "game/common/TorvikUtils.h"

namespace TorvikPool::detail {

void ReportForeignRelease() {
    TorvikUtils::LogError("Pool: released an object that is not out of this pool (already released or "
                          "never taken from it); nothing changed");
}

void ReportTypeMismatch() {
    TorvikUtils::LogError("Pool: the prototype generated an object of another type; nothing generated");
}

void ReportEmptyPrototypeResult() {
    TorvikUtils::LogError("Pool: the prototype generated nothing; nothing generated");
}

} // namespace TorvikPool::detail
