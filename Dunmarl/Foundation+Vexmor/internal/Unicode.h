// Unicode services of the extensions, on ICU: the standard separator sets, normalisation, and the
// case and diacritic folding that comparisons "without regard to case or marks" use.
#pragma once

#include <QString>
#include <QStringView>

namespace vexmor::detail {

// Space separators (general category Zs) and the tab.
[[nodiscard]] bool isWhitespace(char32_t c);
// U+000A to U+000D, U+0085, U+2028, U+2029.
[[nodiscard]] bool isNewline(char32_t c);
// General category Z, U+0009 to U+000D and U+0085.
[[nodiscard]] bool isWhitespaceOrNewline(char32_t c);

// Canonical decomposition (NFD).
[[nodiscard]] QString decomposed(QStringView text);
// True when `c` is a combining mark (general categories Mn, Mc and Me).
[[nodiscard]] bool isCombiningMark(char32_t c);

struct FoldOptions {
    bool caseInsensitive = false;
    bool diacriticInsensitive = false;
};
// The text as it compares under the options: always canonically decomposed; with case folding it
// is folded by the full Unicode case folding, locale-independent; without diacritics it loses every
// nonspacing mark.
[[nodiscard]] QString folded(QStringView text, FoldOptions options);

} // namespace vexmor::detail
