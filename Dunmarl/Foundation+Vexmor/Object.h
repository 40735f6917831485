// Conveniences for any value: identity, and key-value lookup by name.
//
// Key-value lookup reads a named value out of a QVariant the same way for every kind of holder:
//
//     QVariantMap person { { u"name"_s, u"Ada"_s } };
//     valueForKey(person, u"name");                  // u"Ada"
//     valueForKeyPath(QVariant::fromValue(window), u"parent.objectName");
//     valueForKey(QVariantList { person, person }, u"name");   // { u"Ada", u"Ada" }
//
// A key names
//   - an entry of a QVariantMap or QVariantHash;
//   - a property of a QObject held as a pointer (declared with Q_PROPERTY, or a dynamic property
//     set with QObject::setProperty), or of a Q_GADGET value;
//   - for a list (QVariantList, QStringList or another registered sequence), the list of every
//     element's value for the key, in order, with a null QVariant where an element has none;
//   - "self": the object itself, whatever it holds.
// Absent (std::nullopt) means there is no such key; a present value may itself be a null QVariant
// (a map entry holding nothing, a property holding a null pointer).
#pragma once

#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QObject>
#include <QStringView>
#include <QVariant>

#include <concepts>
#include <optional>
#include <type_traits>
#include <utility>

namespace vexmor {

template <class T>
concept VariantReceiver = std::same_as<T, QVariant>;

// The argument itself, unchanged: an lvalue comes back as a reference to the same object, a
// temporary is moved into the result (so the result never dangles).
template <class T>
[[nodiscard]] constexpr T id(T&& value) noexcept(std::is_nothrow_constructible_v<T, T&&>)
{
    return std::forward<T>(value);
}

// The object's value for one key (see above); absent when the object has no such key, when it is
// a null QVariant or a null QObject pointer, or when the key is empty.
[[nodiscard]] std::optional<QVariant> valueForKey(const QVariant& object, QStringView key);
// The property `key` of a QObject; absent for a null pointer or an unknown property.
[[nodiscard]] std::optional<QVariant> valueForKey(const QObject* object, QStringView key);

// Follows a dotted path ("owner.address.city") one key at a time; absent as soon as a step is.
// A step over a list maps the rest of the path over its elements.
[[nodiscard]] std::optional<QVariant> valueForKeyPath(const QVariant& object, QStringView keyPath);
[[nodiscard]] std::optional<QVariant> valueForKeyPath(const QObject* object, QStringView keyPath);

VEXMOR_PROPAGATE_ABSENT(valueForKey, VariantReceiver)
VEXMOR_PROPAGATE_ABSENT(valueForKeyPath, VariantReceiver)

} // namespace vexmor
