// Operations on ordered lists (QList<T>, QStringList, QVariantList).
//
//     QStringList names = ...;
//     auto kept = filtered(names, [](const QString& n) { return int(!n.startsWith(u'.')); });
//     auto sizes = mapped(names, [](const QString& n) -> std::optional<qsizetype> { ... });
//     auto hits = filteredUsingPredicateString(names, u"self BEGINSWITH[cd] %@", u"abc"_s);
//
// The receiver is never changed; each result is a new list. An absent list counts 0 and gives
// absent results.
#pragma once

#include "Dunmarl/Foundation+Vexmor/Absent.h"
#include "Dunmarl/Foundation+Vexmor/Predicate.h"

#include <QList>
#include <QVariant>

#include <optional>
#include <stdexcept>
#include <type_traits>

namespace vexmor {

template <class T>
concept ListReceiver = detail::isSpecialization<T, QList>;

// The number of elements.
template <class T>
[[nodiscard]] quint64 count(const QList<T>& list)
{
    return quint64(list.size());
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
    for (const T& element : list)
        if (Result value = transform(element))
            out.append(std::move(*value));
    return out;
}

// The elements for which the predicate returns a non-zero integer (or true), in order.
template <class T, class Test>
[[nodiscard]] QList<T> filtered(const QList<T>& list, Test&& test)
{
    QList<T> out;
    for (const T& element : list)
        if (test(element))
            out.append(element);
    return out;
}

// The elements that satisfy the predicate parsed from `format`, whose "%@" placeholders take the
// arguments in order. A format that does not parse throws std::invalid_argument.
template <class T, class... Args>
[[nodiscard]] QList<T> filteredUsingPredicateString(const QList<T>& list, QStringView format,
                                                    const Args&... args)
{
    const Predicate predicate = Predicate::fromFormat(format, args...);
    QList<T> out;
    for (const T& element : list)
        if (predicate.evaluate(QVariant::fromValue(element)))
            out.append(element);
    return out;
}

VEXMOR_PROPAGATE_ABSENT(count, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(mapped, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(filtered, ListReceiver)
VEXMOR_PROPAGATE_ABSENT(filteredUsingPredicateString, ListReceiver)

} // namespace vexmor
