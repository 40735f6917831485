// Operations on ordered lists: QList<T>, and so QStringList and QVariantList.
//
//     QStringList names = ...;
//     auto kept = filtered(names, [](const QString& n) { return int(!n.startsWith(u'.')); });
//     auto hits = filteredUsingPredicateString(names, u"self BEGINSWITH[cd] %@", u"abc"_s);
//     QString joinedPath = path(QStringList { u"/"_s, u"usr"_s, u"lib"_s });   // "/usr/lib"
//
// JSONData (JSON.h) gives the JSON text of a QVariantList; running the command line that a list
// holds is in Task.h.
//
// Functions that take `const QList<T>&` leave the list as it is and return a new one (which shares
// the elements, as Qt's implicit sharing does); when they call a block, they walk the list as it
// was when called, so a block that changes the list does not change the walk. Those that take
// `QList<T>&` change it in place. Each function also takes a std::optional list: an absent list
// gives absent, false or 0, and an in-place operation on it does nothing.
//
// Words used below:
// - equal: T's operator==, except for QVariant, where numbers (bool included) compare by exact
//   value whatever their type (1, 1.0 and true are equal; 2^64-1 and -1 are not, nor are 2^53+1
//   and the double 2^53), text by text, lists and maps element by element, and other values when
//   of the same type and equal. A number never equals text. The predicates (Predicate.h) use the
//   same rules.
// - identical: the very same object. For pointers the same address; for Qt's implicitly shared
//   values (QString, QByteArray, containers) the same shared data, so a copy is identical and an
//   equal value made on its own is not; values that have no identity (numbers, dates) are
//   identical when equal. A QVariant is identical to another holding an identical value.
// - order (sorted, sortedArrayByKey): T's operator<; for QVariant, numbers by exact value, text
//   by code point (U+10000 and above after U+FFFF), dates and times by time, other values of one
//   type by Qt's comparison, as the predicates order them. A pair that has no order (a number and
//   a text) throws std::invalid_argument.
// - absent object: std::nullopt, a null pointer or an invalid QVariant (QVariant()). A QVariant
//   holding nullptr (JSON's null) is a value.
// Broken preconditions (an index past the end, an absent object where one is required, elements
// of the wrong kind) throw std::out_of_range or std::invalid_argument.
//
// The header is long because it is the manual of the list type and nearly every operation is a
// template on the element type, whose body must be here; the out-of-line parts are in Array.cpp
// and internal/Values.cpp, running commands in Task.h.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"
#include "Dunmarl/Foundation+Vexmor/Object.h"
#include "Dunmarl/Foundation+Vexmor/Predicate.h"
#include "Dunmarl/makeString.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace DUNMARL_CORE_EXPORT vexmor {

template <class T>
concept ListReceiver = detail::isSpecialization<T, QList>;

// A span of values: where it starts and how far it reaches.
struct Range {
    quint64 location = 0;
    quint64 length = 0;
    friend bool operator==(const Range&, const Range&) = default;
};

// Indexes of list elements.
using IndexSet = std::set<quint64>;

// What the templates below call from the program's own code: exported for that, but no part of the
// interface; it may change with any release.
namespace support {

[[nodiscard]] bool variantEqual(const QVariant& a, const QVariant& b);
[[nodiscard]] bool variantIdentical(const QVariant& a, const QVariant& b);
// Negative, zero or positive; throws std::invalid_argument, naming `operation`, for a pair that
// has no order.
[[nodiscard]] int variantOrder(const QVariant& a, const QVariant& b, const char* operation);
// The distinct elements, each at its first place.
[[nodiscard]] QVariantList distinctVariants(const QVariantList& list);
[[nodiscard]] QString requireText(const QVariant& element, const char* operation);
[[noreturn]] void throwIndexOutOfRange(const char* operation, quint64 index, quint64 count);
[[noreturn]] void throwInvalidArgument(const char* message);

} // namespace support

namespace DUNMARL_CORE_NO_EXPORT detail {

template <class T>
bool isAbsent(const T& value)
{
    if constexpr (isSpecialization<T, std::optional>)
        return !value.has_value();
    else if constexpr (std::is_same_v<T, std::nullopt_t> || std::is_same_v<T, std::nullptr_t>)
        return true;
    else if constexpr (std::is_pointer_v<T>)
        return value == nullptr;
    else if constexpr (std::is_same_v<T, QVariant>)
        return !value.isValid();
    else
        return false;
}

// The object as an element of a QList<T>, or absent.
template <class T, class U>
std::optional<T> asElement(const U& object)
{
    if constexpr (isSpecialization<U, std::optional>) {
        return object ? asElement<T>(*object) : std::nullopt;
    } else if constexpr (std::is_same_v<U, std::nullopt_t> || std::is_same_v<U, std::nullptr_t>) {
        // Always absent; no element could be made from them.
        return std::nullopt;
    } else {
        if (isAbsent(object))
            return std::nullopt;
        constexpr bool textElement = std::is_same_v<T, QString> || std::is_same_v<T, QVariant>;
        constexpr bool otherText
            = !std::is_same_v<U,
                  QString> && !std::is_same_v<U, QVariant> && std::is_constructible_v<QStringView, const U&>;
        if constexpr (textElement && otherText)
            return T(QStringView(object).toString()); // u"text", QStringView
        else if constexpr (std::is_same_v<T, QVariant> && !std::is_same_v<U, QVariant>)
            return QVariant::fromValue(object);
        else
            return T(object);
    }
}

template <class T>
bool equal(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return support::variantEqual(a, b);
    else
        return a == b;
}

template <class T>
bool identical(const T& a, const T& b)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return support::variantIdentical(a, b);
    else if constexpr (std::is_pointer_v<T>)
        return a == b;
    else if constexpr (requires {
                           a.constData();
                           a.size();
                       })
        return a.constData() == b.constData() && a.size() == b.size();
    else if constexpr (requires { a.isSharedWith(b); })
        return a.isSharedWith(b);
    else
        return a == b;
}

template <class T>
bool less(const T& a, const T& b, const char* operation)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return support::variantOrder(a, b, operation) < 0;
    else
        return a < b;
}

// The element as key-value lookup reads it.
template <class T>
QVariant asVariant(const T& element)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return element;
    else if constexpr (
        std::is_pointer_v<
            T> && std::is_base_of_v<QObject, std::remove_cv_t<std::remove_pointer_t<T>>>)
        return QVariant::fromValue(const_cast<QObject*>(static_cast<const QObject*>(element)));
    else
        return QVariant::fromValue(element);
}

// A block result that fits a 32-bit signed integer without loss.
template <class R>
inline constexpr bool isInt32Result
    = std::is_integral_v<R> && (sizeof(R) < 4 || (sizeof(R) == 4 && std::is_signed_v<R>));

} // namespace detail

// ---------------------------------------------------------------------------------------------
// Reading, searching and copying

// The number of elements.
template <class T>
[[nodiscard]] quint64 count(const QList<T>& list)
{
    return quint64(list.size());
}

// True when the list has no elements (an absent list gives false).
template <class T>
[[nodiscard]] bool empty(const QList<T>& list)
{
    return list.isEmpty();
}

// The elements in ascending order (see "order" above); equal elements keep their order.
template <class T>
[[nodiscard]] QList<T> sorted(const QList<T>& list)
{
    QList<T> out = list;
    std::stable_sort(out.begin(), out.end(),
        [](const T& a, const T& b) { return detail::less(a, b, "sorted"); });
    return out;
}

// The elements, which must be strings, one after the other; "" for an empty list. A QVariant
// element that does not hold a QString throws std::invalid_argument.
template <class T>
[[nodiscard]] QString string(const QList<T>& list)
{
    if constexpr (std::is_same_v<T, QString>) {
        return list.join(QString());
    } else {
        static_assert(std::is_same_v<T, QVariant>, "string: the list holds strings");
        QString out;
        for (const QVariant& element : list)
            out += support::requireText(element, "string");
        return out;
    }
}

// The elements, which must be strings, joined as path components: the first as it is, then each
// with exactly one "/" before it (a path ending in "/" gets no second one, leading slashes of the
// component are dropped); empty components add nothing. {"/", "usr", "lib"} gives "/usr/lib",
// {"a", "b"} gives "a/b", the empty list "".
template <class T>
[[nodiscard]] QString path(const QList<T>& list)
{
    QString out;
    for (const T& element : list) {
        QString component;
        if constexpr (std::is_same_v<T, QString>)
            component = element;
        else {
            static_assert(std::is_same_v<T, QVariant>, "path: the list holds strings");
            component = support::requireText(element, "path");
        }
        if (component.isEmpty())
            continue;
        if (out.isEmpty()) {
            out = component;
            continue;
        }
        qsizetype skip = 0;
        while (skip < component.size() && component[skip] == u'/')
            ++skip;
        if (!out.endsWith(u'/'))
            out += u'/';
        out += QStringView(component).sliced(skip);
    }
    return out;
}

// The elements' texts (strings as they are, other values as %@ describes them) with `separator`
// between neighbours; "" for an empty list.
template <class T>
[[nodiscard]] QString joined(const QList<T>& list, QStringView separator)
{
    QString out;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            out += separator;
        if constexpr (std::is_same_v<T, QString>)
            out += list[i];
        else
            out += describe(list[i]);
    }
    return out;
}

// True when an element is equal to `object`; an absent object gives false.
template <class T, class U>
[[nodiscard]] bool contains(const QList<T>& list, const U& object)
{
    const std::optional<T> wanted = detail::asElement<T>(object);
    if (!wanted)
        return false;
    return std::any_of(list.cbegin(), list.cend(),
        [&](const T& element) { return detail::equal(element, *wanted); });
}

// The elements in reverse order.
template <class T>
[[nodiscard]] QList<T> reverseArray(const QList<T>& list)
{
    return QList<T>(list.crbegin(), list.crend());
}

// The distinct elements. A QSet for hashable element types; QVariant has no hash, so a
// QVariantList gives a QVariantList of its distinct elements, each at its first place.
template <class T>
[[nodiscard]] auto set(const QList<T>& list)
{
    if constexpr (std::is_same_v<T, QVariant>)
        return support::distinctVariants(list);
    else
        return QSet<T>(list.cbegin(), list.cend());
}

// The list itself (its shared data, not a copy) when an equal element is present; otherwise a
// copy with `object` appended. An absent object throws std::invalid_argument.
template <class T, class U>
[[nodiscard]] QList<T> arrayByAddingNewObject(const QList<T>& list, const U& object)
{
    std::optional<T> added = detail::asElement<T>(object);
    if (!added)
        support::throwInvalidArgument("arrayByAddingNewObject: the object is absent");
    if (contains(list, *added))
        return list;
    QList<T> out = list;
    out.append(std::move(*added));
    return out;
}

// A copy without every element identical to `object` (all of them); equal elements that are other
// objects stay.
template <class T, class U>
[[nodiscard]] QList<T> arrayByRemovingObjectIdenticalTo(const QList<T>& list, const U& object)
{
    const std::optional<T> removed = detail::asElement<T>(object);
    if (!removed)
        return list;
    QList<T> out;
    for (const T& element : list)
        if (!detail::identical(element, *removed))
            out.append(element);
    return out;
}

// A copy without every element identical to one of `objects`.
template <class T>
[[nodiscard]] QList<T> arrayByRemovingObjectsIdenticalTo(
    const QList<T>& list, const QList<T>& objects)
{
    QList<T> out;
    for (const T& element : list)
        if (std::none_of(objects.cbegin(), objects.cend(),
                [&](const T& o) { return detail::identical(element, o); }))
            out.append(element);
    return out;
}

// A copy without the elements at `indexes`; an index not below the count throws
// std::out_of_range.
template <class T>
[[nodiscard]] QList<T> arrayByRemovingObjectsAtIndexes(
    const QList<T>& list, const IndexSet& indexes)
{
    if (!indexes.empty() && *indexes.rbegin() >= quint64(list.size()))
        support::throwIndexOutOfRange(
            "arrayByRemovingObjectsAtIndexes", *indexes.rbegin(), quint64(list.size()));
    QList<T> out;
    out.reserve(list.size() - qsizetype(indexes.size()));
    auto next = indexes.cbegin();
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (next != indexes.cend() && *next == quint64(i))
            ++next;
        else
            out.append(list[i]);
    }
    return out;
}

// A copy without the element at `index`; an index not below the count throws std::out_of_range.
template <class T>
[[nodiscard]] QList<T> arrayByRemovingObjectAtIndex(const QList<T>& list, quint64 index)
{
    if (index >= quint64(list.size()))
        support::throwIndexOutOfRange("arrayByRemovingObjectAtIndex", index, quint64(list.size()));
    QList<T> out = list;
    out.removeAt(qsizetype(index));
    return out;
}

// A copy in which the first element equal to `oldObject` is `newObject`. An old object that is
// not in the list, or an absent new object, throws std::invalid_argument.
template <class T, class U, class V>
[[nodiscard]] QList<T> arrayByReplacingObject(
    const QList<T>& list, const U& oldObject, const V& newObject)
{
    std::optional<T> replacement = detail::asElement<T>(newObject);
    if (!replacement)
        support::throwInvalidArgument("arrayByReplacingObject: the new object is absent");
    const std::optional<T> old = detail::asElement<T>(oldObject);
    const auto found = !old ? list.cend()
                            : std::find_if(list.cbegin(), list.cend(),
                                [&](const T& e) { return detail::equal(e, *old); });
    if (found == list.cend())
        support::throwInvalidArgument("arrayByReplacingObject: the old object is not in the list");
    QList<T> out = list;
    out[found - list.cbegin()] = std::move(*replacement);
    return out;
}

// The element at `index`, or absent when the index is not below the count.
template <class T>
[[nodiscard]] std::optional<T> safeObjectAtIndex(const QList<T>& list, quint64 index)
{
    if (index >= quint64(list.size()))
        return std::nullopt;
    return list[qsizetype(index)];
}

// The element at `index`, whatever it holds, or the empty string when the index is not below the
// count. For lists of QString and of QVariant.
template <class T>
requires std::is_same_v<T, QString> || std::is_same_v<T, QVariant>
[[nodiscard]] T safeStringAtIndex(const QList<T>& list, quint64 index)
{
    if (index >= quint64(list.size()))
        return T(QStringLiteral(""));
    return list[qsizetype(index)];
}

// True when some element's value for `key` (key-value lookup: a map entry, a QObject property)
// is present and equal to `value`. An absent value matches nothing.
template <class T, class U>
[[nodiscard]] bool containsDictionaryWithKey(const QList<T>& list, QStringView key, const U& value)
{
    const std::optional<QVariant> wanted = detail::asElement<QVariant>(value);
    if (!wanted)
        return false;
    for (const T& element : list) {
        const std::optional<QVariant> found = valueForKey(detail::asVariant(element), key);
        if (found && found->isValid() && support::variantEqual(*found, *wanted))
            return true;
    }
    return false;
}

// The elements ordered by their values for `key` (key-value lookup), ascending or descending.
// Equal values keep their order; elements without a value (absent, or null) come first when
// ascending and last when descending. Values that have no order throw std::invalid_argument.
template <class T>
[[nodiscard]] QList<T> sortedArrayByKey(
    const QList<T>& list, QStringView key, bool ascending = true)
{
    std::vector<std::pair<std::optional<QVariant>, qsizetype>> keyed;
    keyed.reserve(std::size_t(list.size()));
    for (qsizetype i = 0; i < list.size(); ++i) {
        std::optional<QVariant> value = valueForKey(detail::asVariant(list[i]), key);
        if (value && (!value->isValid() || value->isNull()))
            value.reset();
        keyed.emplace_back(std::move(value), i);
    }
    auto before = [](const std::optional<QVariant>& a, const std::optional<QVariant>& b) {
        if (!a || !b)
            return !a && b;
        return support::variantOrder(*a, *b, "sortedArrayByKey") < 0;
    };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        return ascending ? before(a.first, b.first) : before(b.first, a.first);
    });
    QList<T> out;
    out.reserve(list.size());
    for (const auto& entry : keyed)
        out.append(list[entry.second]);
    return out;
}

// A copy to change (QList is both kinds; the copy shares the elements until changed).
template <class T>
[[nodiscard]] QList<T> mutableObject(const QList<T>& list)
{
    return list;
}

// A copy that stays as it is.
template <class T>
[[nodiscard]] QList<T> immutableObject(const QList<T>& list)
{
    return list;
}

// The transform's results in order, absent results left out. The transform is called once per
// element, front to back, and returns std::optional<U>.
template <class T, class Transform>
[[nodiscard]] auto mapped(const QList<T>& list, Transform&& transform)
{
    using Result = std::invoke_result_t<Transform&, const T&>;
    static_assert(detail::isSpecialization<Result, std::optional>,
        "mapped: the transform returns std::optional<U>");
    QList<typename Result::value_type> out;
    out.reserve(list.size());
    const QList<T> walked = list; // the list as it was, whatever the block does
    for (const T& element : walked)
        if (Result value = transform(element))
            out.append(std::move(*value));
    return out;
}

// The elements for which the predicate returns a non-zero integer (or true), in order.
template <class T, class Test>
[[nodiscard]] QList<T> filtered(const QList<T>& list, Test&& test)
{
    QList<T> out;
    const QList<T> walked = list; // the list as it was, whatever the block does
    for (const T& element : walked)
        if (test(element))
            out.append(element);
    return out;
}

// The elements that satisfy the predicate parsed from `format`, whose "%@" placeholders take the
// arguments in order. A format that does not parse throws std::invalid_argument.
template <class T, class... Args>
[[nodiscard]] QList<T> filteredUsingPredicateString(
    const QList<T>& list, QStringView format, const Args&... args)
{
    const Predicate predicate = Predicate::fromFormat(format, args...);
    QList<T> out;
    for (const T& element : list)
        if (predicate.evaluate(QVariant::fromValue(element)))
            out.append(element);
    return out;
}

// The sum of the block's 32-bit results, added in 64 bits from 0: {2147483647, 1} gives
// 2147483648.
template <class T, class Block>
[[nodiscard]] qint64 collect(const QList<T>& list, Block&& block)
{
    static_assert(detail::isInt32Result<std::invoke_result_t<Block&, const T&>>,
        "collect: the block returns a 32-bit signed integer");
    qint64 sum = 0;
    const QList<T> walked = list; // the list as it was, whatever the block does
    for (const T& element : walked)
        sum += qint64(qint32(block(element)));
    return sum;
}

// Calls the block once for each element, in order.
template <class T, class Block>
void apply(const QList<T>& list, Block&& block)
{
    const QList<T> walked = list; // the list as it was, whatever the block does
    for (const T& element : walked)
        block(element);
}

// The bounding rectangle of the block's points. The extremes start at the 32-bit limits
// (minimum 2147483647, maximum -2147483648), not at infinities, so an empty list gives origin
// (2147483647, 2147483647) with width and height -4294967295, and coordinates beyond those limits
// never become the extreme on that side.
template <class T, class Block>
[[nodiscard]] QRectF calculateExtentsOfPoints(const QList<T>& list, Block&& block)
{
    double minX = 2147483647.0, minY = 2147483647.0;
    double maxX = -2147483648.0, maxY = -2147483648.0;
    const QList<T> walked = list; // the list as it was, whatever the block does
    for (const T& element : walked) {
        const QPointF p = block(element);
        if (p.x() < minX)
            minX = p.x();
        if (p.x() > maxX)
            maxX = p.x();
        if (p.y() < minY)
            minY = p.y();
        if (p.y() > maxY)
            maxY = p.y();
    }
    return QRectF(minX, minY, maxX - minX, maxY - minY);
}

// The range from the smallest to the largest of the block's 32-bit values: location the minimum
// widened with its sign (so a negative minimum is near 2^64), length maximum minus minimum in
// 32-bit wrapping arithmetic, widened with its sign. {3, 7, 5} gives {3, 4}; an empty list gives
// {2147483647, 1}.
template <class T, class Block>
[[nodiscard]] Range calculateExtentsOfValues(const QList<T>& list, Block&& block)
{
    static_assert(detail::isInt32Result<std::invoke_result_t<Block&, const T&>>,
        "calculateExtentsOfValues: the block returns a 32-bit signed integer");
    qint32 minimum = 2147483647, maximum = -2147483647 - 1;
    const QList<T> walked = list; // the list as it was, whatever the block does
    for (const T& element : walked) {
        const qint32 v = block(element);
        if (v < minimum)
            minimum = v;
        if (v > maximum)
            maximum = v;
    }
    const qint32 length = qint32(quint32(maximum) - quint32(minimum));
    return Range { quint64(qint64(minimum)), quint64(qint64(length)) };
}

// ---------------------------------------------------------------------------------------------
// Changing a list in place

// Moves the element at `from` to the drop position `to`, counted before the move: it ends up just
// before the element that was at `to`, or last when `to` is the count. On A B C D, 0 to 2 gives
// B A C D, 2 to 0 gives C A B D, 0 to 4 gives B C D A. `from` not below the count or `to` above
// it throws std::out_of_range.
template <class T>
void moveObjectAtIndex(QList<T>& list, quint64 from, quint64 to)
{
    const quint64 size = quint64(list.size());
    if (from >= size)
        support::throwIndexOutOfRange("moveObjectAtIndex", from, size);
    if (to > size)
        support::throwIndexOutOfRange("moveObjectAtIndex (destination)", to, size);
    T element = list.takeAt(qsizetype(from));
    list.insert(qsizetype(from < to ? to - 1 : to), std::move(element));
}

// Appends `object` unless it is absent or an equal element is present.
template <class T, class U>
void addNewObject(QList<T>& list, const U& object)
{
    std::optional<T> added = detail::asElement<T>(object);
    if (added && !contains(list, *added))
        list.append(std::move(*added));
}

// Appends `object` unless it is absent.
template <class T, class U>
void addObjectSafely(QList<T>& list, const U& object)
{
    if (std::optional<T> added = detail::asElement<T>(object))
        list.append(std::move(*added));
}

// Replaces each element, front to back, with the block's result for it. The block must give an
// object for every element: an absent result throws std::invalid_argument, leaving the elements
// before it replaced.
template <class T, class Block>
void map(QList<T>& list, Block&& block)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        const T held = list[i];
        std::optional<T> result = detail::asElement<T>(block(held));
        if (!result)
            support::throwInvalidArgument("map: the block gave no object");
        list[i] = std::move(*result);
    }
}

// Keeps the elements for which the block returns non-zero. The block sees every element in its
// place; the list changes only after the last call.
template <class T, class Block>
void filter(QList<T>& list, Block&& block)
{
    QList<T> kept;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const T held = list[i];
        if (block(held))
            kept.append(held);
    }
    list = std::move(kept);
}

// Keeps the elements that satisfy the predicate, as filteredUsingPredicateString selects them.
template <class T, class... Args>
void filterUsingPredicateString(QList<T>& list, QStringView format, const Args&... args)
{
    list = filteredUsingPredicateString(list, format, args...);
}

// Removes the element at index 0; an empty list throws std::out_of_range.
template <class T>
void removeFirstObject(QList<T>& list)
{
    if (list.isEmpty())
        support::throwIndexOutOfRange("removeFirstObject", 0, 0);
    list.removeFirst();
}

// ---------------------------------------------------------------------------------------------

// The in-place form of VEXMOR_PROPAGATE_ABSENT: an absent list is left absent, a present one is
// changed.
#ifndef VEXMOR_PROPAGATE_ABSENT_IN_PLACE
#define VEXMOR_PROPAGATE_ABSENT_IN_PLACE(fn, Concept)                                              \
    template <Concept VexmorReceiver, class... VexmorArgs>                                         \
    void fn(std::optional<VexmorReceiver>& receiver, VexmorArgs&&... args)                         \
    {                                                                                              \
        if (receiver)                                                                              \
            fn(*receiver, std::forward<VexmorArgs>(args)...);                                      \
    }
#endif

VEXMOR_PROPAGATE_ABSENT(count, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(empty, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(sorted, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(string, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(path, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(joined, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(contains, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(reverseArray, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(set, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(arrayByAddingNewObject, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(arrayByRemovingObjectIdenticalTo, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(arrayByRemovingObjectsIdenticalTo, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(arrayByRemovingObjectsAtIndexes, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(arrayByRemovingObjectAtIndex, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(arrayByReplacingObject, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(safeObjectAtIndex, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(safeStringAtIndex, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(containsDictionaryWithKey, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(sortedArrayByKey, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(mutableObject, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(immutableObject, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(mapped, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(filtered, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(filteredUsingPredicateString, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(collect, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(apply, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(calculateExtentsOfPoints, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(calculateExtentsOfValues, ListReceiver)

VEXMOR_PROPAGATE_ABSENT_IN_PLACE(moveObjectAtIndex, ListReceiver)
VEXMOR_PROPAGATE_ABSENT_IN_PLACE(addNewObject, ListReceiver)
VEXMOR_PROPAGATE_ABSENT_IN_PLACE(addObjectSafely, ListReceiver)
VEXMOR_PROPAGATE_ABSENT_IN_PLACE(map, ListReceiver)
VEXMOR_PROPAGATE_ABSENT_IN_PLACE(filter, ListReceiver)
VEXMOR_PROPAGATE_ABSENT_IN_PLACE(filterUsingPredicateString, ListReceiver)
VEXMOR_PROPAGATE_ABSENT_IN_PLACE(removeFirstObject, ListReceiver)

} // namespace vexmor
