// The formatter behind makeString: the format is read directive by directive
// (internal/FormatDirective), each directive's width, precision and argument are bound from the
// arguments here, and the conversion writes the argument (internal/FormatConversions). The
// descriptions that %@ inserts are in describe.cpp.
#include "makeString.h"

#include "Dunmarl/internal/FormatConversions.h"
#include "Dunmarl/internal/FormatDirective.h"

#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace vexmor::support {

namespace {

using namespace detail;
using Kind = FormatArg::Kind;

// The place reached in the arguments of one format. `next` counts only conversions and stars
// without a position, and it may run past `count`.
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
    // Advances even when the arguments have run out, so later conversions are missing as well.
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
    // A plain star uses up its argument here even when that turns out not to be an integer, so the
    // running position still moves past it.
    const FormatArg* arg
        = fetchArgument(cursor, amount.from == Amount::From::Position ? amount.value : 0);
    if (!arg
        || !(arg->kind == Kind::Signed || arg->kind == Kind::Unsigned
            || arg->kind == Kind::Character))
        return -1;
    // An unsigned value is capped before the cast, because one from 2^63 up would turn negative as
    // a qint64 and be taken for left alignment.
    qint64 value = arg->kind == Kind::Unsigned
        ? qint64(std::min<quint64>(arg->unsignedValue, kMaxWidth))
        : arg->signedValue;
    if (value < 0) {
        // A negative precision counts as not given, as in C.
        if (!isWidth)
            return -1;
        directive.left = true;
        // The limit is tested before negating, since the lowest qint64 has no positive
        // counterpart. A width of -8 becomes 8 with `left` set.
        value = value < -qint64(kMaxWidth) ? kMaxWidth : -value;
    }
    return int(std::min<qint64>(value, kMaxWidth));
}

} // namespace

QString decimal(qint64 value)
{
    QString out;
    // Negates in unsigned arithmetic, so the lowest qint64 gives 9223372036854775808 without
    // signed overflow.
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

// Unpacks by the stored type, so that a number or text in a QVariant follows the same conversion
// rules as a bare one. For text and in the fallback case the result points into `value`, which
// must outlive it.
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
        // The variant stores the pointer itself, so `data` is the address of a QObject* and is
        // dereferenced once; a null one then becomes absent.
        if (value.metaType().flags().testFlag(QMetaType::PointerToQObject))
            return formatArgOf(*static_cast<QObject* const*>(data));
        // Hands over the address of the QVariant, not of its contents, because describeErased
        // casts it back to exactly that type when a conversion needs the text.
        return FormatArg::ofObject(&value, &describeErased<QVariant>);
    }
}

// Alternates between copying literal text up to the next "%" and handling one directive, until the
// format is used up.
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
        // Reading moves `q` while `percent` stays on the "%", so the directive can still be copied
        // as written.
        const char16_t* q = percent + 1;
        std::optional<ParsedDirective> parsed = readDirective(q, end);
        if (!parsed) {
            // The format ends inside a conversion: keep it as text.
            out.append(reinterpret_cast<const QChar*>(percent), end - percent);
            break;
        }
        Directive& directive = parsed->directive;
        // Must come before the branches below: each `continue` relies on it to resume after the
        // directive instead of meeting the same "%" again.
        p = q;

        // Flags and width are dropped here, so "%5%" gives a bare "%".
        if (directive.conversion == u'%') {
            out.append(u'%');
            continue;
        }
        if (directive.conversion == u'n')
            continue;
        // No argument has been taken yet, so "%*y" is copied whole and leaves the running position
        // for the next conversion.
        if (!isKnownConversion(directive.conversion)) {
            out.append(reinterpret_cast<const QChar*>(percent), q - percent);
            continue;
        }
        // These three steps take arguments in the order C does: "%*.*f" with 8, 2 and 3.14159
        // reads width 8, precision 2, then the value. Resolving the width may also set `left`,
        // which convert needs to see.
        directive.width = resolve(parsed->width, cursor, directive, true);
        directive.precision = resolve(parsed->precision, cursor, directive, false);
        convert(out, fetchArgument(cursor, parsed->position), directive);
    }
    return out;
}

QString formatted(const char* utf8Format, const FormatArg* args, qsizetype count)
{
    if (!utf8Format)
        throw std::invalid_argument("makeString: the format is absent");
    const QByteArrayView bytes(utf8Format, qsizetype(std::strlen(utf8Format)));
    // Stateless makes a sequence cut off at the end of the format an error at once, instead of
    // bytes held back for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The required space is an upper bound, so the buffer can be longer than the text and only
    // `formatEnd` tells where the format stops. Beyond 256 units the buffer moves to the heap.
    QVarLengthArray<QChar, 256> format(decoder.requiredSpace(bytes.size()));
    const QChar* formatEnd = decoder.appendToBuffer(format.data(), bytes);
    return formatted(QStringView(format.data(), formatEnd), args, count);
}

} // namespace vexmor::support
