// The canonical text of a parsed predicate: keywords in capitals, the canonical spelling of each
// operator, constants written as literals, parentheses only where the nesting needs them.
#pragma once

#include "Dunmarl/Foundation+Vexmor/internal/PredicateSyntax.h"

#include <QString>

namespace vexmor::detail {

// Text that parses back to the same predicate, except where a value has no literal form (shown as
// <TypeName>) or a %K key is not a plain name.
[[nodiscard]] QString canonicalText(const PredicateNode& node);

} // namespace vexmor::detail
