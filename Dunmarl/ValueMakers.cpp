#include "ValueMakers.h"

#include "Dunmarl/Foundation+Vexmor/Object.h"
#include "Dunmarl/makeString.h"

#include <QRectF>
#include <QVariantHash>
#include <QVariantMap>

#include <algorithm>
#include <cmath>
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
    return !object.isValid() || object.isNull();
}

double component(float value)
{
    return std::isnan(value) ? 0.0 : double(value);
}

QColor colorOf(double red, double green, double blue, double alpha)
{
    return QColor::fromRgbF(
        float(red), float(green), float(blue), float(std::clamp(alpha, 0.0, 1.0)));
}

} // namespace

QString makeDescription(const QVariant& object, const QStringList& keys)
{
    QString text;
    for (const QString& key : keys) {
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
    return makeDescription(QVariant::fromValue(const_cast<QObject*>(object)), keys);
}

QVariant makeRectValue(double x, double y, double width, double height)
{
    return QVariant(QRectF(x, y, width, height));
}

QColor makeColor(float red, float green, float blue, float alpha)
{
    return colorOf(component(red), component(green), component(blue), component(alpha));
}

QColor makeColor255(float red, float green, float blue, float alpha)
{
    return colorOf(component(red) / 255.0, component(green) / 255.0, component(blue) / 255.0,
        component(alpha) / 255.0);
}

} // namespace vexmor
