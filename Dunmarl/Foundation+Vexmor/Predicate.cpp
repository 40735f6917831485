#include "Predicate.h"

#include "Dunmarl/Foundation+Vexmor/internal/PredicateEvaluator.h"
#include "Dunmarl/Foundation+Vexmor/internal/PredicateParser.h"
#include "Dunmarl/Foundation+Vexmor/internal/PredicateText.h"

#include <utility>

// The language lives in internal/: PredicateSyntax (the tree and the operator table),
// PredicateTokenizer, PredicateParser, PredicateEvaluator and PredicateText (canonical text).

namespace vexmor {

Predicate::Predicate(std::shared_ptr<const detail::PredicateNode> root)
    : root_(std::move(root))
{
}

Predicate Predicate::fromFormat(QStringView format, const QVariantList& arguments)
{
    return Predicate(
        std::make_shared<const detail::PredicateNode>(detail::parse(format, arguments)));
}

bool Predicate::evaluate(const QVariant& object) const
{
    return detail::evaluate(*root_, object);
}

QString Predicate::predicateFormat() const
{
    return detail::canonicalText(*root_);
}

} // namespace vexmor
