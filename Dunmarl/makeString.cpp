#include "makeString.h"

#include <QDebug>
#include <QMetaType>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;

namespace vexmor::support {

namespace {

constexpr int maxWidth = 1 << 20;

using Kind = FormatArg::Kind;

enum class Length : quint8 { None, Char, Short, Long, LongLong, LongDouble };

// One parsed conversion. A width or precision of -1 is not given.
struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alt = false;
    bool zero = false;
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    char16_t conversion = 0;
};

// Where a width or precision comes from: the format, the next argument, or a numbered one.
struct Amount {
    enum class From : quint8 { None, Literal, Next, Position } from = From::None;
    int value = 0;
};

const QLatin1StringView nullText = "(null)"_L1;

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Reads decimal digits, saturating at maxWidth.
int readNumber(const char16_t*& p, const char16_t* end)
{
    int value = 0;
    while (p < end && isDigit(*p)) {
        value = std::min(value * 10 + int(*p - u'0'), maxWidth);
        ++p;
    }
    return value;
}

// A width or precision: "*", "*N$" or digits; nothing when none is written.
Amount readAmount(const char16_t*& p, const char16_t* end)
{
    Amount amount;
    if (p < end && *p == u'*') {
        ++p;
        amount.from = Amount::From::Next;
        const char16_t* save = p;
        if (p < end && isDigit(*p)) {
            int n = readNumber(p, end);
            if (p < end && *p == u'$' && n > 0) {
                ++p;
                amount.from = Amount::From::Position;
                amount.value = n;
            } else {
                p = save;
            }
        }
    } else if (p < end && isDigit(*p)) {
        amount.from = Amount::From::Literal;
        amount.value = readNumber(p, end);
    }
    return amount;
}

void appendFill(QString& out, qsizetype count, char16_t fill)
{
    if (count > 0)
        out.resize(out.size() + count, QChar(fill));
}

// Pads what was appended since `start` to the width: spaces in front, or behind for "-".
void pad(QString& out, qsizetype start, const Directive& directive)
{
    const qsizetype missing = directive.width - (out.size() - start);
    if (missing <= 0)
        return;
    if (directive.left) {
        appendFill(out, missing, u' ');
        return;
    }
    const qsizetype old = out.size();
    out.resize(old + missing);
    QChar* data = out.data();
    std::move_backward(data + start, data + old, data + old + missing);
    std::fill(data + start, data + start + missing, QChar(u' '));
}

void appendCodePoint(QString& out, quint64 codePoint)
{
    if (codePoint <= 0xFFFF) {
        out.append(QChar(char16_t(codePoint)));
    } else if (codePoint <= 0x10FFFF) {
        out.append(QChar(QChar::highSurrogate(char32_t(codePoint))));
        out.append(QChar(QChar::lowSurrogate(char32_t(codePoint))));
    } else {
        out.append(QChar(QChar::ReplacementCharacter));
    }
}

void appendUtf8(QString& out, QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype old = out.size();
    out.resize(old + decoder.requiredSpace(bytes.size()));
    QChar* end = decoder.appendToBuffer(out.data() + old, bytes);
    out.truncate(end - out.constData());
}

void appendAscii(QString& out, const char* text, qsizetype size)
{
    out.append(QLatin1StringView(text, size));
}

template <class T> void appendShortest(QString& out, T value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    appendAscii(out, buffer, result.ptr - buffer);
}

void appendDecimal(QString& out, quint64 magnitude, bool negative)
{
    char buffer[24];
    char* p = buffer + sizeof buffer;
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        *--p = '-';
    appendAscii(out, p, buffer + sizeof buffer - p);
}

void appendHexAddress(QString& out, quint64 address)
{
    char buffer[24];
    char* p = buffer + sizeof buffer;
    do {
        *--p = "0123456789abcdef"[address & 15];
        address >>= 4;
    } while (address);
    *--p = 'x';
    *--p = '0';
    appendAscii(out, p, buffer + sizeof buffer - p);
}

void appendFloating(QString& out, const FormatArg& arg)
{
    switch (arg.real) {
    case FormatArg::Real::Float:
        appendShortest(out, float(arg.doubleValue));
        break;
    case FormatArg::Real::Double:
        appendShortest(out, arg.doubleValue);
        break;
    case FormatArg::Real::LongDouble:
        appendShortest(out, arg.longDoubleValue);
        break;
    }
}

// The whole text of an argument, as %@ inserts it.
void appendDescription(QString& out, const FormatArg* arg)
{
    if (!arg) {
        out.append(nullText);
        return;
    }
    switch (arg->kind) {
    case Kind::Absent:
        out.append(nullText);
        break;
    case Kind::Signed: {
        const qint64 value = arg->signedValue;
        appendDecimal(out, value < 0 ? 0 - quint64(value) : quint64(value), value < 0);
        break;
    }
    case Kind::Unsigned:
        appendDecimal(out, arg->unsignedValue, false);
        break;
    case Kind::Character:
        appendCodePoint(out,
            arg->byteCharacter ? quint64(quint8(arg->signedValue))
                               : quint64(arg->signedValue));
        break;
    case Kind::Floating:
        appendFloating(out, *arg);
        break;
    case Kind::Text:
        switch (arg->encoding) {
        case FormatArg::Encoding::Utf16:
            out.append(static_cast<const QChar*>(arg->text.data), arg->text.size);
            break;
        case FormatArg::Encoding::Latin1:
            out.append(QLatin1StringView(
                static_cast<const char*>(arg->text.data), arg->text.size));
            break;
        case FormatArg::Encoding::Utf8:
            appendUtf8(out,
                QByteArrayView(static_cast<const char*>(arg->text.data), arg->text.size));
            break;
        }
        break;
    case Kind::Pointer:
        if (arg->unsignedValue == 0)
            out.append(nullText);
        else
            appendHexAddress(out, arg->unsignedValue);
        break;
    case Kind::Object:
        out.append(arg->object.describe(arg->object.object));
        break;
    }
}

// %s, %S, %@, and any argument that can only be shown as text: precision cuts (never inside
// a surrogate pair), width pads.
void appendText(QString& out, const FormatArg* arg, const Directive& directive, bool usePrecision)
{
    const qsizetype start = out.size();
    const qsizetype precision = usePrecision ? directive.precision : -1;
    if (precision >= 0 && arg && arg->kind == Kind::Text
        && arg->encoding != FormatArg::Encoding::Utf8) {
        // Copy only what stays of a long text.
        FormatArg prefix = *arg;
        prefix.text.size = std::min(arg->text.size, precision + 1);
        appendDescription(out, &prefix);
    } else {
        appendDescription(out, arg);
    }
    if (precision >= 0 && out.size() - start > precision) {
        qsizetype cut = start + precision;
        if (cut > start && out.at(cut - 1).isHighSurrogate()
            && out.at(cut).isLowSurrogate())
            --cut;
        out.truncate(cut);
    }
    pad(out, start, directive);
}

bool isNumeric(const FormatArg* arg)
{
    return arg
        && (arg->kind == Kind::Signed || arg->kind == Kind::Unsigned
            || arg->kind == Kind::Character || arg->kind == Kind::Floating
            || arg->kind == Kind::Pointer);
}

long double realOf(const FormatArg& arg)
{
    switch (arg.kind) {
    case Kind::Signed:
    case Kind::Character:
        return (long double)(arg.signedValue);
    case Kind::Unsigned:
    case Kind::Pointer:
        return (long double)(arg.unsignedValue);
    case Kind::Floating:
        return arg.real == FormatArg::Real::LongDouble ? arg.longDoubleValue
                                                       : arg.doubleValue;
    default:
        return 0;
    }
}

// The 64 bits of a numeric argument; a floating value is truncated toward zero, NaN is 0
// and values beyond the 64-bit range saturate.
quint64 bitsOf(const FormatArg& arg)
{
    if (arg.kind == Kind::Signed || arg.kind == Kind::Character)
        return quint64(arg.signedValue);
    if (arg.kind != Kind::Floating)
        return arg.unsignedValue;
    const long double value = realOf(arg);
    if (std::isnan(value))
        return 0;
    if (value < 0) {
        if (value <= -9223372036854775808.0L)
            return quint64(std::numeric_limits<qint64>::min());
        return quint64(qint64(value));
    }
    if (value >= 18446744073709551616.0L)
        return std::numeric_limits<quint64>::max();
    return quint64(value);
}

int bitsOfLength(Length length)
{
    switch (length) {
    case Length::Char:
        return 8;
    case Length::Short:
        return 16;
    case Length::None:
        return 32;
    default:
        return 64;
    }
}

void appendInteger(QString& out, const FormatArg& arg, const Directive& directive)
{
    const char16_t conversion = directive.conversion;
    const bool isSigned = conversion == u'd' || conversion == u'i';
    const int base = conversion == u'o'              ? 8
        : (conversion == u'x' || conversion == u'X') ? 16
                                                     : 10;
    const char* digitSet = conversion == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";

    // Truncate to the length the modifier names, as a C cast would.
    const int bits = bitsOfLength(directive.length);
    quint64 value = bitsOf(arg);
    if (bits < 64) {
        const quint64 mask = (quint64(1) << bits) - 1;
        value &= mask;
        if (isSigned && (value >> (bits - 1)) != 0)
            value |= ~mask;
    }
    const bool negative = isSigned && qint64(value) < 0;
    quint64 magnitude = negative ? 0 - value : value;

    char digits[24];
    int count = 0;
    if (!(directive.precision == 0 && magnitude == 0)) {
        do {
            digits[count++] = digitSet[magnitude % unsigned(base)];
            magnitude /= unsigned(base);
        } while (magnitude);
    }
    int zeros = directive.precision > count ? directive.precision - count : 0;
    if (base == 8 && directive.alt && zeros == 0 && (count == 0 || digits[count - 1] != '0'))
        zeros = 1;

    char prefix[2];
    int prefixSize = 0;
    if (isSigned) {
        if (negative)
            prefix[prefixSize++] = '-';
        else if (directive.plus)
            prefix[prefixSize++] = '+';
        else if (directive.space)
            prefix[prefixSize++] = ' ';
    } else if (base == 16 && directive.alt && value != 0) {
        prefix[prefixSize++] = '0';
        prefix[prefixSize++] = char(conversion);
    }

    int size = prefixSize + zeros + count;
    if (directive.zero && !directive.left && directive.precision < 0 && directive.width > size) {
        zeros += directive.width - size;
        size = directive.width;
    }
    if (!directive.left)
        appendFill(out, directive.width - size, u' ');
    appendAscii(out, prefix, prefixSize);
    appendFill(out, zeros, u'0');
    std::reverse(digits, digits + count);
    appendAscii(out, digits, count);
    if (directive.left)
        appendFill(out, directive.width - size, u' ');
}

void appendPointer(QString& out, const FormatArg& arg, const Directive& directive)
{
    const qsizetype start = out.size();
    appendHexAddress(out, bitsOf(arg));
    pad(out, start, directive);
}

void appendCharacter(QString& out, const FormatArg& arg, const Directive& directive)
{
    const qsizetype start = out.size();
    if (arg.kind == Kind::Character)
        appendDescription(out, &arg);
    else if (directive.conversion == u'C' || directive.length == Length::Long)
        appendCodePoint(out, bitsOf(arg));
    else
        appendCodePoint(out, bitsOf(arg) & 0xFF);
    pad(out, start, directive);
}

// The C library does the floating conversions, under the "C" locale whatever the process
// locale is, from a format built here of validated pieces only.
locale_t cLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

void appendReal(QString& out, const FormatArg& arg, const Directive& directive)
{
    char format[16];
    int n = 0;
    format[n++] = '%';
    if (directive.left)
        format[n++] = '-';
    if (directive.plus)
        format[n++] = '+';
    if (directive.space)
        format[n++] = ' ';
    if (directive.alt)
        format[n++] = '#';
    if (directive.zero)
        format[n++] = '0';
    format[n++] = '*';
    format[n++] = '.';
    format[n++] = '*';
    // Only a long double argument is printed as one: %a of a double must keep its own form.
    const bool isLong
        = arg.kind == Kind::Floating && arg.real == FormatArg::Real::LongDouble;
    if (isLong)
        format[n++] = 'L';
    format[n++] = char(directive.conversion);
    format[n] = '\0';

    const int width = std::max(directive.width, 0);
    const auto print = [&](char* buffer, size_t size) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        if (isLong)
            return std::snprintf(
                buffer, size, format, width, directive.precision, arg.longDoubleValue);
        return std::snprintf(
            buffer, size, format, width, directive.precision, double(realOf(arg)));
#pragma GCC diagnostic pop
    };
    char stackBuffer[128];
    const locale_t previous = uselocale(cLocale());
    const int size = print(stackBuffer, sizeof stackBuffer);
    if (size >= int(sizeof stackBuffer)) {
        std::string heapBuffer(size_t(size) + 1, '\0');
        const int written = print(heapBuffer.data(), heapBuffer.size());
        if (written > 0)
            appendAscii(out, heapBuffer.data(), written);
    } else if (size > 0) {
        appendAscii(out, stackBuffer, size);
    }
    uselocale(previous);
}

struct Cursor {
    const FormatArg* args;
    qsizetype count;
    qsizetype next = 0;
};

// Argument `position` (from 1), or the next one in turn for 0; null when missing.
const FormatArg* fetchArgument(Cursor& cursor, int position)
{
    if (position > 0)
        return position <= cursor.count ? &cursor.args[position - 1] : nullptr;
    const qsizetype index = cursor.next++;
    return index < cursor.count ? &cursor.args[index] : nullptr;
}

// Width or precision from the format or an argument; -1 when not given. A negative width
// from an argument pads on the right.
int resolve(const Amount& amount, Cursor& cursor, Directive& directive, bool isWidth)
{
    switch (amount.from) {
    case Amount::From::None:
        return -1;
    case Amount::From::Literal:
        return amount.value;
    case Amount::From::Next:
    case Amount::From::Position:
        break;
    }
    const FormatArg* arg
        = fetchArgument(cursor, amount.from == Amount::From::Position ? amount.value : 0);
    if (!arg
        || !(arg->kind == Kind::Signed || arg->kind == Kind::Unsigned
            || arg->kind == Kind::Character))
        return -1;
    qint64 value = arg->kind == Kind::Unsigned
        ? qint64(std::min<quint64>(arg->unsignedValue, maxWidth))
        : arg->signedValue;
    if (value < 0) {
        if (!isWidth)
            return -1;
        directive.left = true;
        value = value < -qint64(maxWidth) ? maxWidth : -value;
    }
    return int(std::min<qint64>(value, maxWidth));
}

bool isKnownConversion(char16_t c)
{
    switch (c) {
    case u'd':
    case u'i':
    case u'u':
    case u'o':
    case u'x':
    case u'X':
    case u'c':
    case u'C':
    case u's':
    case u'S':
    case u'@':
    case u'p':
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        return true;
    default:
        return false;
    }
}

void convert(QString& out, const FormatArg* arg, const Directive& directive)
{
    switch (directive.conversion) {
    case u's':
    case u'S':
    case u'@':
        appendText(out, arg, directive, true);
        return;
    default:
        break;
    }
    if (!isNumeric(arg)) {
        appendText(out, arg, directive, false);
        return;
    }
    switch (directive.conversion) {
    case u'c':
    case u'C':
        appendCharacter(out, *arg, directive);
        break;
    case u'p':
        appendPointer(out, *arg, directive);
        break;
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A':
        appendReal(out, *arg, directive);
        break;
    default:
        appendInteger(out, *arg, directive);
        break;
    }
}

} // namespace

QString decimal(qint64 value)
{
    QString out;
    appendDecimal(out, value < 0 ? 0 - quint64(value) : quint64(value), value < 0);
    return out;
}

QString decimal(quint64 value)
{
    QString out;
    appendDecimal(out, value, false);
    return out;
}

QString shortest(float value)
{
    QString out;
    appendShortest(out, value);
    return out;
}

QString shortest(double value)
{
    QString out;
    appendShortest(out, value);
    return out;
}

QString shortest(long double value)
{
    QString out;
    appendShortest(out, value);
    return out;
}

QString character(char32_t codePoint)
{
    QString out;
    appendCodePoint(out, codePoint);
    return out;
}

namespace {

// Every line after the first moves in by four spaces, so nested descriptions line up.
void appendIndented(QString& out, const QString& description)
{
    for (QChar c : description) {
        out.append(c);
        if (c == u'\n')
            out.append("    "_L1);
    }
}

} // namespace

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

QString describeVariant(const QVariant& value)
{
    if (!value.isValid())
        return nullText;
    QMetaType type = value.metaType(); // debugStream() is not const in Qt 6.4
    switch (type.id()) {
    case QMetaType::Nullptr:
        return nullText;
    case QMetaType::QStringList:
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
        QDebug debug(&out);
        debug.nospace().noquote();
        type.debugStream(debug, value.constData());
        return out;
    }
    return QString(u'<') + QLatin1StringView(type.name()) + u'>';
}

QString describeQObject(const void* object)
{
    return describe(static_cast<const QObject*>(object));
}

QString describeWideText(const void* text)
{
    return QString::fromWCharArray(static_cast<const wchar_t*>(text));
}

FormatArg formatArgOf(const QVariant& value)
{
    if (!value.isValid())
        return FormatArg::absent();
    const void* data = value.constData();
    switch (value.metaType().id()) {
    case QMetaType::Nullptr:
        return FormatArg::absent();
    case QMetaType::Bool:
        return formatArgOf(*static_cast<const bool*>(data));
    case QMetaType::Int:
        return formatArgOf(*static_cast<const int*>(data));
    case QMetaType::UInt:
        return formatArgOf(*static_cast<const uint*>(data));
    case QMetaType::Long:
        return formatArgOf(*static_cast<const long*>(data));
    case QMetaType::ULong:
        return formatArgOf(*static_cast<const ulong*>(data));
    case QMetaType::LongLong:
        return formatArgOf(*static_cast<const qlonglong*>(data));
    case QMetaType::ULongLong:
        return formatArgOf(*static_cast<const qulonglong*>(data));
    case QMetaType::Short:
        return formatArgOf(*static_cast<const short*>(data));
    case QMetaType::UShort:
        return formatArgOf(*static_cast<const ushort*>(data));
    case QMetaType::SChar:
        return formatArgOf(*static_cast<const signed char*>(data));
    case QMetaType::UChar:
        return formatArgOf(*static_cast<const uchar*>(data));
    case QMetaType::Char:
        return formatArgOf(*static_cast<const char*>(data));
    case QMetaType::Char16:
        return formatArgOf(*static_cast<const char16_t*>(data));
    case QMetaType::Char32:
        return formatArgOf(*static_cast<const char32_t*>(data));
    case QMetaType::QChar:
        return formatArgOf(*static_cast<const QChar*>(data));
    case QMetaType::Double:
        return formatArgOf(*static_cast<const double*>(data));
    case QMetaType::Float:
        return formatArgOf(*static_cast<const float*>(data));
    case QMetaType::QString:
        return formatArgOf(*static_cast<const QString*>(data));
    case QMetaType::QByteArray:
        return formatArgOf(*static_cast<const QByteArray*>(data));
    default:
        if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return formatArgOf(*static_cast<QObject* const*>(data));
        return FormatArg::ofObject(&value, &describeErased<QVariant>);
    }
}

QString formatted(QStringView format, const FormatArg* args, qsizetype count)
{
    QString out;
    out.reserve(format.size() + count * 16);
    Cursor cursor { args, count };

    const char16_t* p = format.utf16();
    const char16_t* const end = p + format.size();
    while (p < end) {
        const char16_t* percent = std::find(p, end, u'%');
        out.append(reinterpret_cast<const QChar*>(p), percent - p);
        if (percent == end)
            break;
        const char16_t* q = percent + 1;
        Directive directive;

        int position = 0;
        if (q < end && *q >= u'1' && *q <= u'9') {
            const char16_t* save = q;
            const int n = readNumber(q, end);
            if (q < end && *q == u'$')
                position = n, ++q;
            else
                q = save;
        }
        for (bool flags = true; flags && q < end;) {
            switch (*q) {
            case u'-':
                directive.left = true;
                break;
            case u'+':
                directive.plus = true;
                break;
            case u' ':
                directive.space = true;
                break;
            case u'#':
                directive.alt = true;
                break;
            case u'0':
                directive.zero = true;
                break;
            case u'\'':
                break; // grouping: the "C" locale has none
            default:
                flags = false;
                continue;
            }
            ++q;
        }
        const Amount width = readAmount(q, end);
        Amount precision;
        if (q < end && *q == u'.') {
            ++q;
            precision = readAmount(q, end);
            if (precision.from == Amount::From::None)
                precision = { Amount::From::Literal, 0 };
        }
        if (q < end) {
            switch (*q) {
            case u'h':
                ++q;
                directive.length = Length::Short;
                if (q < end && *q == u'h')
                    ++q, directive.length = Length::Char;
                break;
            case u'l':
                ++q;
                directive.length = Length::Long;
                if (q < end && *q == u'l')
                    ++q, directive.length = Length::LongLong;
                break;
            case u'q':
            case u'j':
            case u'z':
            case u't':
                ++q;
                directive.length = Length::LongLong;
                break;
            case u'L':
                ++q;
                directive.length = Length::LongDouble;
                break;
            default:
                break;
            }
        }
        if (q >= end) {
            // The format ends inside a conversion: keep it as text.
            out.append(reinterpret_cast<const QChar*>(percent), end - percent);
            break;
        }
        directive.conversion = *q++;
        p = q;

        if (directive.conversion == u'%') {
            out.append(u'%');
            continue;
        }
        if (directive.conversion == u'n')
            continue;
        if (!isKnownConversion(directive.conversion)) {
            out.append(reinterpret_cast<const QChar*>(percent), q - percent);
            continue;
        }
        directive.width = resolve(width, cursor, directive, true);
        directive.precision = resolve(precision, cursor, directive, false);
        convert(out, fetchArgument(cursor, position), directive);
    }
    return out;
}

QString formatted(const char* utf8Format, const FormatArg* args, qsizetype count)
{
    if (!utf8Format)
        throw std::invalid_argument("makeString: the format is absent");
    const QByteArrayView bytes(utf8Format, qsizetype(std::strlen(utf8Format)));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QVarLengthArray<QChar, 256> format(decoder.requiredSpace(bytes.size()));
    const QChar* formatEnd = decoder.appendToBuffer(format.data(), bytes);
    return formatted(QStringView(format.data(), formatEnd), args, count);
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
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString describe(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString describe(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8) : QString(support::nullText);
}

QString describe(const QUrl& url)
{
    return url.toString();
}

QString describe(const QObject* object)
{
    if (!object)
        return support::nullText;
    QString out = QString(u'<') + QLatin1StringView(object->metaObject()->className()) + ": "_L1;
    support::appendHexAddress(out, quint64(reinterpret_cast<quintptr>(object)));
    out.append(u'>');
    return out;
}

} // namespace vexmor
