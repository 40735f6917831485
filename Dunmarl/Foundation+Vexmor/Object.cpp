/*
 * Reads values by name out of variants and objects, and keeps extra values for QObjects in a table
 * beside them. A lookup picks its way by the exact type held in the QVariant; lists call the
 * lookup again for each element, and a dotted path feeds each result into the next step. The
 * associated values live in one process-wide table behind a mutex, where owners and keys are known
 * by address alone. Whatever is taken out of that table is moved to a local first and released
 * after the lock, since releasing it can run a destructor that comes back to the table. Setting
 * properties by name is separate and reports failure by throwing.
 */
#include "Object.h"

#include "Dunmarl/makeString.h"

#include <QByteArray>
#include <QHash>
#include <QMetaProperty>
#include <QMutex>
#include <QPointer>
#include <QSequentialIterable>
#include <QStringList>
#include <QThread>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

namespace vexmor {

namespace {

std::optional<QVariant> propertyOf(const QObject* object, QStringView key)
{
    if (!object)
        return std::nullopt;
    const QByteArray name = key.toUtf8();
    const QMetaObject* meta = object->metaObject();
    // A declared property wins over a dynamic one of the same name, and one that cannot be read
    // ends the search as absent.
    if (const int index = meta->indexOfProperty(name.constData()); index >= 0) {
        const QMetaProperty property = meta->property(index);
        if (!property.isReadable())
            return std::nullopt;
        return property.read(object);
    }
    // property() returns an invalid QVariant for an unknown name, so the name list is asked first
    // to tell that apart from a property that exists.
    if (object->dynamicPropertyNames().contains(name))
        return object->property(name.constData());
    return std::nullopt;
}

std::optional<QVariant> gadgetPropertyOf(
    const QVariant& gadget, const QMetaObject* meta, QStringView key)
{
    const int index = meta->indexOfProperty(key.toUtf8().constData());
    if (index < 0 || !meta->property(index).isReadable())
        return std::nullopt;
    // Reads straight from the gadget stored inside the variant, which only has to live until the
    // value has been returned.
    return meta->property(index).readOnGadget(gadget.constData());
}

template <class List>
QVariant mapOverList(const List& list, QStringView key)
{
    QVariantList values;
    values.reserve(list.size());
    // A missing value still takes a slot, so result i belongs to element i. Inner lists are mapped
    // in turn: {{p, p}, {p}} gives {{n, n}, {n}}.
    for (const auto& element : list)
        values.append(valueForKey(QVariant(element), key).value_or(QVariant()));
    return values;
}

} // namespace

std::optional<QVariant> valueForKey(const QVariant& object, QStringView key)
{
    // Comes before the "self" test, so a null object does not even have itself. It also keeps null
    // pointers away from the branches below.
    if (key.isEmpty() || !object.isValid() || object.isNull())
        return std::nullopt;
    if (key == u"self")
        return object;

    const QMetaType type = object.metaType();
    if (type == QMetaType::fromType<QVariantMap>()) {
        const auto& map = *static_cast<const QVariantMap*>(object.constData());
        const auto found = map.constFind(key.toString());
        return found == map.cend() ? std::nullopt : std::optional<QVariant>(*found);
    }
    if (type == QMetaType::fromType<QVariantHash>()) {
        const auto& hash = *static_cast<const QVariantHash*>(object.constData());
        const auto found = hash.constFind(key.toString());
        return found == hash.cend() ? std::nullopt : std::optional<QVariant>(*found);
    }
    // The variant stores the pointer itself, so constData() is the address of a pointer and is
    // read through once to get the object.
    if (type.flags() & QMetaType::PointerToQObject)
        return propertyOf(*static_cast<QObject* const*>(object.constData()), key);
    if (type.flags() & QMetaType::IsGadget) {
        if (const QMetaObject* meta = type.metaObject())
            return gadgetPropertyOf(object, meta, key);
        return std::nullopt;
    }
    if (type == QMetaType::fromType<QVariantList>())
        return mapOverList(*static_cast<const QVariantList*>(object.constData()), key);
    if (type == QMetaType::fromType<QStringList>())
        return mapOverList(*static_cast<const QStringList*>(object.constData()), key);
    // Any other registered sequence (QList<QObject*>, std::vector<int>, ...). Text and bytes are
    // values here, not sequences of characters.
    if (type != QMetaType::fromType<QString>() && type != QMetaType::fromType<QByteArray>()
        && object.canConvert<QSequentialIterable>()) {
        return mapOverList(object.value<QSequentialIterable>(), key);
    }
    return std::nullopt;
}

std::optional<QVariant> valueForKey(const QObject* object, QStringView key)
{
    // A QVariant holds a plain QObject*, hence the const_cast; nothing is written through it here.
    if (key == u"self")
        return object ? std::optional<QVariant>(QVariant::fromValue(const_cast<QObject*>(object)))
                      : std::nullopt;
    return propertyOf(object, key);
}

std::optional<QVariant> valueForKeyPath(const QVariant& object, QStringView keyPath)
{
    std::optional<QVariant> current = object;
    // Empty parts are kept, so "a..b" and "a." reach valueForKey with an empty key and end as
    // absent. A map key that contains a dot cannot be reached by a path.
    for (QStringView key : keyPath.tokenize(u'.')) {
        current = valueForKey(*current, key);
        if (!current)
            return std::nullopt;
    }
    // Without this test an empty path could hand back the starting object.
    return keyPath.isEmpty() ? std::nullopt : current;
}

std::optional<QVariant> valueForKeyPath(const QObject* object, QStringView keyPath)
{
    if (!object)
        return std::nullopt;
    return valueForKeyPath(QVariant::fromValue(const_cast<QObject*>(object)), keyPath);
}

// Associated values: a side table from owner to its entries, guarded by one lock. An owner's
// record is made with its first entry, together with a connection to its destroyed() signal that
// takes the record out again, and is dropped with its last entry.

namespace {

struct OwnerRecord {
    QHash<const AssociatedValueKey*, QVariant> values;
    // Kept so that removing the last entry can disconnect it. Otherwise storing and removing in
    // turn would pile up connections on a living owner.
    QMetaObject::Connection watch;
};

struct AssociationTable {
    QMutex mutex;
    QHash<const QObject*, OwnerRecord> owners;
};

// Never destroyed: owners may still be destroyed while the program ends.
AssociationTable& associations()
{
    static AssociationTable* table = new AssociationTable();
    return *table;
}

// Runs from destroyed(), when the parts of the owner derived from QObject are already gone, so the
// pointer is used as a table key and never followed.
void releaseAll(const QObject* owner)
{
    OwnerRecord record; // its values are released at the end of this function, outside the lock
    {
        AssociationTable& table = associations();
        QMutexLocker lock(&table.mutex);
        const auto found = table.owners.find(owner);
        // Possible when another thread has just removed the last entry and has not yet
        // disconnected the watch.
        if (found == table.owners.end())
            return;
        record = std::move(*found);
        table.owners.erase(found);
    }
}

bool removes(const QVariant& value)
{
    return !value.isValid() || value.isNull();
}

// Deletes the object held by ownedObject(), unless Qt has deleted it already.
struct ObjectReleaser {
    // Becomes null when the object is destroyed by anyone, for example by its parent.
    QPointer<QObject> guard;

    // The argument is ignored because it may point to an object that no longer exists; only the
    // guard can tell.
    void operator()(QObject*) const
    {
        QObject* object = guard.data();
        if (!object)
            return;
        // An object must not be deleted while its own thread may be delivering events to it, so
        // from elsewhere the deletion is posted to that thread and waits for its event loop.
        if (object->thread() == QThread::currentThread())
            delete object;
        else
            object->deleteLater();
    }
};

} // namespace

void setAssociatedValue(QObject* owner, QVariant value, const AssociatedValueKey& key)
{
    if (!owner)
        return;
    QVariant old; // released after the lock is given up
    QMetaObject::Connection unwatch;
    {
        AssociationTable& table = associations();
        QMutexLocker lock(&table.mutex);
        auto record = table.owners.find(owner);
        if (removes(value)) {
            if (record == table.owners.end())
                return;
            old = record->values.take(&key);
            // A record in the table has at least one entry, so an empty one goes at once. Its
            // connection is only noted here and is cut after the lock.
            if (record->values.isEmpty()) {
                unwatch = record->watch;
                table.owners.erase(record);
            }
        } else {
            if (record == table.owners.end()) {
                record = table.owners.insert(owner, OwnerRecord {});
                // Captures the address alone. With no context object in the connect call, Qt runs
                // the lambda directly in the thread that destroys the owner.
                const QObject* id = owner;
                record->watch
                    = QObject::connect(owner, &QObject::destroyed, [id] { releaseAll(id); });
            }
            // For a new key operator[] makes an invalid QVariant first, so old is then empty and
            // its release does nothing.
            old = std::exchange(record->values[&key], std::move(value));
        }
    }
    if (unwatch)
        QObject::disconnect(unwatch);
}

std::optional<QVariant> associatedValueForKey(const QObject* owner, const AssociatedValueKey& key)
{
    if (!owner)
        return std::nullopt;
    AssociationTable& table = associations();
    QMutexLocker lock(&table.mutex);
    const auto record = table.owners.constFind(owner);
    if (record == table.owners.cend())
        return std::nullopt;
    const auto found = record->values.constFind(&key);
    if (found == record->values.cend())
        return std::nullopt;
    // The copy is made before the lock goes out of scope, so a concurrent store cannot release the
    // value in the middle of it.
    return *found;
}

void setAssociatedValue(QObject* owner, QVariant value)
{
    setAssociatedValue(owner, std::move(value), kAssociatedValueKey);
}

std::optional<QVariant> associatedValue(const QObject* owner)
{
    return associatedValueForKey(owner, kAssociatedValueKey);
}

QVariant ownedObject(QObject* object)
{
    if (!object)
        return QVariant();
    // Copies of this variant share one count. Calling ownedObject() twice for the same object
    // makes two separate counts, and the first to run out deletes the object, so call it once and
    // copy the result.
    return QVariant::fromValue(std::shared_ptr<QObject>(object, ObjectReleaser { object }));
}

std::shared_ptr<QObject> associatedObject(const QObject* owner, const AssociatedValueKey& key)
{
    const std::optional<QVariant> value = associatedValueForKey(owner, key);
    // The type must match exactly: a std::shared_ptr of a derived class stored directly is not
    // found here.
    if (!value || value->metaType() != QMetaType::fromType<std::shared_ptr<QObject>>())
        return nullptr;
    auto object = *static_cast<const std::shared_ptr<QObject>*>(value->constData());
    // Only pointers made by ownedObject() carry this deleter. Any other shared_ptr<QObject> gives
    // null, as it has no guard to show whether Qt has deleted the object.
    const auto* releaser = std::get_deleter<ObjectReleaser>(object);
    if (!releaser || !releaser->guard)
        return nullptr;
    return object;
}

namespace support {

// The object must not be null. Entries are written in key order, and a throw leaves the earlier
// ones in place: with "count" good and "name" bad, count is already set.
void setPropertiesByName(QObject* object, const QVariantMap& properties)
{
    const QMetaObject* meta = object->metaObject();
    for (auto entry = properties.cbegin(); entry != properties.cend(); ++entry) {
        const QByteArray name = entry.key().toUtf8();
        const int index = meta->indexOfProperty(name.constData());
        // Checked through the meta-object because QObject::setProperty would turn a misspelt name
        // into a new dynamic property.
        if (index < 0 || !meta->property(index).isWritable()) {
            throw std::invalid_argument(makeString(
                u"%@ has no settable property named \"%@\"", meta->className(), entry.key())
                                            .toStdString());
        }
        const QMetaProperty property = meta->property(index);
        if (!property.write(object, entry.value())) {
            throw std::invalid_argument(
                makeString(u"The property \"%@\" of %@ (%@) cannot take the value %@", entry.key(),
                    meta->className(), property.typeName(), entry.value())
                    .toStdString());
        }
    }
}

} // namespace support

} // namespace vexmor
