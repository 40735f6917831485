// Operations on dictionaries (QVariantMap, and QMap in general): copies, a copy with one entry
// set or removed, JSON text (JSON.h), and by-name access.
//
//     QVariantMap book { { u"title"_s, u"Dune"_s } };
//     valueForMessage(book, u"title");                      // u"Dune"
//     valueForMessage(book, u"setTitle:", { u"x"_s });      // absent; book is unchanged
//     valueForMessage(book, u"count");                      // 1: the dictionary's own operation
//     dictionaryByAddingValue(book, QVariant(), u"title"_s); // {}
//
// Each function also takes a std::optional dictionary: absent in gives absent out.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"
#include "Dunmarl/Foundation+Vexmor/Array.h"
#include "Dunmarl/Foundation+Vexmor/JSON.h"

#include <QMap>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

template <class T>
concept DictionaryReceiver = detail::isSpecialization<T, QMap>;

// A copy to change (QMap is both kinds; the copy shares the entries until changed).
template <class K, class V>
[[nodiscard]] QMap<K, V> mutableObject(const QMap<K, V>& dictionary)
{
    return dictionary;
}

// A copy that stays as it is.
template <class K, class V>
[[nodiscard]] QMap<K, V> immutableObject(const QMap<K, V>& dictionary)
{
    return dictionary;
}

// A copy in which `key` holds `value`, replacing what it held; an absent value (std::nullopt, an
// invalid QVariant, a null pointer) removes the key instead. The dictionary is not changed.
template <class K, class V, class U>
[[nodiscard]] QMap<K, V> dictionaryByAddingValue(
    const QMap<K, V>& dictionary, const U& value, const K& key)
{
    QMap<K, V> out = mutableObject(dictionary);
    if (std::optional<V> stored = detail::asElement<V>(value))
        out.insert(key, std::move(*stored));
    else
        out.remove(key);
    return immutableObject(out);
}

// The dictionary's answer to the message `name`, sent by name with `arguments`, as if the
// dictionary were an object whose read-only properties are its entries:
// - The dictionary's own operations answer as themselves: count, allKeys, allValues,
//   description, JSONData, mutableObject, immutableObject, id, objectForKey:, valueForKey:,
//   valueForKeyPath: and dictionaryByAddingValue:forKey:, each with one argument per colon
//   (another number of arguments throws std::invalid_argument). Their absent results are absent.
// - Any other name answers with the entry whose key is that very text, colons included, or absent
//   when there is none. Its arguments are not used, and nothing is changed: "setName:" looks up
//   the key "setName:".
// Every name is accepted with any arguments; the dictionary itself is never changed.
[[nodiscard]] std::optional<QVariant> valueForMessage(
    const QVariantMap& dictionary, QStringView name, const QVariantList& arguments = {});

VEXMOR_PROPAGATE_ABSENT(mutableObject, DictionaryReceiver)
VEXMOR_PROPAGATE_ABSENT(immutableObject, DictionaryReceiver)
VEXMOR_PROPAGATE_ABSENT(dictionaryByAddingValue, DictionaryReceiver)
VEXMOR_PROPAGATE_ABSENT(valueForMessage, DictionaryReceiver)

} // namespace vexmor
