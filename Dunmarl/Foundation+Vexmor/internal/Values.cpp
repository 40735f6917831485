/*
 * Sorts QVariants into numbers, text, lists, maps and the rest, and defines equality, order and
 * hash on those classes. Equality, order and hash all try numbers first and text second, so a
 * mixed pair is settled before Qt's own comparison could convert one side. valuesEqual and
 * valueHash recurse into containers and have to change together, because values that compare equal
 * must hash alike.
 */
#include "Values.h"

#include "Dunmarl/Foundation+Vexmor/internal/Numbers.h"

#include <QHash>
#include <QMetaType>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>
#include <limits>

namespace vexmor::detail {

namespace {

// Long double holds every 64-bit integer and every double exactly.
static_assert(std::numeric_limits<long double>::digits >= 64);

// Reads only the field that `kind` selects; the others keep their zero defaults.
long double widened(const Number& n)
{
    switch (n.kind) {
    case Number::Kind::Signed:
        return n.s;
    case Number::Kind::Unsigned:
        return n.u;
    case Number::Kind::Floating:
        return n.d;
    }
    return 0;
}

} // namespace

// The type id alone decides the class, and the conversions run only for numeric types. A truth
// value becomes a signed 0 or 1, which is what makes true equal to 1.
std::optional<Number> numberOf(const QVariant& value)
{
    switch (numberKind(value.typeId())) {
    case NumberKind::Boolean:
    case NumberKind::Signed:
        return Number { Number::Kind::Signed, value.toLongLong() };
    case NumberKind::Unsigned:
        return Number { Number::Kind::Unsigned, 0, value.toULongLong() };
    case NumberKind::Floating:
        return Number { Number::Kind::Floating, 0, 0, value.toDouble() };
    case NumberKind::None:
        break;
    }
    return std::nullopt;
}

std::partial_ordering compareNumbers(const Number& a, const Number& b)
{
    using K = Number::Kind;
    if (a.kind != K::Floating && b.kind != K::Floating) {
        if (a.kind == K::Signed && b.kind == K::Signed)
            return a.s <=> b.s;
        if (a.kind == K::Unsigned && b.kind == K::Unsigned)
            return a.u <=> b.u;
        // The sign is tested before the cast: -1 cast to quint64 would be 2^64 - 1 and equal that
        // number.
        if (a.kind == K::Signed)
            return a.s < 0 ? std::partial_ordering::less : quint64(a.s) <=> b.u;
        return b.s < 0 ? std::partial_ordering::greater : a.u <=> quint64(b.s);
    }
    // Long double keeps 2^53 + 1 apart from 2^53, where converting the integer to double would
    // round the two together.
    return widened(a) <=> widened(b); // unordered when either is NaN
}

std::strong_ordering compareText(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode();
        char16_t y = b[i].unicode();
        if (x == y)
            continue;
        // Needed only when both units are at least D800, as a smaller unit already sorts first.
        // U+FFFF against U+10000 compares FFFF with D800; these become F7FF and F800, so U+FFFF
        // comes first.
        if (x >= 0xD800 && y >= 0xD800) {
            // Surrogates (D800-DFFF) stand for code points above every unit from E000 up.
            x = x >= 0xE000 ? char16_t(x - 0x800) : char16_t(x + 0x2000);
            y = y >= 0xE000 ? char16_t(y - 0x800) : char16_t(y + 0x2000);
        }
        return x <=> y;
    }
    // With a common prefix, the shorter text comes first.
    return a.size() <=> b.size();
}

// Tests for the exact type, because callers go on to cast constData() to a QString.
bool isText(const QVariant& value)
{
    return value.typeId() == QMetaType::QString;
}

bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

bool isMap(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

bool valuesEqual(const QVariant& a, const QVariant& b)
{
    const auto na = numberOf(a);
    const auto nb = numberOf(b);
    if (na || nb)
        return na && nb && compareNumbers(*na, *nb) == 0;
    if (isText(a) || isText(b))
        return isText(a) && isText(b)
            && *static_cast<const QString*>(a.constData())
            == *static_cast<const QString*>(b.constData());
    if (isList(a) || isList(b)) {
        if (!isList(a) || !isList(b))
            return false;
        // toList() brings QStringList and QVariantList to one form; std::equal with both ends
        // given also rejects lists of different length.
        const QVariantList la = a.toList(), lb = b.toList();
        return std::equal(la.cbegin(), la.cend(), lb.cbegin(), lb.cend(), valuesEqual);
    }
    if (isMap(a) || isMap(b)) {
        if (!isMap(a) || !isMap(b))
            return false;
        // Compare as QVariantMap whatever the kind of each side.
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        // QVariantMap iterates in key order, so equal maps line up entry by entry; the size check
        // keeps `jt` within its map.
        for (auto it = ma.cbegin(), jt = mb.cbegin(); it != ma.cend(); ++it, ++jt)
            if (it.key() != jt.key() || !valuesEqual(it.value(), jt.value()))
                return false;
        return true;
    }
    // The type check comes first because QVariant's == can convert between types.
    return a.metaType() == b.metaType() && a == b;
}

std::partial_ordering valueOrder(const QVariant& a, const QVariant& b)
{
    const auto na = numberOf(a);
    const auto nb = numberOf(b);
    if (na || nb)
        return na && nb ? compareNumbers(*na, *nb) : std::partial_ordering::unordered;
    if (isText(a) || isText(b)) {
        if (!isText(a) || !isText(b))
            return std::partial_ordering::unordered;
        return compareText(*static_cast<const QString*>(a.constData()),
            *static_cast<const QString*>(b.constData()));
    }
    // Two invalid values have no order, and neither has a QStringList with a QVariantList,
    // although those can be equal.
    if (!a.isValid() || a.metaType() != b.metaType())
        return std::partial_ordering::unordered;
    const QPartialOrdering order = QVariant::compare(a, b);
    if (order == QPartialOrdering::Less)
        return std::partial_ordering::less;
    if (order == QPartialOrdering::Equivalent)
        return std::partial_ordering::equivalent;
    if (order == QPartialOrdering::Greater)
        return std::partial_ordering::greater;
    return std::partial_ordering::unordered;
}

std::size_t valueHash(const QVariant& value)
{
    if (const auto n = numberOf(value)) {
        const long double x = widened(*n);
        // Gives 0.0 and -0.0, which compare equal, one hash.
        if (x == 0)
            return 0;
        // The range is checked before the cast, since converting an out-of-range value is
        // undefined. 1, 1.0 and true all hash as qint64 1; 1.5 truncates to 1, differs and falls
        // through to the double hash, as does NaN.
        if (x >= -9223372036854775808.0L && x < 9223372036854775808.0L
            && x == (long double)(qint64)x)
            return qHash(qint64(x));
        if (x >= 0 && x < 18446744073709551616.0L && x == (long double)(quint64)x)
            return qHash(quint64(x));
        return qHash(double(x));
    }
    if (isText(value))
        return qHash(*static_cast<const QString*>(value.constData()));
    if (isList(value)) {
        // The seeds 1 and 2 keep an empty list and an empty map apart.
        std::size_t h = 1;
        for (const QVariant& e : value.toList())
            h = h * 31 + valueHash(e);
        return h;
    }
    if (isMap(value)) {
        std::size_t h = 2;
        // Key order makes a QVariantHash hash like the equal QVariantMap.
        const QVariantMap m = value.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            h = h * 31 + qHash(it.key()) + valueHash(it.value());
        return h;
    }
    // Values of one such type all collide, which costs speed in a hash table but never breaks
    // agreement with valuesEqual.
    return qHash(value.typeId());
}

} // namespace vexmor::detail
