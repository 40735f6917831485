/*
 * Defines the category objects that the logging macros use, once for all callers.
 */
#include "Logging.h"

namespace vexmor::detail {

Q_LOGGING_CATEGORY(lcJson, "dunmarl.json", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPreferences, "dunmarl.preferences", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDispatch, "dunmarl.dispatch", QtWarningMsg)

} // namespace vexmor::detail
