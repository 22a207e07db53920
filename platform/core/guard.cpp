/*
 * Turns a failure caught by Guarded into one error line in the log.
 */
#include "platform/core/guard.h"

#include "platform/core/log.h"

namespace sw {
void ReportHandlerError(std::string_view type, std::string_view operation, std::string_view reason) {
    LogError(type, operation, reason);
}
}  // namespace sw
