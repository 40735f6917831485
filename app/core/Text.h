// The two Unicode transforms that the engine's ordering and its case-only renames need, under the
// names the engine uses; the library's core does the work.
#pragma once

#include "Dunmarl/Foundation+Vexmor/String.h"

#include <QString>
#include <QStringView>

namespace vuvavir {

// The canonical decomposition (NFD): canonically equivalent texts get the same one.
[[nodiscard]] inline QString decomposed(QStringView text)
{
    return vexmor::decomposedStringWithCanonicalMapping(text);
}
// The text under full Unicode case folding (locale-independent), canonically decomposed, so that
// two names that differ only in letter case give the same text.
[[nodiscard]] inline QString caseFolded(QStringView text)
{
    return vexmor::caseFoldedString(text);
}

} // namespace vuvavir
