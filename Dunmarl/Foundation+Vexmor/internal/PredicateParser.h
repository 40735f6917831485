// The parser of the predicate language (see Predicate.h): a recursive descent over the tokens,
// with OR binding looser than AND, and AND looser than NOT. Constant operands are prepared for
// evaluation as they are parsed.
#pragma once

#include "Dunmarl/Foundation+Vexmor/internal/PredicateSyntax.h"

#include <QStringView>
#include <QVariantList>

namespace vexmor::detail {

// The tree of the format with the arguments in its placeholders. Throws std::invalid_argument
// naming the offset when the format does not parse, a placeholder has no argument, a %K argument
// is not a key path, BETWEEN has not two bounds, a constant MATCHES pattern is invalid, or nesting
// is deeper than 256 levels.
[[nodiscard]] PredicateNode parse(QStringView format, const QVariantList& arguments);

} // namespace vexmor::detail
