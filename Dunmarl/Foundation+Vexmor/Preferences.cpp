/*
 * Gives typed access to single keys of a property-list settings file. The getters share read(),
 * which turns a missing key into an absent value, and then choose a conversion by the stored type
 * instead of letting QVariant convert freely. The setters share write(), which checks the key and
 * converts the value before it opens the store, so a refused write changes nothing. No state is
 * kept here between calls: each one builds its own store and works out the file path again.
 */
#include "Preferences.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Foundation+Vexmor/String.h"
#include "Dunmarl/Foundation+Vexmor/internal/Numbers.h"
#include "Dunmarl/Foundation+Vexmor/internal/PropertyList.h"
#include "Dunmarl/makeString.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

// A store object per call: QSettings objects on the same file share its content in the process
// and may be used from different threads at once, and each one writes its changes when it goes.
class Store {
public:
    Store()
        : settings_(standardPreferencesPath(), detail::propertyListSettingsFormat())
    {
    }
    // The temporary in Store()->value(...) lives to the end of that full expression, and its
    // QSettings goes with it, so the pointer must not be kept for a later statement.
    QSettings* operator->() { return &settings_; }

private:
    QSettings settings_;
};

// True for "" and "///" but not for "/a": a key of slashes alone has nothing left once the store
// drops them.
bool isEmptyKey(QStringView key)
{
    for (QChar c : key)
        if (c != u'/')
            return false;
    return true;
}

std::optional<QVariant> read(QStringView key)
{
    // Reading under an empty key is quietly absent, whereas checkKey() throws for the same key on
    // writing.
    if (isEmptyKey(key))
        return std::nullopt;
    const QVariant value = Store()->value(key.toString());
    if (!value.isValid())
        return std::nullopt;
    return value;
}

void checkKey(QStringView key)
{
    if (isEmptyKey(key))
        throw std::invalid_argument("preferences: empty key");
    if (!detail::isXmlText(key))
        throw std::invalid_argument("preferences: a property list cannot hold the key");
}

// Stores the value in the form a property list gives it back, or removes the key when absent.
void write(QStringView key, const std::optional<QVariant>& value)
{
    // This must also come before a removal, because QSettings::remove() with an empty key clears
    // every key of the store.
    checkKey(key);
    if (!value || !value->isValid()) {
        // QSettings removes the keys below this one too: removing "a" also drops "a/b".
        Store()->remove(key.toString());
        return;
    }
    // The file's top dictionary is one level of nesting already.
    const auto stored = detail::propertyListValue(*value, detail::kMaximumPropertyListDepth - 1);
    if (!stored)
        throw std::invalid_argument("preferences: a property list cannot hold the value");
    Store()->setValue(key.toString(), *stored);
}

// Writes a typed value; an absent one removes the key.
template <class T>
void write(QStringView key, const std::optional<T>& value)
{
    // The explicit std::optional<QVariant> selects the non-template overload above, so this does
    // not call itself.
    write(key, value ? std::optional<QVariant>(QVariant(*value)) : std::nullopt);
}

// An integer or floating value (not a truth value).
bool isNumber(int type)
{
    const detail::NumberKind kind = detail::numberKind(type);
    return kind == detail::NumberKind::Signed || kind == detail::NumberKind::Unsigned
        || kind == detail::NumberKind::Floating;
}

bool isReal(int type)
{
    return detail::numberKind(type) == detail::NumberKind::Floating;
}

qint64 truncated(double value)
{
    // NaN compares false with everything, so it would pass both range tests below and reach a cast
    // that is undefined for it.
    if (std::isnan(value))
        return 0;
    // 2^63 is the first double beyond the range.
    if (value >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    // The value is within range here, and the cast drops the fraction: -2.9 gives -2.
    return qint64(value);
}

// A double as the nearest float; beyond the float range it is the infinity of its sign.
float toFloat(double value)
{
    // The range is tested first because converting a double beyond the float range is undefined.
    // NaN fails both tests and stays NaN.
    constexpr double largest = std::numeric_limits<float>::max();
    if (value > largest)
        return std::numeric_limits<float>::infinity();
    if (value < -largest)
        return -std::numeric_limits<float>::infinity();
    return float(value);
}

// The bundle's identifier, or the one made of the identity the program gave Qt.
QString applicationIdentifier()
{
    if (auto identifier = mainBundleInfoString(u"CFBundleIdentifier"_s);
        identifier && !identifier->isEmpty())
        return *identifier;
    // Skipping empty parts makes an empty domain yield no labels; otherwise the joined identifier
    // would start with a dot.
    QStringList labels = QCoreApplication::organizationDomain().split(u'.', Qt::SkipEmptyParts);
    std::reverse(labels.begin(), labels.end());
    QString name = QCoreApplication::applicationName();
    // Without an application object Qt knows no name until the program sets one.
    if (name.isEmpty())
        name = QFileInfo(QFile::symLinkTarget(u"/proc/self/exe"_s)).fileName();
    labels.append(name);
    return labels.join(u'.');
}

} // namespace

QString standardPreferencesPath()
{
    return expanded(makeString(u"~/Library/Preferences/%@.plist", applicationIdentifier()));
}

QSettings::Format preferencesFormat()
{
    return detail::propertyListSettingsFormat();
}

std::optional<QVariant> defaultObject(QStringView key)
{
    return read(key);
}

void setDefaultObject(QStringView key, const std::optional<QVariant>& value)
{
    write(key, value);
}

std::optional<QString> defaultString(QStringView key)
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    const int type = value->typeId();
    if (type == QMetaType::QString)
        return value->toString();
    // QVariant would spell a truth value "true" or "false", so it is turned into a digit here.
    if (type == QMetaType::Bool)
        return value->toBool() ? u"1"_s : u"0"_s;
    // Must precede the isNumber() test, which accepts reals too. The shortest form has just enough
    // digits to read back as the same double, so 0.1 gives "0.1".
    if (isReal(type))
        return QString::number(value->toDouble(), 'g', QLocale::FloatingPointShortest);
    if (isNumber(type))
        return value->toString();
    return std::nullopt;
}

void setDefaultString(QStringView key, const std::optional<QString>& value)
{
    write(key, value);
}

std::optional<QVariantList> defaultArray(QStringView key)
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    const int type = value->typeId();
    if (type == QMetaType::QVariantList || type == QMetaType::QStringList)
        return value->toList();
    return std::nullopt;
}

void setDefaultArray(QStringView key, const std::optional<QVariantList>& value)
{
    write(key, value);
}

void setDefaultArray(QStringView key, const QStringList& value)
{
    // A list variant is valid even when the list is empty, so this overload never removes the key.
    write(key, QVariant(value));
}

std::optional<QVariantMap> defaultDict(QStringView key)
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    const int type = value->typeId();
    if (type == QMetaType::QVariantMap)
        return value->toMap();
    if (type == QMetaType::QVariantHash) {
        QVariantMap map;
        const QVariantHash hash = value->toHash();
        for (auto it = hash.cbegin(); it != hash.cend(); ++it)
            map.insert(it.key(), it.value());
        return map;
    }
    return std::nullopt;
}

void setDefaultDict(QStringView key, const std::optional<QVariantMap>& value)
{
    write(key, value);
}

std::optional<QUrl> defaultURL(QStringView key)
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::QUrl)
        return value->toUrl();
    if (value->typeId() != QMetaType::QString)
        return std::nullopt;
    const QString text = value->toString();
    // Paths are taken first since they have no scheme and would be refused below. A "~name" whose
    // user is unknown stays unexpanded, and fileURL() then places it under the current directory.
    if (text.startsWith(u'/') || text.startsWith(u'~'))
        return fileURL(expanded(text));
    // "example.org/a" parses as a relative URL without a scheme and so reads as absent.
    const auto url = URL(text);
    if (!url || url->scheme().isEmpty())
        return std::nullopt;
    return url;
}

void setDefaultURL(QStringView key, const std::optional<QUrl>& value)
{
    if (!value || value->isEmpty()) {
        write(key, std::nullopt);
        return;
    }
    // The location needs a scheme to come back unchanged: "docs/a" is stored, but defaultURL()
    // reads it as absent.
    write(key, QVariant(value->toString(QUrl::FullyEncoded)));
}

qint64 defaultInt(QStringView key)
{
    const auto value = read(key);
    if (!value)
        return 0;
    const int type = value->typeId();
    if (type == QMetaType::Bool)
        return value->toBool() ? 1 : 0;
    if (type == QMetaType::QString)
        return integerValue(value->toString());
    // Reals are handled before the general number case so that they truncate and saturate: 1e300
    // gives the largest qint64.
    if (isReal(type))
        return truncated(value->toDouble());
    // Unsigned values above the signed range are capped, since a plain cast of 2^63 would turn
    // negative.
    if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
        const qulonglong large = value->toULongLong();
        return large > qulonglong(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : qint64(large);
    }
    if (isNumber(type))
        return value->toLongLong();
    return 0;
}

void setDefaultInt(QStringView key, qint64 value)
{
    write(key, QVariant(value));
}

float defaultFloat(QStringView key)
{
    const auto value = read(key);
    if (!value)
        return 0;
    const int type = value->typeId();
    if (type == QMetaType::Bool)
        return value->toBool() ? 1 : 0;
    // numberValue() reads the leading number, so "2.5kg" gives 2.5, and toFloat() makes "1e39"
    // infinity.
    if (type == QMetaType::QString)
        return toFloat(numberValue(value->toString()));
    // Integers come this way too and are rounded to float precision: 16777217 reads as 16777216.
    if (isNumber(type))
        return toFloat(value->toDouble());
    return 0;
}

void setDefaultFloat(QStringView key, float value)
{
    // Widening to double is exact, so narrowing it again in defaultFloat() restores the same
    // float.
    write(key, QVariant(double(value)));
}

} // namespace vexmor
