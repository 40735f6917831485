/*
 * Supplies the QVariant side of the list templates, which call in here when T is QVariant to
 * compare, identify or order elements, drop duplicates or read text. Equality, order and hashing
 * rest on one set of value helpers, while identity looks at pointers and shared data first. The
 * throwing helpers at the end turn broken preconditions into standard exceptions. No state is kept
 * between calls.
 */
#include "Array.h"

#include "Dunmarl/Foundation+Vexmor/Data.h"
#include "Dunmarl/Foundation+Vexmor/internal/Values.h"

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

bool isPointer(const QVariant& v)
{
    return v.metaType().flags() & (QMetaType::PointerToQObject | QMetaType::IsPointer);
}

// Call only when isPointer holds: constData() is then the address of the stored pointer, so one
// dereference yields it.
const void* pointerOf(const QVariant& v)
{
    return *static_cast<const void* const*>(v.constData());
}

} // namespace

bool variantEqual(const QVariant& a, const QVariant& b)
{
    return valuesEqual(a, b);
}

bool variantIdentical(const QVariant& a, const QVariant& b)
{
    // An int 1 and a double 1.0 are equal but stop here. Past this check both sides share one
    // type, which the casts of b below rely on.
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
    const std::partial_ordering order = valueOrder(a, b);
    // The sorts call this on working copies, so a throw leaves the caller's list unchanged.
    if (order == std::partial_ordering::unordered)
        throw std::invalid_argument(std::string(operation) + ": values of types "
            + (a.typeName() ? a.typeName() : "(none)") + " and "
            + (b.typeName() ? b.typeName() : "(none)") + " cannot be ordered");
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

QVariantList distinctVariants(const QVariantList& list)
{
    QVariantList out;
    QMultiHash<size_t, qsizetype> seen; // hash -> index in out
    for (const QVariant& element : list) {
        // Values that variantEqual accepts must hash alike, or a duplicate such as 1.0 after 1
        // would be kept.
        const size_t h = valueHash(element);
        bool present = false;
        // Entries with one key are adjacent, so the walk ends when the key changes; unequal values
        // may share a hash, hence the comparison.
        for (auto it = seen.constFind(h); it != seen.cend() && it.key() == h; ++it)
            if (variantEqual(out[*it], element)) {
                present = true;
                break;
            }
        if (!present) {
            // The size before the append is the index the element is about to get, so the insert
            // comes first.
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
    // Callers use the index right after their check, so this must not return. removeFirstObject
    // passes 0 and 0 for an empty list.
    throw std::out_of_range(std::string(operation) + ": index " + std::to_string(index)
        + " is beyond the list of " + std::to_string(count) + " elements");
}

void throwInvalidArgument(const char* message)
{
    throw std::invalid_argument(message);
}

} // namespace vexmor::support
