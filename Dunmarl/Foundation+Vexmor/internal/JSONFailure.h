// What the JSON reader and writer share: the nesting limit that both enforce, and the failure line
// that both log.
#pragma once

#include "Dunmarl/Foundation+Vexmor/internal/Logging.h"

#include <QString>
#include <QtGlobal>

namespace vexmor::detail {

// Deeper nesting is refused both ways: a deeper value could not be destroyed, described or written
// without recursing that deep.
inline constexpr int kMaximumJSONDepth = 512;

// Writes a failure line as a warning of the category dunmarl.json. A NUL in a described value is
// shown as
// "\u0000": passed on as it is, it would end the line there.
inline void logJSONFailure(QString line)
{
    line.replace(QChar(u'\0'), QLatin1StringView("\\u0000"));
    qCWarning(lcJson, "%s", qUtf8Printable(line));
}

} // namespace vexmor::detail
