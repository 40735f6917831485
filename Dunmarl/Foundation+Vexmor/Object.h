// Conveniences for any value: identity, key-value lookup by name, values associated with any
// QObject, and making an object with its properties set by name.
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
//
// Associated values let any QObject carry extra values that it keeps alive, without a field of
// its own for them. A key is an AssociatedValueKey object, and only its address counts, never its
// text:
//
//     inline constexpr AssociatedValueKey sheetKey { u"ProgressSheet" };
//     setAssociatedValue(window, ownedObject(new QDialog(window)), sheetKey);
//     std::shared_ptr<QDialog> sheet = associatedObject<QDialog>(window, sheetKey);
//     setAssociatedValue(window, QVariant(), sheetKey);     // deletes the dialog
//
// The owner holds a copy of each value (a QVariant; use ownedObject() or a std::shared_ptr for an
// object that must stay alive while it is associated). Storing replaces and releases the old value
// of the key; storing an invalid QVariant, or one holding a null pointer, removes the entry. When
// the owner is destroyed, every value it still carries is released. Every entry may be stored and
// read from any thread: a read gets a copy of either the old or the new value, never a released
// one. Old values are released outside the table's lock, so a value's destructor may use
// associated values itself.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QObject>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace DUNMARL_CORE_EXPORT vexmor {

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

// The key of an associated value. Its identity is the key: two keys of equal text are two keys.
// Define each key once, for the life of the program: a namespace-scope `inline constexpr` in a
// header or a `static` one in a source file (a `static` in a header is a different key in every
// file that includes it). The text only names the key for people.
class AssociatedValueKey {
public:
    explicit constexpr AssociatedValueKey(QStringView text) noexcept
        : text_(text)
    {
    }
    AssociatedValueKey(const AssociatedValueKey&) = delete;
    AssociatedValueKey& operator=(const AssociatedValueKey&) = delete;

    [[nodiscard]] constexpr QStringView text() const noexcept { return text_; }

private:
    QStringView text_;
};

// The key of the default slot, associatedValue().
inline constexpr AssociatedValueKey kAssociatedValueKey { u"VexmorAssociatedValue" };
// The name of 0.1, kept for one release: the same key (a key is known by its address).
// NOLINTNEXTLINE(readability-identifier-naming)
[[deprecated(
    "use kAssociatedValueKey")]] inline constexpr const AssociatedValueKey& associatedValueKey
    = kAssociatedValueKey;

// Stores the value on the owner under the key, replacing (and releasing) the value stored there
// before; an invalid QVariant or a null pointer removes the entry. A null owner stores nothing.
void setAssociatedValue(QObject* owner, QVariant value, const AssociatedValueKey& key);
// A temporary key would name nothing that can be read again.
void setAssociatedValue(QObject* owner, QVariant value, const AssociatedValueKey&& key) = delete;
// The value stored on the owner under the key; absent when there is none or the owner is null.
[[nodiscard]] std::optional<QVariant> associatedValueForKey(
    const QObject* owner, const AssociatedValueKey& key);
std::optional<QVariant> associatedValueForKey(const QObject* owner, const AssociatedValueKey&& key)
    = delete;

// The default slot: the same with kAssociatedValueKey.
void setAssociatedValue(QObject* owner, QVariant value);
[[nodiscard]] std::optional<QVariant> associatedValue(const QObject* owner);

// A strong reference to a QObject, to be stored as an associated value: when the last copy of it
// is released the object is deleted (with deleteLater() when that happens on another thread than
// the object's). An object that Qt deleted first (as the child of a deleted parent) is not deleted
// again. Null gives an invalid QVariant.
[[nodiscard]] QVariant ownedObject(QObject* object);
// The object stored under the key with ownedObject(), kept alive by the result; null when there
// is none, when it was deleted already, or when it is not a T.
[[nodiscard]] std::shared_ptr<QObject> associatedObject(
    const QObject* owner, const AssociatedValueKey& key);
template <class T>
[[nodiscard]] std::shared_ptr<T> associatedObject(
    const QObject* owner, const AssociatedValueKey& key)
{
    std::shared_ptr<QObject> object = associatedObject(owner, key);
    T* cast = qobject_cast<T*>(object.get());
    return cast ? std::shared_ptr<T>(std::move(object), cast) : nullptr;
}

// What newWith calls from the program's own code: exported for that, but no part of the interface.
namespace support {
// Writes each entry to the property of that name through the meta-object system. Throws
// std::invalid_argument for a name that is no writable declared property of the object's class,
// and for a value the property cannot take.
void setPropertiesByName(QObject* object, const QVariantMap& properties);
} // namespace support

// A new T, made with its default constructor, with each entry of `properties` written to the
// declared property (Q_PROPERTY) of that name; values convert as QVariant converts them (a number
// to an int property, a number to a bool). An empty map gives a plain new T. A name T does not
// declare as writable, or a value its property cannot take, throws std::invalid_argument, and the
// half-made instance is deleted.
//
//     auto item = newWith<Item>({ { u"name"_s, u"a"_s }, { u"count"_s, 2 } });
template <class T>
requires std::derived_from<T, QObject> && std::default_initializable<T>
[[nodiscard]] std::unique_ptr<T> newWith(const QVariantMap& properties)
{
    auto object = std::make_unique<T>();
    support::setPropertiesByName(object.get(), properties);
    return object;
}

} // namespace vexmor
