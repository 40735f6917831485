#include "PropertyList.h"

#include "Logging.h"
#include "Numbers.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using namespace Qt::StringLiterals;

namespace vexmor::detail {

namespace {

std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth);

bool isNameStart(char32_t c)
{
    return c == U':' || c == U'_' || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z')
        || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
        || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || c == 0x200C || c == 0x200D
        || (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF)
        || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF)
        || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// True for a name as XML 1.0 spells element and attribute names.
bool isXmlName(QStringView name)
{
    const QList<uint> points = name.toUcs4();
    if (points.isEmpty() || !isNameStart(points.front()))
        return false;
    return std::all_of(points.begin() + 1, points.end(), [](char32_t c) {
        return isNameStart(c) || c == U'-' || c == U'.' || (c >= U'0' && c <= U'9') || c == 0xB7
            || (c >= 0x300 && c <= 0x36F) || c == 0x203F || c == 0x2040;
    });
}

// At the start of an element: true when its name and those of its attributes are XML names, which
// the stream reader does not check everywhere; raises an error otherwise.
bool hasXmlNames(QXmlStreamReader& xml)
{
    bool valid = isXmlName(xml.qualifiedName());
    for (const QXmlStreamAttribute& attribute : xml.attributes())
        valid = valid && isXmlName(attribute.qualifiedName());
    if (!valid)
        xml.raiseError(u"not an XML name"_s);
    return valid;
}

// True when the document's bytes are characters that XML 1.0 allows, which the stream reader does
// not check everywhere (a NUL byte in a name, an invalid byte after the root element). A document
// in UTF-8, as property lists are, is checked character by character; one in another declared
// encoding has its control bytes checked, and one in UTF-16 is left to the stream reader.
bool hasXmlCharacters(const QByteArray& bytes, QStringView encoding)
{
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE"))
        return true;
    if (encoding.isEmpty() || encoding.compare(u"UTF-8", Qt::CaseInsensitive) == 0) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder(bytes);
        return !decoder.hasError() && isXmlText(text);
    }
    return std::none_of(bytes.begin(), bytes.end(),
        [](char c) { return uchar(c) < 0x20 && c != '\t' && c != '\n' && c != '\r'; });
}

// The digits of a real as writers write them: "1", "-2.5", ".5e-3".
bool isDecimal(const QString& text)
{
    static const QRegularExpression form(
        u"\\A[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)(e[+-]?[0-9]+)?\\z"_s);
    return form.match(text).hasMatch();
}

// Moves to the next child element of the current one: true at its start, false at the end of the
// current element or on an error. Comments and white space between elements are skipped; any
// other text there is an error.
bool readNextChild(QXmlStreamReader& xml)
{
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            return hasXmlNames(xml);
        case QXmlStreamReader::EndElement:
            return false;
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace()) {
                xml.raiseError(u"text between elements"_s);
                return false;
            }
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        default:
            xml.raiseError(u"unexpected content"_s);
            return false;
        }
    }
    return false;
}

// Reads the children of the current element up to its end; absent on any malformed child.
// `depth` counts this container among those it is in.
std::optional<QVariant> readContainer(QXmlStreamReader& xml, bool isDict, int depth)
{
    if (depth > kMaximumPropertyListDepth)
        return std::nullopt;
    QVariantList list;
    QVariantMap map;
    QString key;
    bool haveKey = false;
    while (readNextChild(xml)) {
        if (isDict && !haveKey) {
            if (xml.name() != u"key")
                return std::nullopt;
            key = xml.readElementText();
            haveKey = true;
            continue;
        }
        auto value = readValue(xml, depth);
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

// A date as property-list writers write it, "2015-01-02T10:11:12Z": UTC, whole seconds.
std::optional<QDateTime> readDate(const QString& text)
{
    static const QRegularExpression form(
        u"\\A([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})Z\\z"_s);
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto field = [&match](int n) { return match.capturedView(n).toInt(); };
    const QDate day(field(1), field(2), field(3));
    const QTime time(field(4), field(5), field(6));
    if (!day.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(day, time, Qt::UTC);
}

// `depth` counts the containers the value is in.
std::optional<QVariant> readValue(QXmlStreamReader& xml, int depth)
{
    const QStringView name = xml.name();
    if (name == u"dict")
        return readContainer(xml, true, depth + 1);
    if (name == u"array")
        return readContainer(xml, false, depth + 1);
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (kind == u"true" || kind == u"false") {
        if (!text.isEmpty())
            return std::nullopt;
        return QVariant(kind == u"true");
    }
    if (kind == u"string")
        return QVariant(text);
    if (kind == u"integer") {
        bool ok = false;
        const QString digits = text.trimmed();
        const qlonglong value = digits.toLongLong(&ok);
        if (ok)
            return QVariant(value);
        const qulonglong large = digits.toULongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(large)) : std::nullopt;
    }
    if (kind == u"real") {
        const QString number = text.trimmed().toLower();
        if (number == u"nan")
            return QVariant(std::numeric_limits<double>::quiet_NaN());
        if (number == u"inf" || number == u"+inf" || number == u"infinity"
            || number == u"+infinity")
            return QVariant(std::numeric_limits<double>::infinity());
        if (number == u"-inf" || number == u"-infinity")
            return QVariant(-std::numeric_limits<double>::infinity());
        bool ok = false;
        const double value = number.toDouble(&ok);
        if (ok)
            return QVariant(value);
        if (!isDecimal(number))
            return std::nullopt;
        // Beyond the range of a double: too small is the zero of its sign, too large the infinity.
        return QVariant(detail::decimalValue(number.toLatin1().toStdString()));
    }
    if (kind == u"date") {
        const auto value = readDate(text);
        return value ? std::optional<QVariant>(QVariant(*value)) : std::nullopt;
    }
    if (kind == u"data") {
        // Writers break the text into indented lines.
        QString compact = text;
        compact.remove(QRegularExpression(u"[ \t\r\n]"_s));
        const auto decoded = QByteArray::fromBase64Encoding(
            compact.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded || compact.size() % 4 != 0)
            return std::nullopt;
        return QVariant(*decoded);
    }
    return std::nullopt;
}

// Text as element content; a carriage return goes as a character reference, which XML readers
// do not turn into a line feed. False when XML cannot carry the text.
bool writeText(QXmlStreamWriter& xml, const QString& element, const QString& text)
{
    if (!isXmlText(text))
        return false;
    xml.writeStartElement(element);
    qsizetype start = 0;
    for (qsizetype cr = text.indexOf(u'\r'); cr >= 0; cr = text.indexOf(u'\r', start)) {
        if (cr > start)
            xml.writeCharacters(text.mid(start, cr - start));
        xml.writeEntityReference(u"#13"_s);
        start = cr + 1;
    }
    if (start < text.size())
        xml.writeCharacters(text.mid(start));
    xml.writeEndElement();
    return true;
}

QString realText(double value)
{
    if (value == 0 && std::signbit(value))
        return u"-0"_s; // the shortest form drops the sign
    if (std::isnan(value))
        return u"nan"_s;
    if (std::isinf(value))
        return value > 0 ? u"+infinity"_s : u"-infinity"_s;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// The date as property lists hold it, "2015-01-02T10:11:12Z": UTC, whole seconds. Absent for an
// invalid date and for one outside the years 1 to 9999, which that form cannot spell.
std::optional<QString> dateText(const QDateTime& value)
{
    if (!value.isValid())
        return std::nullopt;
    const QDateTime utc = value.toUTC();
    const QDate day = utc.date();
    const QTime time = utc.time();
    if (day.year() < 1 || day.year() > 9999)
        return std::nullopt;
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(),
        time.hour(), time.minute(), time.second());
}

bool isContainerKind(int type)
{
    return type == QMetaType::QVariantMap || type == QMetaType::QVariantHash
        || type == QMetaType::QVariantList || type == QMetaType::QStringList;
}

bool isIntegerKind(int type)
{
    const NumberKind kind = numberKind(type);
    return kind == NumberKind::Signed || kind == NumberKind::Unsigned;
}

bool isUnsignedKind(int type)
{
    return numberKind(type) == NumberKind::Unsigned;
}

QVariant integerValue(const QVariant& value)
{
    if (isUnsignedKind(value.typeId())) {
        const qulonglong unsignedValue = value.toULongLong();
        if (unsignedValue > qulonglong(std::numeric_limits<qint64>::max()))
            return QVariant(unsignedValue);
    }
    return QVariant(qint64(value.toLongLong()));
}

// Writes the value, `depth` being the number of containers it is in; false when the reader could
// not read it back.
bool writeValue(QXmlStreamWriter& xml, const QVariant& value, int depth)
{
    const int type = value.typeId();
    if (isContainerKind(type) && depth >= kMaximumPropertyListDepth)
        return false;
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
        xml.writeStartElement(u"dict"_s);
        const QVariantMap map = type == QMetaType::QVariantMap ? value.toMap() : [&] {
            QVariantMap sorted;
            const QVariantHash hash = value.toHash();
            for (auto it = hash.cbegin(); it != hash.cend(); ++it)
                sorted.insert(it.key(), it.value());
            return sorted;
        }();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!writeText(xml, u"key"_s, it.key()) || !writeValue(xml, it.value(), depth + 1))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        xml.writeStartElement(u"array"_s);
        for (const QVariant& element : value.toList()) {
            if (!writeValue(xml, element, depth + 1))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    if (type == QMetaType::Bool) {
        xml.writeEmptyElement(value.toBool() ? u"true"_s : u"false"_s);
        return true;
    }
    if (isIntegerKind(type)) {
        xml.writeTextElement(u"integer"_s, integerValue(value).toString());
        return true;
    }
    if (type == QMetaType::Double || type == QMetaType::Float) {
        xml.writeTextElement(u"real"_s, realText(value.toDouble()));
        return true;
    }
    if (type == QMetaType::QDateTime) {
        const auto text = dateText(value.toDateTime());
        if (!text)
            return false;
        xml.writeTextElement(u"date"_s, *text);
        return true;
    }
    if (type == QMetaType::QByteArray) {
        xml.writeTextElement(u"data"_s, QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    }
    return writeText(xml, u"string"_s, value.toString());
}

} // namespace

std::optional<QVariant> readPropertyList(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !hasXmlNames(xml))
        return std::nullopt;
    if (!readNextChild(xml))
        return std::nullopt;
    auto value = readValue(xml, 0);
    // One value, then the end of <plist>, then nothing but comments and white space.
    if (!value || readNextChild(xml) || xml.hasError())
        return std::nullopt;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            if (!xml.isWhitespace())
                return std::nullopt;
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::EndDocument:
            break;
        default:
            return std::nullopt;
        }
    }
    if (xml.hasError() || !hasXmlCharacters(bytes, xml.documentEncoding()))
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
    if (!writeValue(xml, value, 0) || xml.hasError())
        return {};
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool isXmlText(QStringView text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x20) {
            if (c != u'\t' && c != u'\n' && c != u'\r')
                return false;
        } else if (QChar::isHighSurrogate(c)) {
            if (i + 1 >= n || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            ++i;
        } else if (QChar::isLowSurrogate(c) || c == 0xFFFE || c == 0xFFFF) {
            return false;
        }
    }
    return true;
}

std::optional<QVariant> propertyListValue(const QVariant& value, int depth)
{
    const int type = value.typeId();
    if (type == QMetaType::QString) {
        if (!isXmlText(value.toString()))
            return std::nullopt;
        return value;
    }
    if (type == QMetaType::QByteArray || type == QMetaType::Bool || type == QMetaType::Double)
        return value;
    if (type == QMetaType::Float)
        return QVariant(value.toDouble());
    if (isIntegerKind(type))
        return integerValue(value);
    if (type == QMetaType::QDateTime) {
        QDateTime date = value.toDateTime();
        if (!dateText(date))
            return std::nullopt;
        date = date.toUTC();
        date.setTime(QTime(date.time().hour(), date.time().minute(), date.time().second()));
        return QVariant(date);
    }
    if (isContainerKind(type) && depth < 1)
        return std::nullopt;
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList) {
        QVariantList list;
        for (const QVariant& element : value.toList()) {
            auto converted = propertyListValue(element, depth - 1);
            if (!converted)
                return std::nullopt;
            list.append(std::move(*converted));
        }
        return QVariant(list);
    }
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantHash) {
        QVariantMap map;
        const auto add = [&map, depth](const QString& key, const QVariant& element) {
            auto converted = propertyListValue(element, depth - 1);
            if (!converted || !isXmlText(key))
                return false;
            map.insert(key, std::move(*converted));
            return true;
        };
        if (type == QMetaType::QVariantMap) {
            const QVariantMap source = value.toMap();
            for (auto it = source.cbegin(); it != source.cend(); ++it)
                if (!add(it.key(), it.value()))
                    return std::nullopt;
        } else {
            const QVariantHash source = value.toHash();
            for (auto it = source.cbegin(); it != source.cend(); ++it)
                if (!add(it.key(), it.value()))
                    return std::nullopt;
        }
        return QVariant(map);
    }
    return std::nullopt;
}

} // namespace vexmor::detail

namespace vexmor::detail {

namespace {

// Keeps the bytes of a preferences file that cannot be read beside it, before a later write
// replaces the file.
void keepUnreadable(QIODevice& device, const QByteArray& bytes)
{
    const auto* file = qobject_cast<QFile*>(&device);
    if (!file || file->fileName().isEmpty())
        return;
    const QString copy = file->fileName() + u".unreadable"_s;
    QFile existing(copy);
    if (existing.open(QIODevice::ReadOnly) && existing.readAll() == bytes)
        return;
    QSaveFile out(copy);
    if (out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size())
        out.commit();
    qCWarning(lcPreferences,
        "Preferences: %s is no property list with a dictionary at the top; its content is "
        "kept in %s",
        qPrintable(file->fileName()), qPrintable(copy));
}

bool readSettings(QIODevice& device, QSettings::SettingsMap& map)
{
    const QByteArray bytes = device.readAll();
    if (bytes.trimmed().isEmpty())
        return true; // a new, empty file
    const auto value = readPropertyList(bytes);
    if (!value || value->typeId() != QMetaType::QVariantMap) {
        keepUnreadable(device, bytes);
        return false;
    }
    const QVariantMap dict = value->toMap();
    for (auto it = dict.cbegin(); it != dict.cend(); ++it)
        map.insert(it.key(), it.value());
    return true;
}

bool writeSettings(QIODevice& device, const QSettings::SettingsMap& map)
{
    QVariantMap dict;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        // One entry that the file cannot hold must not cost the whole file.
        if (!writePropertyList(QVariantMap { { it.key(), it.value() } }).isEmpty())
            dict.insert(it.key(), it.value());
    }
    const QByteArray bytes = writePropertyList(dict);
    return !bytes.isEmpty() && device.write(bytes) == bytes.size();
}

} // namespace

QSettings::Format propertyListSettingsFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(u"plist"_s, readSettings, writeSettings, Qt::CaseSensitive);
    return format;
}

} // namespace vexmor::detail
