#include "Object.h"

#include <QByteArray>
#include <QMetaProperty>
#include <QSequentialIterable>
#include <QStringList>
#include <QVariantHash>
#include <QVariantList>
#include <QVariantMap>

namespace vexmor {

namespace {

std::optional<QVariant> propertyOf(const QObject* object, QStringView key)
{
    if (!object)
        return std::nullopt;
    const QByteArray name = key.toUtf8();
    const QMetaObject* meta = object->metaObject();
    if (const int index = meta->indexOfProperty(name.constData()); index >= 0) {
        const QMetaProperty property = meta->property(index);
        if (!property.isReadable())
            return std::nullopt;
        return property.read(object);
    }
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
    return meta->property(index).readOnGadget(gadget.constData());
}

template <class List> QVariant mapOverList(const List& list, QStringView key)
{
    QVariantList values;
    values.reserve(list.size());
    for (const auto& element : list)
        values.append(valueForKey(QVariant(element), key).value_or(QVariant()));
    return values;
}

} // namespace

std::optional<QVariant> valueForKey(const QVariant& object, QStringView key)
{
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
    if (key == u"self")
        return object ? std::optional<QVariant>(QVariant::fromValue(const_cast<QObject*>(object)))
                      : std::nullopt;
    return propertyOf(object, key);
}

std::optional<QVariant> valueForKeyPath(const QVariant& object, QStringView keyPath)
{
    std::optional<QVariant> current = object;
    for (QStringView key : keyPath.tokenize(u'.')) {
        current = valueForKey(*current, key);
        if (!current)
            return std::nullopt;
    }
    return keyPath.isEmpty() ? std::nullopt : current;
}

std::optional<QVariant> valueForKeyPath(const QObject* object, QStringView keyPath)
{
    if (!object)
        return std::nullopt;
    return valueForKeyPath(QVariant::fromValue(const_cast<QObject*>(object)), keyPath);
}

} // namespace vexmor
