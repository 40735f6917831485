/*
 * Appends one argument to a string in the form a parsed printf-style directive asks for. convert
 * looks at the conversion letter first and the kind of the argument second: text conversions and
 * arguments that are not numbers go through appendText, numbers to the integer, pointer, character
 * or floating function. appendDescription gives the plain %@ form without width or precision, and
 * describe.cpp uses it as well. Output goes to the end of `out`; functions that pad or cut
 * remember where their part began, so earlier text stays untouched.
 */
#include "FormatConversions.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>

namespace vexmor::detail {

namespace {

using Kind = FormatArg::Kind;

// A count of zero or less adds nothing, so callers can pass width minus size without checking it.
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
    // The string grows at the end and the new text then moves right. The two ranges can overlap,
    // so the move runs from the back. "42" at width 5 has 3 missing: it moves by 3 and the gap is
    // filled with spaces.
    out.resize(old + missing);
    QChar* data = out.data();
    std::move_backward(data + start, data + old, data + old + missing);
    std::fill(data + start, data + start + missing, QChar(u' '));
}

void appendUtf8(QString& out, QByteArrayView bytes)
{
    // Stateless, so a sequence cut off at the end of the bytes counts as an error here and is not
    // held back for a later call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const qsizetype old = out.size();
    // requiredSpace is an upper bound; the truncation below drops what the decoder did not use.
    out.resize(old + decoder.requiredSpace(bytes.size()));
    QChar* end = decoder.appendToBuffer(out.data() + old, bytes);
    out.truncate(end - out.constData());
}

void appendAscii(QString& out, const char* text, qsizetype size)
{
    out.append(QLatin1StringView(text, size));
}

template <class T>
void appendShortestOf(QString& out, T value)
{
    // Without a format or precision, to_chars writes the shortest text that reads back as the same
    // value, whatever the locale. That fits well within 64 characters.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    appendAscii(out, buffer, result.ptr - buffer);
}

void appendFloating(QString& out, const FormatArg& arg)
{
    switch (arg.real) {
    case FormatArg::Real::Float:
        // Narrowed back to float first, so that 0.1f gives "0.1" and not the "0.10000000149011612"
        // of its double value.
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

// %s, %S, %@, and any argument that can only be shown as text: precision cuts (never inside
// a surrogate pair), width pads.
void appendText(QString& out, const FormatArg* arg, const Directive& directive, bool usePrecision)
{
    const qsizetype start = out.size();
    // -1 stands for no cut.
    const qsizetype precision = usePrecision ? directive.precision : -1;
    // UTF-8 text is left out because its size counts bytes, while precision counts UTF-16 units of
    // the result.
    if (precision >= 0 && arg && arg->kind == Kind::Text
        && arg->encoding != FormatArg::Encoding::Utf8) {
        // Copy only what stays of a long text.
        FormatArg prefix = *arg;
        // One unit more than is kept, so that the check below still sees that the text is too long
        // and whether the cut would split a pair. Precision 3 on "abcdef" copies "abcd" and then
        // keeps "abc".
        prefix.text.size = std::min(arg->text.size, precision + 1);
        appendDescription(out, &prefix);
    } else {
        appendDescription(out, arg);
    }
    if (precision >= 0 && out.size() - start > precision) {
        qsizetype cut = start + precision;
        // A pair that straddles the limit is dropped whole, so the result can be one unit shorter
        // than the precision.
        if (cut > start && out.at(cut - 1).isHighSurrogate() && out.at(cut).isLowSurrogate())
            --cut;
        out.truncate(cut);
    }
    // Padding comes after the cut, because the width applies to what is left.
    pad(out, start, directive);
}

} // namespace

// Values up to 0xFFFF are one unit and those up to 0x10FFFF a surrogate pair. Anything above
// becomes the replacement character, including a negative number, which is huge once unsigned.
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

void appendDecimal(QString& out, quint64 magnitude, bool negative)
{
    // Digits are written from the back of the buffer. The largest 64-bit value has 20 digits, so
    // there is room for the sign too.
    char buffer[24];
    char* p = buffer + sizeof buffer;
    // The test comes after the first digit so that zero gives "0".
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (negative)
        *--p = '-';
    appendAscii(out, p, buffer + sizeof buffer - p);
}

// Writes at most 16 digits and "0x", without leading zeros. Zero gives "0x0"; a caller that wants
// the null text must test for it first, as appendDescription does.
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

void appendDescription(QString& out, const FormatArg* arg)
{
    if (!arg) {
        out.append(kNullText);
        return;
    }
    switch (arg->kind) {
    case Kind::Absent:
        out.append(kNullText);
        break;
    case Kind::Signed: {
        const qint64 value = arg->signedValue;
        // Negating in unsigned arithmetic also works for the smallest qint64, whose positive value
        // does not fit in a qint64.
        appendDecimal(out, value < 0 ? 0 - quint64(value) : quint64(value), value < 0);
        break;
    }
    case Kind::Unsigned:
        appendDecimal(out, arg->unsignedValue, false);
        break;
    case Kind::Character:
        // A byte character may be stored as a negative number. Going through quint8 turns -23 into
        // 233 (U+00E9) instead of a huge value.
        appendCodePoint(out,
            arg->byteCharacter ? quint64(quint8(arg->signedValue)) : quint64(arg->signedValue));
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
            out.append(QLatin1StringView(static_cast<const char*>(arg->text.data), arg->text.size));
            break;
        case FormatArg::Encoding::Utf8:
            appendUtf8(
                out, QByteArrayView(static_cast<const char*>(arg->text.data), arg->text.size));
            break;
        }
        break;
    case Kind::Pointer:
        if (arg->unsignedValue == 0)
            out.append(kNullText);
        else
            appendHexAddress(out, arg->unsignedValue);
        break;
    case Kind::Object:
        out.append(arg->object.describe(arg->object.object));
        break;
    }
}

void appendShortest(QString& out, float value)
{
    appendShortestOf(out, value);
}

void appendShortest(QString& out, double value)
{
    appendShortestOf(out, value);
}

void appendShortest(QString& out, long double value)
{
    appendShortestOf(out, value);
}

namespace {

// Pointers count as numbers, so %x and %d can print an address. A missing argument does not, and
// ends up as the null text.
bool isNumeric(const FormatArg* arg)
{
    return arg
        && (arg->kind == Kind::Signed || arg->kind == Kind::Unsigned || arg->kind == Kind::Character
            || arg->kind == Kind::Floating || arg->kind == Kind::Pointer);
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
        return arg.real == FormatArg::Real::LongDouble ? arg.longDoubleValue : arg.doubleValue;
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
    // Converting a negative floating value to an unsigned type is undefined, so it goes through
    // qint64: -3.9 becomes -3 and then its 64-bit pattern. The limits are tested first because an
    // out-of-range conversion is undefined as well; both are powers of two and therefore exact.
    if (value < 0) {
        if (value <= -9223372036854775808.0L)
            return quint64(std::numeric_limits<qint64>::min());
        return quint64(qint64(value));
    }
    if (value >= 18446744073709551616.0L)
        return std::numeric_limits<quint64>::max();
    return quint64(value);
}

// Without a modifier the argument is cut to 32 bits, like a C int: %d of 4294967297 gives 1.
// Lengths not named here keep all 64 bits.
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

// Works out digits, zeros and prefix separately, then writes them in the order spaces, prefix,
// zeros, digits, spaces. Conversions other than d and i are unsigned, and those other than o, x
// and X are decimal.
void appendInteger(QString& out, const FormatArg& arg, const Directive& directive)
{
    const char16_t conversion = directive.conversion;
    const bool isSigned = conversion == u'd' || conversion == u'i';
    const int base = conversion == u'o' ? 8 : (conversion == u'x' || conversion == u'X') ? 16 : 10;
    const char* digitSet = conversion == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";

    // Truncate to the length the modifier names, as a C cast would.
    const int bits = bitsOfLength(directive.length);
    quint64 value = bitsOf(arg);
    // A shift by 64 would be undefined, so full-length values skip this. For %hhd, 200 is 0xC8
    // with its top bit set; filling the bits above gives -56. %hhu keeps 200.
    if (bits < 64) {
        const quint64 mask = (quint64(1) << bits) - 1;
        value &= mask;
        if (isSigned && (value >> (bits - 1)) != 0)
            value |= ~mask;
    }
    const bool negative = isSigned && qint64(value) < 0;
    quint64 magnitude = negative ? 0 - value : value;

    // Holds the digits with the lowest first. The longest case is 22 octal digits.
    char digits[24];
    int count = 0;
    // As in C, zero with an explicit precision of 0 has no digits at all.
    if (!(directive.precision == 0 && magnitude == 0)) {
        do {
            digits[count++] = digitSet[magnitude % unsigned(base)];
            magnitude /= unsigned(base);
        } while (magnitude);
    }
    // Precision is the least number of digits: %.5d of 42 has 2 digits, gets 3 zeros and gives
    // "00042".
    int zeros = directive.precision > count ? directive.precision - count : 0;
    // "#" makes an octal number start with 0, unless it already does: 8 gives "010", and 0 stays
    // "0". digits[count - 1] is the leading digit.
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
        // The conversion letter itself is used, so %#x gives "0x" and %#X gives "0X".
        prefix[prefixSize++] = char(conversion);
    }

    int size = prefixSize + zeros + count;
    // The "0" flag fills the width with zeros after the prefix, and yields to "-" or an explicit
    // precision. %05d of -42 has size 3, so 2 zeros are added and the result is "-0042".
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

// Only the width and the "-" flag count here. A null pointer prints as "0x0", while %@ gives the
// null text for it.
void appendPointer(QString& out, const FormatArg& arg, const Directive& directive)
{
    const qsizetype start = out.size();
    appendHexAddress(out, bitsOf(arg));
    pad(out, start, directive);
}

void appendCharacter(QString& out, const FormatArg& arg, const Directive& directive)
{
    const qsizetype start = out.size();
    // A character argument prints as itself whatever the length. For integers, %C and %lc take the
    // whole value as a code point and %c just its low byte: 321 (0x141) gives 0x41, "A".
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
    // Created on the first call and kept until the process ends. Initialising a local static is
    // thread-safe.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

void appendReal(QString& out, const FormatArg& arg, const Directive& directive)
{
    // The longest format has all five flags, both stars, the point, "L" and the letter: 12
    // characters with the closing NUL.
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
    // Width and precision are passed as arguments. C treats a negative precision as omitted, which
    // fits the unset value.
    format[n++] = '*';
    format[n++] = '.';
    format[n++] = '*';
    // Only a long double argument is printed as one: %a of a double must keep its own form.
    const bool isLong = arg.kind == Kind::Floating && arg.real == FormatArg::Real::LongDouble;
    if (isLong)
        format[n++] = 'L';
    format[n++] = char(directive.conversion);
    format[n] = '\0';

    // A negative width passed for "*" would mean left alignment, so it becomes 0.
    const int width = std::max(directive.width, 0);
    const auto print = [&](char* buffer, size_t size) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        if (isLong)
            return std::snprintf(
                buffer, size, format, width, directive.precision, arg.longDoubleValue);
        return std::snprintf(buffer, size, format, width, directive.precision, double(realOf(arg)));
#pragma GCC diagnostic pop
    };
    char stackBuffer[128];
    // Changes the locale of the calling thread alone. Every path below has to reach the call that
    // restores it.
    const locale_t previous = uselocale(cLocale());
    const int size = print(stackBuffer, sizeof stackBuffer);
    // snprintf returns the full length without the closing NUL, so a result of 128 is already too
    // long for the buffer. %f of 1e300 needs 308 characters and is printed again into a buffer of
    // 309.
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

} // namespace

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
    // Text, objects and missing arguments under a numeric conversion are shown as text, so %5d of
    // "abc" gives "  abc". Precision is ignored, since it was meant for digits.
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
    // Takes d, i, u, o, x and X, and any letter not listed above.
    default:
        appendInteger(out, *arg, directive);
        break;
    }
}

} // namespace vexmor::detail
