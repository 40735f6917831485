// Unicode services of the extensions, on ICU: the standard character sets, normalisation, case
// mapping, and the case and diacritic folding that comparisons "without regard to case or marks"
// use.
#pragma once

#include "Dunmarl/Foundation+Vexmor/CharacterSet.h"

#include <QString>
#include <QStringView>

#include <vector>

namespace vexmor::detail {

// The standard sets, each defined once here and built on first use from ICU's Unicode data.
// Space separators (general category Zs) and the tab.
[[nodiscard]] const CharacterSet& whitespaceSet();
// U+000A to U+000D, U+0085, U+2028, U+2029.
[[nodiscard]] const CharacterSet& newlineSet();
// General category Z, U+0009 to U+000D and U+0085.
[[nodiscard]] const CharacterSet& whitespaceAndNewlineSet();
// General category Nd.
[[nodiscard]] const CharacterSet& decimalDigitSet();

// Membership in the sets above.
[[nodiscard]] bool isWhitespace(char32_t c);
[[nodiscard]] bool isNewline(char32_t c);
[[nodiscard]] bool isWhitespaceOrNewline(char32_t c);

// Canonical decomposition (NFD).
[[nodiscard]] QString decomposed(QStringView text);
// A text with its canonical decomposition, cut into segments that decompose independently (each
// starts at a character that nothing before it combines or reorders with). Segment k is
// [starts[k], starts[k + 1]) of the text and [decomposedStarts[k], decomposedStarts[k + 1]) of the
// decomposition; both lists end with the total length. When `unchanged` is true the text is its own
// decomposition and the segment lists are empty.
struct Decomposition {
    QString decomposed;
    std::vector<qsizetype> starts;
    std::vector<qsizetype> decomposedStarts;
    bool unchanged = false;
};
[[nodiscard]] Decomposition decomposition(QStringView text);
// Canonical composition (NFC).
[[nodiscard]] QString composed(QStringView text);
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

// Every word of the text in title case by the locale-independent Unicode mappings: the character
// that starts a word (word boundaries of UAX #29) takes its title-case form when it is cased, the
// rest of the word its lower-case form. A word that starts with a character without case (a digit,
// a mark) has no capital.
[[nodiscard]] QString titlecased(QStringView text);

} // namespace vexmor::detail
