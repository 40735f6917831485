/*
 * Checks makeString, which fills a printf-like format with typed arguments and adds %@ for the
 * description of a value. Most tests pass check() a table of rows, each with a label, the text
 * makeString gave and the text expected; the calls run while the table is built, so an exception
 * in one row ends that test before anything is compared. The types in demo show how a program's
 * own types take part, by a describe() found next to them. The locale test changes a setting of
 * the whole process and puts it back before it compares.
 */
#include "Dunmarl/makeString.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QSize>
#include <QTimer>

#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;
using vexmor::makeString;

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stand in the namespace of
// QString. That is the global one unless Qt was built with a namespace, and these macros cover
// both.
QT_BEGIN_NAMESPACE
// Failures show the text rather than its code units.
void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace demo {

// A type of its own namespace, described through argument-dependent lookup.
struct Point {
    int x;
    int y;
};
// Calls makeString again while an outer makeString may be working on its own format, so formatting
// has to allow nested calls. Point { 1, 2 } gives "(1, 2)".
QString describe(const Point& p)
{
    return makeString(u"(%d, %d)", p.x, p.y);
}

enum class Colour { Red, Green };
QString describe(Colour c)
{
    return c == Colour::Red ? u"red"_s : u"green"_s;
}

// Has no describe(), unlike Colour, so %@ falls back to the number: Plain::One prints as 1.
enum class Plain { Zero, One };

} // namespace demo

namespace {

struct Case {
    const char* label;
    QString actual;
    QString expected;
};

// Uses EXPECT, so a row that differs does not stop the rows after it, and the label in the trace
// tells which one it was.
void check(std::initializer_list<Case> cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.actual, c.expected);
    }
}

TEST(MakeStringTest, IntegerConversionsFlagsWidthAndPrecision)
{
    // A precision sets the least number of digits and turns the 0 flag off, so "%08.3d" of 7 is
    // five blanks and "007". With precision 0 the value 0 has no digits at all, which leaves
    // "%5.0d" as five blanks. The prefix counts towards the width: "%#06x" of 255 is "0x00ff", six
    // characters. Zero gets no 0x prefix, and the grouping flag is read but adds no separators.
    check({
        { "d i", makeString(u"%d %i", 42, -7), u"42 -7"_s },
        { "width", makeString(u"[%5d][%-5d][%05d]", 42, 42, 42), u"[   42][42   ][00042]"_s },
        { "signs", makeString(u"%+d|% d|%+d", 5, 5, -5), u"+5| 5|-5"_s },
        { "zero pad after sign", makeString(u"%06d", -42), u"-00042"_s },
        { "precision", makeString(u"%.3d|%.0d|%5.0d|", 7, 0, 0), u"007||     |"_s },
        { "precision disables 0", makeString(u"%08.3d", 7), u"     007"_s },
        { "left with sign", makeString(u"%-+6d|", -3), u"-3    |"_s },
        { "octal", makeString(u"%o %#o %#o", 8, 8, 0), u"10 010 0"_s },
        { "hex", makeString(u"%x %X %#x %#X %#x", 255, 255, 255, 255, 0), u"ff FF 0xff 0XFF 0"_s },
        { "hex zero pad", makeString(u"%#06x|%02lx", 255, 5L), u"0x00ff|05"_s },
        { "grouping flag accepted", makeString(u"%'d", 1234567), u"1234567"_s },
        { "bool and char", makeString(u"%d %d %d", true, false, 'A'), u"1 0 65"_s },
        { "size types",
            makeString(u"%zu %td %jd %qd", size_t(3), std::ptrdiff_t(-4), intmax_t(5), qint64(6)),
            u"3 -4 5 6"_s },
    });
}

TEST(MakeStringTest, LengthModifiersTruncateAsC)
{
    // The length in the format, not the type of the argument, decides how many bits are kept. %hd
    // keeps 16, so 70000 becomes 70000 - 65536 = 4464; %hhd keeps 8, so 200 becomes 200 - 256 =
    // -56; plain %d keeps 32, so 2^32 + 5 becomes 5. A signed or unsigned conversion then reads
    // those same bits its own way, which turns -1 under %hu into 65535.
    check({
        { "%hd of 70000", makeString(u"%hd", 70000), u"4464"_s },
        { "%hhx of 0x1ff", makeString(u"%hhx", 0x1ff), u"ff"_s },
        { "%hhd of 200", makeString(u"%hhd", 200), u"-56"_s },
        { "%hu of -1", makeString(u"%hu", -1), u"65535"_s },
        { "%u of -1", makeString(u"%u", -1), u"4294967295"_s },
        { "%lu of -1", makeString(u"%lu", -1), u"18446744073709551615"_s },
        { "%x of -1", makeString(u"%x", -1), u"ffffffff"_s },
        { "%d of a 64-bit value", makeString(u"%d", (qint64(1) << 32) + 5), u"5"_s },
        { "%ld of 2^64-1", makeString(u"%ld", std::numeric_limits<quint64>::max()), u"-1"_s },
        { "%lld of min", makeString(u"%lld", std::numeric_limits<qint64>::min()),
            u"-9223372036854775808"_s },
        { "%llu of max", makeString(u"%llu", std::numeric_limits<quint64>::max()),
            u"18446744073709551615"_s },
        { "%li", makeString(u"%li", -9000000000LL), u"-9000000000"_s },
    });
}

TEST(MakeStringTest, FloatingConversions)
{
    // 2.675 has no exact double and is stored slightly below, so two digits give 2.67, not 2.68.
    // The 20 digits of the long double row need the full type: a third passed through double would
    // already differ at the 17th digit. The row with precision 150 compares just the length, "1."
    // and 150 digits making 152, so long output must not be cut.
    check({
        { "f", makeString(u"%f|%.2f|%.3f", 3.14159, 2.675, 1.0 / 3), u"3.141590|2.67|0.333"_s },
        { "width", makeString(u"[%8.3f][%-8.3f][%08.3f]", -1.5, -1.5, -1.5),
            u"[  -1.500][-1.500  ][-001.500]"_s },
        { "signs", makeString(u"%+.1f|% .1f", 1.0, 1.0), u"+1.0| 1.0"_s },
        { "e E", makeString(u"%e %E", 12345.678, 0.00012), u"1.234568e+04 1.200000E-04"_s },
        { "g G", makeString(u"%g %g %G", 100000.0, 1000000.0, 1e-10), u"100000 1e+06 1E-10"_s },
        { "alternate", makeString(u"%#g %#.0f", 1.0, 3.0), u"1.00000 3."_s },
        { "hex", makeString(u"%a %A", 1.0, 0.5), u"0x1p+0 0X1P-1"_s },
        { "non-finite",
            makeString(u"%F %f %f", std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity(), std::nan("")),
            u"INF -inf nan"_s },
        { "float and long double", makeString(u"%f %Lf %.20Lf", 2.5f, 1.5L, 1.0L / 3),
            u"2.500000 1.500000 0.33333333333333333334"_s },
        { "long precision", makeString(u"%.150f", 1.0).size() == 152 ? u"ok"_s : u"wrong length"_s,
            u"ok"_s },
    });
}

TEST(MakeStringTest, TextCountsUtf16UnitsAndKeepsSurrogatePairs)
{
    // One character to the reader but two UTF-16 units, a surrogate pair; with the x appended the
    // text has three.
    const QString smiley = u"\U0001F600"_s;
    const QString smileyX = smiley + u'x';
    // Width and precision count UTF-16 units. A precision of 1 would cut the smiley in half, so
    // nothing is printed; 2 fits the pair and 3 also the x. A width of 3 adds one blank to the
    // pair. UTF-8 arguments are decoded first, so "%.2s" keeps two whole characters rather than
    // two bytes.
    check({
        { "s S @", makeString(u"%s|%S|%@", u"a"_s, u"b"_s, u"c"_s), u"a|b|c"_s },
        { "width and precision", makeString(u"[%5s][%-5s][%.2s]", "ab", "ab", "abc"),
            u"[   ab][ab   ][ab]"_s },
        { "text kinds",
            makeString(u"%@ %@ %@ %@ %@ %@ %@", "utf8 \u00e9", QByteArray("\xc3\xa9"),
                std::string("std"), std::string_view("view"), QLatin1StringView("caf\xe9"), u"u16",
                QStringView(u"sv")),
            u"utf8 \u00e9 \u00e9 std view caf\u00e9 u16 sv"_s },
        { "invalid UTF-8", makeString(u"%s", "a\xff"), u"a\uFFFD"_s },
        { "precision never splits a pair",
            makeString(u"[%.1@][%.2@][%.3@]", smileyX, smileyX, smileyX),
            u"[]["_s + smiley + u"]["_s + smiley + u"x]"_s },
        { "width counts units", makeString(u"[%3@][%-3@]", smiley, smiley),
            u"[ "_s + smiley + u"]["_s + smiley + u" ]"_s },
        { "precision of UTF-8 text", makeString(u"%.2s", "\u65e5\u672c\u8a9e"), u"\u65e5\u672c"_s },
        { "UTF-8 format", makeString("caf\u00e9 %d \u20ac %@", 3, u"x"_s),
            u"caf\u00e9 3 \u20ac x"_s },
    });
}

TEST(MakeStringTest, CharactersAndPointers)
{
    // %c keeps the low byte of an integer, so 0x143 becomes 0x43, a "C", while %C and %lc take the
    // entire code point. 0x110000 is one past the last Unicode code point, 0x10FFFF, and becomes
    // U+FFFD. A null pointer is the address 0x0 under %p but an absent value, "(null)", under %@.
    check({
        { "%c of char and int", makeString(u"%c%c%c", 'A', 66, 0x143), u"ABC"_s },
        { "%C and %lc take code points", makeString(u"%C %lc %C", 0x263A, 0x1F600, 0x110000),
            u"\u263A \U0001F600 \uFFFD"_s },
        { "character arguments",
            makeString(u"%c %C %c %@", u'\u00e9', QChar(0x263A), U'\U0001F600', U'x'),
            u"\u00e9 \u263A \U0001F600 x"_s },
        { "width", makeString(u"[%3c][%-3c]", 'x', 'y'), u"[  x][y  ]"_s },
        { "%p",
            makeString(u"%p|%p|%8p|%-8p|", reinterpret_cast<void*>(0x1234),
                static_cast<void*>(nullptr), reinterpret_cast<void*>(0x1234),
                reinterpret_cast<const int*>(0x1234)),
            u"0x1234|0x0|  0x1234|0x1234  |"_s },
        { "%@ of pointers",
            makeString(u"%@ %@", reinterpret_cast<int*>(0x10), static_cast<int*>(nullptr)),
            u"0x10 (null)"_s },
    });
}

// Numbered arguments leave the running position alone: after "%2$s" a plain %@ still takes the
// first argument. %n and unknown conversions take no argument either, so the %d that follows them
// gets the 7 or the 3.
TEST(MakeStringTest, PositionsStarsAndLiterals)
{
    // A star takes its argument before the value, so "[%*d]" with 5 and 42 is 42 in a width of 5.
    // A negative width means left-aligned, and a negative precision counts as none given, which
    // brings back six decimals. A star whose argument is no integer uses that argument up but sets
    // no width.
    check({
        { "positional", makeString(u"%2$@ %1$@ %1$@", "a", "b"), u"b a a"_s },
        { "positional leaves the running position", makeString(u"%2$s %@", "a", "b"), u"b a"_s },
        { "positional past the end", makeString(u"%3$@", "a"), u"(null)"_s },
        { "star", makeString(u"[%*d][%-*d][%.*f]", 5, 42, 4, 7, 2, 3.14159),
            u"[   42][7   ][3.14]"_s },
        { "negative star", makeString(u"[%*d][%.*f]", -4, 7, -1, 1.5), u"[7   ][1.500000]"_s },
        { "positional star", makeString(u"[%1$*2$d]", 7, 3), u"[  7]"_s },
        { "star of a non-integer", makeString(u"[%*d]", u"w"_s, 7), u"[7]"_s },
        { "%%", makeString(u"100%% %%d %5%", 3), u"100% %d %"_s },
        { "%n takes nothing", makeString(u"a%nb%ln%d", 7), u"ab7"_s },
        { "unknown conversion", makeString(u"%k %5.2k %d", 3), u"%k %5.2k 3"_s },
        { "unfinished conversion", makeString(u"a %-"), u"a %-"_s },
        { "flags before %", makeString(u"50% %"), u"50%"_s },
        { "trailing %", makeString(u"x%"), u"x%"_s },
        { "no arguments", makeString(u"plain"), u"plain"_s },
    });
}

TEST(MakeStringTest, AbsentMissingAndExtraArguments)
{
    // An absent value becomes the text "(null)" whatever the conversion, and that text is then
    // padded and cut like any other: width 8 adds two blanks, precision 2 leaves "(n". A directive
    // without an argument behaves the same, and "%*d" with both its arguments missing still gives
    // a single "(null)". Surplus arguments are ignored.
    check({
        { "absent kinds",
            makeString(u"%@ %@ %@ %@ %@ %@", std::nullopt, std::optional<QString>(), nullptr,
                static_cast<const char*>(nullptr), static_cast<QObject*>(nullptr), QVariant()),
            u"(null) (null) (null) (null) (null) (null)"_s },
        { "formatting goes on", makeString(u"%@ and %@", std::optional<int>(), u"b"_s),
            u"(null) and b"_s },
        { "absent under other conversions",
            makeString(u"%s|%d|%f|%c|%p|%03d", static_cast<const char*>(nullptr), std::nullopt,
                nullptr, std::optional<char>(), std::optional<void*>(), std::optional<int>()),
            u"(null)|(null)|(null)|(null)|(null)|(null)"_s },
        { "absent is padded", makeString(u"[%8@][%.2@]", std::nullopt, std::nullopt),
            u"[  (null)][(n]"_s },
        { "present optional",
            makeString(u"%03d %@", std::optional<int>(5), std::optional<QString>(u"x"_s)),
            u"005 x"_s },
        { "missing arguments", makeString(u"%@ %d %f %*d"), u"(null) (null) (null) (null)"_s },
        { "one missing", makeString(u"%@ %@", "a"), u"a (null)"_s },
        { "extra arguments", makeString(u"%@", "a", "b", 3), u"a"_s },
    });
}

TEST(MakeStringTest, WrongKindsGiveDefinedText)
{
    // A number for %d loses its fraction towards zero, so -3.99 gives -3, and is then cut to the
    // length as an integer would be: 70000.0 under %hd is 4464. Values beyond the range stop at
    // its limit, and NaN becomes 0. Text under an integer conversion obeys the width but not the
    // precision, so "%.1x" keeps all of "abc", whereas a number under "%.2s" is cut as text, 12345
    // to "12".
    check({
        { "text for %d", makeString(u"%d [%5d] [%.1x]", u"text"_s, "ab", "abc"),
            u"text [   ab] [abc]"_s },
        { "floating for %d", makeString(u"%d %d %hd %d", 3.99, -3.99, 70000.0, std::nan("")),
            u"3 -3 4464 0"_s },
        { "floating beyond range", makeString(u"%lu %ld", 1e30, -1e30),
            u"18446744073709551615 -9223372036854775808"_s },
        { "integer for %f", makeString(u"%f %.1e", 2, 'A'), u"2.000000 6.5e+01"_s },
        { "numbers for %s", makeString(u"%s %s %s %.2s", 42, -7, 2.5, 12345), u"42 -7 2.5 12"_s },
        { "pointer for %x", makeString(u"%x", reinterpret_cast<void*>(0xff)), u"ff"_s },
        { "integer for %p", makeString(u"%p", 255), u"0xff"_s },
        { "object for %d", makeString(u"%d", demo::Point { 1, 2 }), u"(1, 2)"_s },
    });
}

TEST(MakeStringTest, ArgumentsAreNeverReadAsFormat)
{
    // Inserted text is not scanned again. If it were, a "%@" inside an argument would take the
    // next argument or turn into "(null)".
    check({
        { "%@ inside", makeString(u"%@", u"%@"_s), u"%@"_s },
        { "%lu and %n inside", makeString(u"%s|%@|%@", "%lu", u"%d %n %s"_s, QByteArray("%@%@")),
            u"%lu|%d %n %s|%@%@"_s },
        { "inside a list", makeString(u"%@", QStringList { u"%@"_s, u"%lu"_s }),
            u"(\n    %@,\n    %lu\n)"_s },
    });
}

TEST(MakeStringTest, DescriptionsOfValues)
{
    const QVariantList nested { 1, u"x"_s, QVariantList { 2 } };
    // The keys are given as b, a on purpose: QVariantMap sorts by key, so the description lists a
    // first.
    const QVariantMap map { { u"b"_s, 2 }, { u"a"_s, u"x"_s } };
    // Lists and maps put each element on its own line, four blanks deeper per level, which is why
    // the inner 2 has eight. A float prints the shortest text for its own type, so 0.1f is "0.1"
    // and not the longer digits it has as a double. A QVariant passes on the value it holds, so
    // "%03d" of QVariant(5) pads the number to "005".
    check({
        { "numbers", makeString(u"%@ %@ %@ %@ %@ %@", 0.1, 3.0, 0.1f, 1e300, -0.0, 42u),
            u"0.1 3 0.1 1e+300 -0 42"_s },
        { "bool", makeString(u"%@%@", true, false), u"10"_s },
        { "string list", makeString(u"%@", QStringList { u"a"_s, u"b"_s }),
            u"(\n    a,\n    b\n)"_s },
        { "empty list", makeString(u"%@|%@", QStringList(), QVariantMap()), u"(\n)|{\n}"_s },
        { "nested list", makeString(u"%@", nested),
            u"(\n    1,\n    x,\n    (\n        2\n    )\n)"_s },
        { "map", makeString(u"%@", map), u"{\n    a = x;\n    b = 2;\n}"_s },
        { "URLs",
            makeString(u"%@ %@", QUrl::fromLocalFile(u"/data/a b"_s),
                QUrl(u"https://example.org/x?y=1"_s)),
            u"file:///data/a b https://example.org/x?y=1"_s },
        { "variants",
            makeString(u"%@ %@ %@ %@ %@", QVariant(true), QVariant(2.5), QVariant(u"s"_s),
                QVariant(QDate(2024, 1, 2)), QVariant(nested)),
            u"1 2.5 s 2024-01-02 "_s + makeString(u"%@", nested) },
        { "variant without text form", makeString(u"%@", QVariant(QSize(3, 4))), u"QSize(3, 4)"_s },
        { "variant keeps its number", makeString(u"%03d %.1f", QVariant(5), QVariant(2)),
            u"005 2.0"_s },
        { "user type by ADL",
            makeString(u"[%8@] %@", demo::Point { 1, 2 }, QList<demo::Point> { { 3, 4 } }),
            u"[  (1, 2)] (\n    (3, 4)\n)"_s },
        { "absent user type", makeString(u"%@", std::optional<demo::Point>()), u"(null)"_s },
        { "enums", makeString(u"%@ %d %@", demo::Colour::Green, demo::Plain::One, demo::Plain::One),
            u"green 1 1"_s },
        { "describe directly", vexmor::describe(std::optional<int>(4)), u"4"_s },
    });
}

TEST(MakeStringTest, ObjectsShowClassAndAddress)
{
    QObject object;
    // The name is set to show that it stays out of the description; the anchored pattern below
    // leaves no room for it.
    object.setObjectName(u"named"_s);
    QTimer timer;
    const QRegularExpression shape(u"^<QObject: 0x[0-9a-f]+>$"_s);
    EXPECT_TRUE(shape.match(makeString(u"%@", &object)).hasMatch())
        << makeString(u"%@", &object).toStdString();
    EXPECT_EQ(
        makeString(u"%@", &object), makeString(u"<QObject: %p>", static_cast<void*>(&object)));
    // The class shown is the object's own, QTimer, not the QObject base, and a QVariant that holds
    // the pointer gives the same text.
    EXPECT_EQ(makeString(u"%@", &timer), makeString(u"<QTimer: %p>", static_cast<void*>(&timer)));
    EXPECT_EQ(makeString(u"%@", QVariant::fromValue(&timer)), makeString(u"%@", &timer));
    EXPECT_EQ(makeString(u"%@", QVariant::fromValue(static_cast<QObject*>(nullptr))), u"(null)"_s);
}

TEST(MakeStringTest, AbsentFormatIsRefused)
{
    // An absent argument prints as "(null)", but an absent format is an error and throws. The cast
    // gives the null pointer the type of a text format.
    EXPECT_THROW((void)makeString(static_cast<const char*>(nullptr), 1), std::invalid_argument);
}

TEST(MakeStringTest, OutputIgnoresTheNumericLocale)
{
    // With a null pointer setlocale only reports the current locale. The text it returns may be
    // overwritten by the next call, so it is copied into a std::string first.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // German writes a decimal comma, so a conversion that followed the C locale would give "1,50".
    // When the locale is not installed the call returns null and changes nothing, so skipping
    // needs no restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    const QString text = makeString(u"%.2f %g %e %@ %@", 1.5, 0.25, 2.0, 0.5, QVariant(0.75));
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, u"1.50 0.25 2.000000e+00 0.5 0.75"_s);
}

} // namespace
