// The descriptions that %@ inserts: of text, locations, objects, lists, maps and any QVariant.
#include "makeString.h"

#include "Dunmarl/internal/FormatConversions.h"

#include <QDebug>
#include <QMetaType>

using namespace Qt::StringLiterals;

namespace vexmor::support {

using namespace detail;
using Kind = FormatArg::Kind;

namespace {

// Every line after the first moves in by four spaces, so nested descriptions line up.
void appendIndented(QString& out, const QString& description)
{
    // The first line gets no indent here, because the callers write its four spaces themselves.
    for (QChar c : description) {
        out.append(c);
        if (c == u'\n')
            out.append("    "_L1);
    }
}

} // namespace

// Commas separate the entries and the last one has none: "a" and "b" give "(\n    a,\n    b\n)",
// and an empty list gives "(\n)".
QString joinedAsList(const QStringList& descriptions)
{
    QString out = u"(\n"_s;
    for (qsizetype i = 0; i < descriptions.size(); ++i) {
        out.append("    "_L1);
        appendIndented(out, descriptions[i]);
        out.append(i + 1 < descriptions.size() ? ",\n"_L1 : "\n"_L1);
    }
    out.append(u')');
    return out;
}

// Unlike the list's commas, a semicolon ends every entry: the pair k, v gives "{\n    k = v;\n}".
// Entries keep the order they are given in.
QString joinedAsMap(const QList<std::pair<QString, QString>>& descriptions)
{
    QString out = u"{\n"_s;
    for (const auto& [key, value] : descriptions) {
        out.append("    "_L1);
        appendIndented(out, key);
        out.append(" = "_L1);
        appendIndented(out, value);
        out.append(";\n"_L1);
    }
    out.append(u'}');
    return out;
}

// Tries the most specific form first: known Qt types, QObject pointers, plain text and numbers,
// conversion to a string, debug output, and at last the bare type name. The order matters, since a
// URL or a byte array could also be converted to a string further down.
QString describeVariant(const QVariant& value)
{
    if (!value.isValid())
        return kNullText;
    QMetaType type = value.metaType(); // debugStream() is not const in Qt 6.4
    switch (type.id()) {
    case QMetaType::Nullptr:
        return kNullText;
    case QMetaType::QStringList:
        // The type id was just checked, so the stored value can be read in place without a
        // conversion.
        return describe(*static_cast<const QStringList*>(value.constData()));
    case QMetaType::QVariantList:
        return describe(*static_cast<const QVariantList*>(value.constData()));
    case QMetaType::QVariantMap:
        return describe(*static_cast<const QVariantMap*>(value.constData()));
    case QMetaType::QUrl:
        return describe(*static_cast<const QUrl*>(value.constData()));
    case QMetaType::QByteArray:
        return describe(*static_cast<const QByteArray*>(value.constData()));
    default:
        break;
    }
    // The flag also covers pointers to classes derived from QObject. Reading them as QObject*
    // works because moc requires QObject to be the first base.
    if (type.flags().testFlag(QMetaType::PointerToQObject))
        return describe(*static_cast<QObject* const*>(value.constData()));
    // Text, numbers (bool among them), characters: the erased form gives them as %@ does.
    const FormatArg erased = formatArgOf(value);
    if (erased.kind != Kind::Object) {
        QString out;
        appendDescription(out, &erased);
        return out;
    }
    if (value.canConvert<QString>())
        return value.toString();
    QString out;
    if (type.hasRegisteredDebugStreamOperator()) {
        // The stream writes straight into `out`, without added spaces between items or quotes
        // around strings.
        QDebug debug(&out);
        debug.nospace().noquote();
        type.debugStream(debug, value.constData());
        return out;
    }
    return QString(u'<') + QLatin1StringView(type.name()) + u'>';
}

QString describeQObject(const void* object)
{
    // The address must have come from a QObject pointer, since a cast from void* cannot adjust for
    // another base class.
    return describe(static_cast<const QObject*>(object));
}

QString describeWideText(const void* text)
{
    // No length is passed, so the text must end with a null character.
    return QString::fromWCharArray(static_cast<const wchar_t*>(text));
}

} // namespace vexmor::support

namespace vexmor {

QString describe(const QString& text)
{
    return text;
}

QString describe(QStringView text)
{
    return text.toString();
}

QString describe(QLatin1StringView text)
{
    return QString(text);
}

QString describe(const QByteArray& utf8)
{
    return QString::fromUtf8(utf8);
}

QString describe(const std::string& utf8)
{
    // The explicit size keeps NUL characters inside the text, at which a plain C string would end.
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString describe(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString describe(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString(detail::kNullText);
}

QString describe(const QUrl& url)
{
    return url.toString();
}

QString describe(const QObject* object)
{
    if (!object)
        return detail::kNullText;
    // metaObject() is virtual, so the name is that of the object's actual class, as in "<QTimer:
    // 0x1f40>".
    QString out = QString(u'<') + QLatin1StringView(object->metaObject()->className()) + ": "_L1;
    detail::appendHexAddress(out, quint64(reinterpret_cast<quintptr>(object)));
    out.append(u'>');
    return out;
}

} // namespace vexmor
