/*
 * Turns an object and a list of keys into readable text, one line for each key, and boxes a
 * rectangle. Both makeDescription overloads end in the QVariant one, which reads values through
 * valueForKey and lets makeString print them.
 */
#include "ValueMakers.h"

#include "Dunmarl/Foundation+Vexmor/Object.h"
#include "Dunmarl/makeString.h"

#include <QRectF>
#include <QVariantHash>
#include <QVariantMap>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

bool isMap(const QVariant& object)
{
    const QMetaType type = object.metaType();
    return type == QMetaType::fromType<QVariantMap>()
        || type == QMetaType::fromType<QVariantHash>();
}

bool isNullObject(const QVariant& object)
{
    // A variant holding a null pointer is valid yet null, so both tests are needed.
    return !object.isValid() || object.isNull();
}

} // namespace

QString makeDescription(const QVariant& object, const QStringList& keys)
{
    QString text;
    for (const QString& key : keys) {
        // Stays unset for a null object and for a missing map entry; makeString then prints
        // "(null)".
        std::optional<QVariant> value;
        if (!isNullObject(object)) {
            value = valueForKey(object, key);
            if (!value && !isMap(object)) {
                throw std::invalid_argument(
                    makeString(u"makeDescription: %@ has no readable value for the key \"%@\"",
                        object.metaType().name(), key)
                        .toStdString());
            }
        }
        text += makeString(u"\n%@: %@", key, value);
    }
    return text;
}

QString makeDescription(const QObject* object, const QStringList& keys)
{
    // The cast gives the variant the plain QObject* type. The object is only read.
    return makeDescription(QVariant::fromValue(const_cast<QObject*>(object)), keys);
}

QVariant makeRectValue(double x, double y, double width, double height)
{
    return QVariant(QRectF(x, y, width, height));
}

} // namespace vexmor
