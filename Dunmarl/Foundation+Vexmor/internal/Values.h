// What equal, ordered and numeric mean for the values a QVariant holds: the one model behind the
// list operations (Array.h) and the predicates (Predicate.h).
//
// - numeric: a truth value or a number of any C++ or Qt arithmetic type (see Numbers.h). Numbers
//   compare by exact value whatever their types: 1, 1.0 and true are equal, 2^53 + 1 is greater
//   than 2^53 as a double, 2^64 - 1 is not -1. NaN is unordered and equal to nothing.
// - text: a QString; text is ordered by Unicode code point (a character beyond the Basic
//   Multilingual Plane sorts after U+FFFF, as in UTF-8 and UTF-32, not before U+E000 as UTF-16
//   units would put it), and equal when its UTF-16 units are. A number never equals text.
// - lists (QVariantList, QStringList) and maps (QVariantMap, QVariantHash) are equal element by
//   element; other values when they have one type and Qt calls them equal.
// - ordered: numbers with numbers, text with text, and two values of one other type that Qt can
//   order (dates, times, ...). Any other pair has no order.
//
// The predicates add their own rules on top, which this module does not know: nil values, and
// text compared under their case and diacritic options.
#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>

#include <compare>
#include <cstddef>
#include <optional>

namespace vexmor::detail {

// A number held by a QVariant, read exactly: integers as integers, floating values as doubles.
struct Number {
    enum class Kind { Signed, Unsigned, Floating } kind = Kind::Signed;
    qint64 s = 0;
    quint64 u = 0;
    double d = 0;
};

// The number a value holds; absent for a value that is no number (a truth value is one).
[[nodiscard]] std::optional<Number> numberOf(const QVariant& value);
// Exact comparison; unordered when either is NaN.
[[nodiscard]] std::partial_ordering compareNumbers(const Number& a, const Number& b);

// Order of text by code point.
[[nodiscard]] std::strong_ordering compareText(QStringView a, QStringView b);

[[nodiscard]] bool isText(const QVariant& value);
[[nodiscard]] bool isList(const QVariant& value);
[[nodiscard]] bool isMap(const QVariant& value);

// Equality and order as the top of this file gives them.
[[nodiscard]] bool valuesEqual(const QVariant& a, const QVariant& b);
[[nodiscard]] std::partial_ordering valueOrder(const QVariant& a, const QVariant& b);
// A hash that equal values share: numbers by value (1, 1.0 and true together), text by text,
// containers by their elements; other values one hash per type.
[[nodiscard]] std::size_t valueHash(const QVariant& value);

} // namespace vexmor::detail
