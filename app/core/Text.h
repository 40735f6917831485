// The two Unicode transforms that the engine's ordering and its case-only renames need, on ICU.
#pragma once

#include <QString>
#include <QStringView>

namespace vuvavir {

// The canonical decomposition (NFD): canonically equivalent texts get the same one.
[[nodiscard]] QString decomposed(QStringView text);
// The text under full Unicode case folding (locale-independent), canonically decomposed, so that
// two names that differ only in letter case give the same text.
[[nodiscard]] QString caseFolded(QStringView text);

} // namespace vuvavir
