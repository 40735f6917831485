// Evaluating a parsed predicate on an object, and what the parser and the canonical text need to
// know of values: which are nil, numbers or text, the text that the string operators read in a
// value, and the list that a value stands for.
//
// Equality, order and numbers are those of Values.h; on top of them nil equals only nil and is
// ordered with nothing, and text compares in the folded form that the [c] and [d] options give.
#pragma once

#include "Dunmarl/Foundation+Vexmor/internal/PredicateSyntax.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace vexmor::detail {

// An invalid value, a null one, or nullptr.
[[nodiscard]] bool isNil(const QVariant& v);
[[nodiscard]] bool isString(const QVariant& v);
// A truth value or a number of any kind: both compare by value.
[[nodiscard]] bool isNumber(const QVariant& v);
// The shortest text of a number that reads back as the same number.
[[nodiscard]] QString numberText(const QVariant& v);
// The text that the string operators see in a value: text itself, and the text of numbers and
// locations. Truth values, bytes, lists and other objects have none.
[[nodiscard]] std::optional<QString> textOf(const QVariant& v);
// The elements of a list or of any other sequence Qt can walk; absent for text, bytes and other
// values.
[[nodiscard]] std::optional<QVariantList> asList(const QVariant& v);

// What a constant operand of `op` becomes once, at parse time, so that evaluating the predicate
// over many objects folds and compiles nothing on the constant side.
[[nodiscard]] Prepared prepare(
    const QVariant& value, Operator op, FoldOptions options, bool rightHandSide);

// True when the object satisfies the predicate. Never throws.
[[nodiscard]] bool evaluate(const PredicateNode& node, const QVariant& object);

} // namespace vexmor::detail
