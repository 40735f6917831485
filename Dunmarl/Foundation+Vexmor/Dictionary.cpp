/*
 * Answers a message sent by name to a dictionary. The name is compared with a constant table of
 * operations, and a match runs that row's function on the dictionary and the arguments. A name
 * without a row becomes a plain key lookup. The number of arguments is checked before the row's
 * function runs, so those functions index the list directly and check just the type of a key. Both
 * checks throw std::invalid_argument, whereas a missing entry gives an absent result.
 */
#include "Dictionary.h"

#include "Dunmarl/Foundation+Vexmor/Object.h"
#include "Dunmarl/makeString.h"

#include <QStringList>

#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

using Arguments = const QVariantList&;
using Operation = std::optional<QVariant> (*)(const QVariantMap&, Arguments);

QString keyArgument(const QVariant& argument, QStringView name)
{
    // The type must match exactly: a number is refused here even though toString() could convert
    // it, so 5 is not taken for the key "5".
    if (argument.typeId() != QMetaType::QString)
        throw std::invalid_argument(name.toString().toStdString() + ": the key is not a string");
    return argument.toString();
}

template <class T>
std::optional<QVariant> boxed(const std::optional<T>& value)
{
    // An empty optional stays empty instead of turning into a present but invalid QVariant.
    return value ? std::optional<QVariant>(QVariant::fromValue(*value)) : std::nullopt;
}

// The operations a dictionary has of its own, by message name. A name here is never looked up as
// a key.
struct OwnOperation {
    QStringView name;
    Operation run;
};

// The colons in a name set how many arguments its function may index, so a new row that reads a[1]
// needs two colons in its name.
const OwnOperation kOwnOperations[] = {
    { u"count",
        [](const QVariantMap& d, Arguments) -> std::optional<QVariant> {
            return QVariant::fromValue(quint64(d.size()));
        } },
    { u"allKeys",
        [](const QVariantMap& d, Arguments) -> std::optional<QVariant> {
            return QVariant(d.keys());
        } },
    { u"allValues",
        [](const QVariantMap& d, Arguments) -> std::optional<QVariant> {
            // Values come in ascending key order, as the keys of allKeys do, so equal positions in
            // the two lists belong together.
            return QVariant(d.values());
        } },
    { u"description",
        [](const QVariantMap& d, Arguments) -> std::optional<QVariant> {
            return QVariant(describe(d));
        } },
    { u"JSONData", [](const QVariantMap& d, Arguments) { return boxed(JSONData(d)); } },
    { u"mutableObject",
        [](const QVariantMap& d, Arguments) -> std::optional<QVariant> {
            return QVariant(mutableObject(d));
        } },
    { u"immutableObject",
        [](const QVariantMap& d, Arguments) -> std::optional<QVariant> {
            return QVariant(immutableObject(d));
        } },
    { u"id",
        [](const QVariantMap& d, Arguments) -> std::optional<QVariant> { return QVariant(d); } },
    { u"objectForKey:",
        [](const QVariantMap& d, Arguments a) -> std::optional<QVariant> {
            // Going through the iterator keeps a stored invalid QVariant, which is returned as
            // present, apart from a missing key.
            const auto found = d.constFind(keyArgument(a[0], u"objectForKey:"));
            return found == d.cend() ? std::nullopt : std::optional<QVariant>(*found);
        } },
    { u"valueForKey:",
        [](const QVariantMap& d, Arguments a) {
            return valueForKey(QVariant(d), keyArgument(a[0], u"valueForKey:"));
        } },
    { u"valueForKeyPath:",
        [](const QVariantMap& d, Arguments a) {
            return valueForKeyPath(QVariant(d), keyArgument(a[0], u"valueForKeyPath:"));
        } },
    { u"dictionaryByAddingValue:forKey:",
        [](const QVariantMap& d, Arguments a) -> std::optional<QVariant> {
            return QVariant(dictionaryByAddingValue(
                d, a[0], keyArgument(a[1], u"dictionaryByAddingValue:forKey:")));
        } },
};

} // namespace

std::optional<QVariant> valueForMessage(
    const QVariantMap& dictionary, QStringView name, const QVariantList& arguments)
{
    for (const OwnOperation& operation : kOwnOperations) {
        // The whole name has to match, colons included: "objectForKey" without its colon passes
        // every row and is looked up as an entry.
        if (operation.name != name)
            continue;
        // "count" expects 0 arguments, "dictionaryByAddingValue:forKey:" expects 2.
        const qsizetype expected = name.count(u':');
        if (arguments.size() != expected) {
            const QString why = makeString("%@ takes %lld arguments, not %lld", name,
                qint64(expected), qint64(arguments.size()));
            throw std::invalid_argument(why.toStdString());
        }
        return operation.run(dictionary, arguments);
    }
    // Any other message reads the entry of that name; its arguments play no part.
    const auto found = dictionary.constFind(name.toString());
    return found == dictionary.cend() ? std::nullopt : std::optional<QVariant>(*found);
}

} // namespace vexmor
