// The logging categories through which the library writes its failure lines, one per area that
// logs, so that a program can filter them with QT_LOGGING_RULES or
// QLoggingCategory::setFilterRules ("dunmarl.json.warning=false", "dunmarl.*=false"):
//
//     qCWarning(lcJson, "%s", qUtf8Printable(line));
//
//   dunmarl.json         a JSON text that cannot be read or a value that cannot be written
//   dunmarl.preferences  a preferences file that is no property list, and where its content went
//   dunmarl.dispatch     a task that cannot be queued (no application object, no thread pool)
//
// Warnings and worse are on by default, debug and info lines off. Messages written to the system
// log with asl_NSLog (Log.h) go there directly, through no category.
#pragma once

#include <QLoggingCategory>

namespace vexmor::detail {

Q_DECLARE_LOGGING_CATEGORY(lcJson)
Q_DECLARE_LOGGING_CATEGORY(lcPreferences)
Q_DECLARE_LOGGING_CATEGORY(lcDispatch)

} // namespace vexmor::detail
