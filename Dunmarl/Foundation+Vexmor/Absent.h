// How an absent value flows through the extensions.
//
// Every operation of the vexmor namespace is written for a plain receiver. One macro, placed after
// the plain overloads, adds the form that takes `std::optional<Receiver>`: an absent receiver gives
// an absent result, `false` for a truth value and zero for a count or another number; a present one
// is passed on. So a chain carries an unreadable file through as absent:
//
//     std::optional<QStringList> names =
//     lines(trimmedOfWhitespaceAndNewlines(string(contents(url)))); count(names);   // 0 when the
//     file could not be read
//
// A result that is already optional is not wrapped a second time.
#pragma once

#include "Dunmarl/CoreExport.h"

#include <QList>
#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace vexmor::support {

// The result of a lifted operation, named in the signatures that the macro below writes, and so
// in the program's own symbols.
template <class R>
struct Lifted {
    using type = std::optional<R>;
    static type absent() { return std::nullopt; }
};
template <class U>
struct Lifted<std::optional<U>> {
    using type = std::optional<U>;
    static type absent() { return std::nullopt; }
};
template <class R>
requires std::is_arithmetic_v<R>
struct Lifted<R> {
    using type = R; // false for bool, zero for every other number
    static type absent() { return R {}; }
};
template <>
struct Lifted<void> {
    using type = void;
    static void absent() { }
};

} // namespace vexmor::support

namespace vexmor::detail {

template <class T, template <class...> class Template>
inline constexpr bool isSpecialization = false;
template <template <class...> class Template, class... A>
inline constexpr bool isSpecialization<Template<A...>, Template> = true;

} // namespace vexmor::detail

// Adds `fn(const std::optional<T>&, args...)` for every receiver type T that satisfies `Concept`
// and for which a plain `fn(T, args...)` is declared before this point. Headers use a concept that
// names their own receiver type, so two headers can lift the same name without a clash.
#define VEXMOR_PROPAGATE_ABSENT(fn, Concept)                                                       \
    template <Concept VexmorReceiver, class... VexmorArgs>                                         \
    auto fn(const std::optional<VexmorReceiver>& receiver, VexmorArgs&&... args)                   \
        ->typename ::vexmor::support::Lifted<decltype(fn(                                          \
            *receiver, std::forward<VexmorArgs>(args)...))>::type                                  \
    {                                                                                              \
        using VexmorLifted = ::vexmor::support::Lifted<decltype(fn(                                \
            *receiver, std::forward<VexmorArgs>(args)...))>;                                       \
        if (!receiver)                                                                             \
            return VexmorLifted::absent();                                                         \
        return fn(*receiver, std::forward<VexmorArgs>(args)...);                                   \
    }

namespace DUNMARL_CORE_EXPORT vexmor {

// Receiver concepts for the lifting macro, one per extended type family.
template <class T>
concept AnyList = detail::isSpecialization<T, QList>;
// Text (String.h, and the headers that take a path as text).
template <class T>
concept StringReceiver = std::same_as<T, QString>;

} // namespace vexmor
