#include "Array.h"

#include "Dunmarl/Foundation+Vexmor/Data.h"
#include "Dunmarl/Foundation+Vexmor/internal/Numbers.h"

#include <QByteArray>
#include <QHash>
#include <QMetaType>
#include <QMultiHash>
#include <QVariantHash>
#include <QVariantMap>

#include <compare>
#include <cstring>
#include <limits>
#include <string>
#include <utility>


namespace vexmor::support {

using namespace detail;

namespace {

// A number held by a QVariant, read exactly: integers as integers, floating values as doubles.
struct Number {
    enum class Kind { Signed, Unsigned, Floating } kind;
    qint64 s = 0;
    quint64 u = 0;
    double d = 0;
};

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

// Long double holds every 64-bit integer and every double exactly.
static_assert(std::numeric_limits<long double>::digits >= 64);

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

std::partial_ordering compareNumbers(const Number& a, const Number& b)
{
    using K = Number::Kind;
    if (a.kind != K::Floating && b.kind != K::Floating) {
        if (a.kind == K::Signed && b.kind == K::Signed)
            return a.s <=> b.s;
        if (a.kind == K::Unsigned && b.kind == K::Unsigned)
            return a.u <=> b.u;
        if (a.kind == K::Signed)
            return a.s < 0 ? std::partial_ordering::less : quint64(a.s) <=> b.u;
        return b.s < 0 ? std::partial_ordering::greater : a.u <=> quint64(b.s);
    }
    return widened(a) <=> widened(b); // unordered when either is NaN
}

bool isText(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

bool isList(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

bool isMap(const QVariant& v)
{
    return v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantHash;
}

bool isPointer(const QVariant& v)
{
    return v.metaType().flags() & (QMetaType::PointerToQObject | QMetaType::IsPointer);
}

const void* pointerOf(const QVariant& v)
{
    return *static_cast<const void* const*>(v.constData());
}

} // namespace

bool variantEqual(const QVariant& a, const QVariant& b)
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
        const QVariantList la = a.toList(), lb = b.toList();
        return std::equal(la.cbegin(), la.cend(), lb.cbegin(), lb.cend(), variantEqual);
    }
    if (isMap(a) || isMap(b)) {
        if (!isMap(a) || !isMap(b))
            return false;
        // Compare as QVariantMap whatever the kind of each side.
        const QVariantMap ma = a.toMap(), mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        for (auto it = ma.cbegin(), jt = mb.cbegin(); it != ma.cend(); ++it, ++jt)
            if (it.key() != jt.key() || !variantEqual(it.value(), jt.value()))
                return false;
        return true;
    }
    return a.metaType() == b.metaType() && a == b;
}

bool variantIdentical(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType())
        return false;
    if (!a.isValid())
        return true;
    if (isPointer(a))
        return pointerOf(a) == pointerOf(b);
    const void* da = a.constData();
    const void* db = b.constData();
    switch (a.typeId()) {
    case QMetaType::QString:
        return identical(*static_cast<const QString*>(da), *static_cast<const QString*>(db));
    case QMetaType::QByteArray:
        return identical(*static_cast<const QByteArray*>(da), *static_cast<const QByteArray*>(db));
    case QMetaType::QVariantList:
        return identical(
            *static_cast<const QVariantList*>(da), *static_cast<const QVariantList*>(db));
    case QMetaType::QStringList:
        return identical(
            *static_cast<const QStringList*>(da), *static_cast<const QStringList*>(db));
    case QMetaType::QVariantMap:
        return identical(
            *static_cast<const QVariantMap*>(da), *static_cast<const QVariantMap*>(db));
    case QMetaType::QVariantHash:
        return static_cast<const QVariantHash*>(da)->isSharedWith(
            *static_cast<const QVariantHash*>(db));
    default:
        return variantEqual(a, b);
    }
}

int variantOrder(const QVariant& a, const QVariant& b, const char* operation)
{
    std::partial_ordering order = std::partial_ordering::unordered;
    const auto na = numberOf(a);
    const auto nb = numberOf(b);
    if (na && nb) {
        order = compareNumbers(*na, *nb);
    } else if (isText(a) && isText(b)) {
        order = static_cast<const QString*>(a.constData())
                    ->compare(*static_cast<const QString*>(b.constData()))
            <=> 0;
    } else if (!na && !nb && a.isValid() && a.metaType() == b.metaType()) {
        const QPartialOrdering qt = QVariant::compare(a, b);
        if (qt == QPartialOrdering::Less)
            order = std::partial_ordering::less;
        else if (qt == QPartialOrdering::Greater)
            order = std::partial_ordering::greater;
        else if (qt == QPartialOrdering::Equivalent)
            order = std::partial_ordering::equivalent;
    }
    if (order == std::partial_ordering::unordered)
        throw std::invalid_argument(std::string(operation) + ": values of types "
            + (a.typeName() ? a.typeName() : "(none)") + " and "
            + (b.typeName() ? b.typeName() : "(none)") + " cannot be ordered");
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

namespace {

// Equal values hash alike: numbers by value (1, 1.0 and true together), text by text, containers
// by their elements. Other values share one hash per type, which costs time, not correctness.
size_t variantHash(const QVariant& v)
{
    if (const auto n = numberOf(v)) {
        const long double x = widened(*n);
        if (x == 0)
            return 0;
        if (x >= -9223372036854775808.0L && x < 9223372036854775808.0L
            && x == (long double)(qint64)x)
            return qHash(qint64(x));
        if (x >= 0 && x < 18446744073709551616.0L && x == (long double)(quint64)x)
            return qHash(quint64(x));
        return qHash(double(x));
    }
    if (isText(v))
        return qHash(*static_cast<const QString*>(v.constData()));
    if (isList(v)) {
        size_t h = 1;
        for (const QVariant& e : v.toList())
            h = h * 31 + variantHash(e);
        return h;
    }
    if (isMap(v)) {
        size_t h = 2;
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            h = h * 31 + qHash(it.key()) + variantHash(it.value());
        return h;
    }
    return qHash(v.typeId());
}

} // namespace

QVariantList distinctVariants(const QVariantList& list)
{
    QVariantList out;
    QMultiHash<size_t, qsizetype> seen; // hash -> index in out
    for (const QVariant& element : list) {
        const size_t h = variantHash(element);
        bool present = false;
        for (auto it = seen.constFind(h); it != seen.cend() && it.key() == h; ++it)
            if (variantEqual(out[*it], element)) {
                present = true;
                break;
            }
        if (!present) {
            seen.insert(h, out.size());
            out.append(element);
        }
    }
    return out;
}

QString requireText(const QVariant& element, const char* operation)
{
    if (!isText(element))
        throw std::invalid_argument(std::string(operation) + ": an element of type "
            + (element.typeName() ? element.typeName() : "(none)") + " is not a string");
    return *static_cast<const QString*>(element.constData());
}

void throwIndexOutOfRange(const char* operation, quint64 index, quint64 count)
{
    throw std::out_of_range(std::string(operation) + ": index " + std::to_string(index)
        + " is beyond the list of " + std::to_string(count) + " elements");
}

void throwInvalidArgument(const char* message)
{
    throw std::invalid_argument(message);
}

} // namespace vexmor::support
