#include "PropertyList.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace vexmor::detail {

namespace {

std::optional<QVariant> readValue(QXmlStreamReader& xml);

// Reads the children of the current element up to its end; absent on any malformed child.
std::optional<QVariant> readContainer(QXmlStreamReader& xml, bool isDict)
{
    QVariantList list;
    QVariantMap map;
    QString key;
    bool haveKey = false;
    while (xml.readNextStartElement()) {
        if (isDict && !haveKey) {
            if (xml.name() != u"key")
                return std::nullopt;
            key = xml.readElementText();
            haveKey = true;
            continue;
        }
        auto value = readValue(xml);
        if (!value)
            return std::nullopt;
        if (isDict) {
            map.insert(key, *value);
            haveKey = false;
        } else {
            list.append(*value);
        }
    }
    if (xml.hasError() || haveKey)
        return std::nullopt;
    return isDict ? QVariant(map) : QVariant(list);
}

std::optional<QVariant> readValue(QXmlStreamReader& xml)
{
    const QStringView name = xml.name();
    if (name == u"dict")
        return readContainer(xml, true);
    if (name == u"array")
        return readContainer(xml, false);
    if (name == u"true" || name == u"false") {
        const bool value = name == u"true";
        xml.skipCurrentElement();
        return QVariant(value);
    }
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (kind == u"string")
        return QVariant(text);
    if (kind == u"integer") {
        bool ok = false;
        const qlonglong value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (kind == u"real") {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (kind == u"date") {
        const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return value.isValid() ? std::optional<QVariant>(QVariant(value)) : std::nullopt;
    }
    if (kind == u"data") {
        QString compact = text;
        compact.remove(QRegularExpression(u"\\s"_s));
        return QVariant(QByteArray::fromBase64(compact.toLatin1()));
    }
    return std::nullopt;
}

void writeValue(QXmlStreamWriter& xml, const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement(u"dict"_s);
        const QVariantMap map = value.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            xml.writeTextElement(u"key"_s, it.key());
            writeValue(xml, it.value());
        }
        xml.writeEndElement();
        return;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        xml.writeStartElement(u"array"_s);
        for (const QVariant& element : value.toList())
            writeValue(xml, element);
        xml.writeEndElement();
        return;
    }
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? u"true"_s : u"false"_s);
        return;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        xml.writeTextElement(u"integer"_s, value.toString());
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        xml.writeTextElement(u"real"_s, QString::number(value.toDouble(), 'g', 17));
        return;
    case QMetaType::QDateTime:
        xml.writeTextElement(u"date"_s,
                             value.toDateTime().toUTC().toString(Qt::ISODate));
        return;
    case QMetaType::QByteArray:
        xml.writeTextElement(u"data"_s, QString::fromLatin1(value.toByteArray().toBase64()));
        return;
    default:
        xml.writeTextElement(u"string"_s, value.toString());
        return;
    }
}

} // namespace

std::optional<QVariant> readPropertyList(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"plist")
        return std::nullopt;
    if (!xml.readNextStartElement())
        return std::nullopt;
    auto value = readValue(xml);
    if (!value)
        return std::nullopt;
    xml.skipCurrentElement(); // the rest of <plist>
    if (xml.hasError())
        return std::nullopt;
    return value;
}

QByteArray writePropertyList(const QVariant& value)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // one tab per level
    xml.writeStartDocument();
    xml.writeStartElement(u"plist"_s);
    xml.writeAttribute(u"version"_s, u"1.0"_s);
    writeValue(xml, value);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

} // namespace vexmor::detail

namespace vexmor::detail {

namespace {

bool readSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true; // a new, empty file
    const auto value = readPropertyList(bytes);
    if (!value || value->typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap dict = value->toMap();
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writeSettings(QIODevice& device, const QSettings::SettingsMap& map)
{
    QVariantMap dict;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        dict.insert(it.key(), it.value());
    const QByteArray bytes = writePropertyList(dict);
    return device.write(bytes) == bytes.size();
}

} // namespace

QSettings::Format propertyListSettingsFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(u"plist"_s, readSettings, writeSettings, Qt::CaseSensitive);
    return format;
}

} // namespace vexmor::detail
