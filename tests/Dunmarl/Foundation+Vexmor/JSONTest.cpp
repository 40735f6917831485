/*
 * Checks the JSON reader and writer: which texts are accepted, which Qt types the values become,
 * what is written, and what is logged or handed back on failure. JSONObject and JSONDictionary
 * want an object at the top level and JSONArray an array; JSONData turns Qt containers back into
 * bytes. Failures give an absent value and a warning line, which a capture object collects so that
 * tests can inspect it. Most tests run a table of cases, with the current case named in the trace.
 * Several tables aim at the edges of fast paths, such as block-wise string scanning and the reuse
 * of member names.
 */
#include "Dunmarl/Foundation+Vexmor/JSON.h"
#include "Dunmarl/Foundation+Vexmor/FileSystem.h"

#include <QDate>
#include <QStringList>
#include <QVariantHash>

#include <gtest/gtest.h>

#include <functional>

#include <cmath>
#include <cstdio>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// Collects the warning lines written while it lives, instead of printing them.
class LogCapture {
public:
    // Starts with an empty list, because the list is shared and still holds what an earlier
    // capture collected. A second capture made while one lives would therefore wipe the first
    // one's lines.
    LogCapture()
    {
        lines().clear();
        // Qt takes a plain function pointer here, so the lambda can't capture this object and has
        // to reach the list through a static function. Messages of other types are dropped while
        // the handler is installed.
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& text) {
                if (type == QtWarningMsg)
                    lines().append(text);
            });
    }
    // Puts back the handler found at construction. Captures that overlap have to end in reverse
    // order, which scopes ensure, or a replaced handler would come back.
    ~LogCapture() { qInstallMessageHandler(previous_); }
    static QStringList& lines()
    {
        // Created on first use and kept until the program ends, so it outlives each capture.
        static QStringList captured;
        return captured;
    }

private:
    QtMessageHandler previous_;
};

// Makes test input printable for the trace: printable ASCII stays as it is and other bytes become
// an escape, so the byte E9 shows as \xe9 and a NUL stays visible.
std::string shown(const QByteArray& bytes)
{
    std::string out;
    for (char c : bytes) {
        // Where char is signed, the byte E9 would be negative and print as ffffffe9, which does
        // not fit the buffer below.
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", u);
            out += hex;
        }
    }
    return out;
}

TEST(JSONTest, ReadsOnlyConformingText)
{
    struct Case {
        // A QByteArray and not a C string, since two cases contain a NUL. They pass their length,
        // 7 and 4, because the constructor would otherwise stop at the first NUL and test a
        // shorter text.
        QByteArray text;
        bool accepted;
    };
    const Case cases[] = {
        // Numbers
        { "[0,-0,1.5,-1.5e-3,1E+2,1e2,0.0,10]", true },
        { "[2.]", false },
        { "[.2e-3]", false },
        { "[+1]", false },
        { "[01]", false },
        { "[-]", false },
        { "[1e]", false },
        { "[1e+]", false },
        { "[1.e5]", false },
        { "[0x10]", false },
        { "[NaN]", false },
        { "[Infinity]", false },
        { "[-Infinity]", false },
        { "[-01]", false },
        { "[1.5E-10,-1.0e+2,0e1,-0.0,1e-400]", true }, // too small rounds to zero
        { "[1e400]", false }, // beyond a double
        // Escapes
        { R"(["\"\\\/\b\f\n\r\t"])", true },
        { R"(["\u00e9\u0000\uD83D\uDE00"])", true },
        { R"(["\x41"])", false },
        { R"(["\a"])", false },
        { R"(["\'"])", false },
        { R"(["\u12"])", false },
        { R"(["\U0041"])", false },
        { R"(["\ud800"])", false }, // lone surrogates name no character
        { R"(["\udc00"])", false },
        { R"(["\ud800\u0041"])", false },
        { R"(["\uDBFF\uDFFF\u00"])", false },
        { R"(["\uZZZZ"])", false },
        // Control characters: raw ones only outside strings, as whitespace
        { "[\"a\x7f\"]", true },
        { "[\"a\x01\"]", false },
        { "[\"a\tb\"]", false },
        { "[\"a\nb\"]", false },
        { QByteArray("[\"a\0b\"]", 7), false },
        { " \t\r\n[ 1 ,\n2 ] \n", true },
        { "\f[1]", false },
        { "\v[1]", false },
        { "\xc2\xa0[1]", false }, // no-break space is not JSON whitespace
        // UTF-8
        { "[\"caf\xc3\xa9 \xf0\x9f\x98\x80\"]", true },
        { "[\"\xff\"]", false },
        { "[\"\xe9\"]", false }, // Latin-1
        { "[\"\xc3\"]", false }, // cut short
        { "[\"\xc0\x80\"]", false }, // overlong
        { "[\"\xed\xa0\x80\"]", false }, // encoded surrogate
        { "[\"\xf4\x90\x80\x80\"]", false }, // above U+10FFFF
        { "\xef\xbb\xbf[1]", true }, // a byte-order mark before the text is skipped
        // Structure
        { "[1,]", false },
        { "[,1]", false },
        { "[1 2]", false },
        { "[1]]", false },
        { "[1] x", false },
        { QByteArray("[1]\0", 4), false },
        { R"({"a":1}})", false },
        { R"({"a":})", false },
        { R"({"a"})", false },
        { R"({1:2})", false },
        { R"({"":1,"\u00e9":2,"\u0061":3})", true },
        { "[1", false },
        { R"({"a" 1})", false },
        { R"({"a":1,})", false },
        { R"({a:1})", false },
        { R"({'a':1})", false },
        { "/*c*/[1]", false },
        { "[1]//c", false },
        { "[True]", false },
        { "[nul]", false },
        { "", false },
        { "  ", false },
        // Top level: an object or an array, nothing else
        { "{}", true },
        { "[]", true },
        { R"("a")", false },
        { "1", false },
        { "true", false },
        { "null", false },
    };
    // Refused cases log a warning each; the capture keeps these out of the test output.
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(shown(c.text));
        // Picks the reader that fits the top level, so that a refusal comes from the syntax and
        // not from the wrong kind of container. Trimming serves this choice alone; the reader gets
        // the text with its whitespace. Bare values such as 1 or null go to JSONArray and must
        // fail there.
        const bool read = c.text.trimmed().startsWith('{') ? JSONObject(c.text).has_value()
                                                           : JSONArray(c.text).has_value();
        EXPECT_EQ(read, c.accepted);
    }
}

TEST(JSONTest, NestingIsLimitedTo512Levels)
{
    LogCapture log;
    // Builds lists inside one another: a depth of 3 gives [[[]]].
    auto nested = [](int depth) { return QByteArray(depth, '[') + QByteArray(depth, ']'); };
    // Both sides of the limit are tried, so a shift by one level in either direction shows.
    EXPECT_TRUE(JSONArray(nested(512)).has_value());
    EXPECT_FALSE(JSONArray(nested(513)).has_value());
    EXPECT_TRUE(log.lines().last().endsWith(u"err containers nest deeper than 512 levels"_s));
    EXPECT_FALSE(JSONArray(QByteArray(1'000'000, '[')).has_value()); // refused, not a crash

    // The writer has a limit too. The empty list is one level and each of the 513 rounds wraps
    // another around it, which makes 514.
    QVariantList deep;
    // The explicit QVariant makes the old list a single element of the new one.
    for (int i = 0; i < 513; ++i)
        deep = QVariantList { QVariant(deep) };
    EXPECT_FALSE(JSONData(deep).has_value());
}

TEST(JSONTest, ValuesMapToQtTypes)
{
    const auto dict = JSONDictionary(R"({"i":9223372036854775807,"n":-9223372036854775808,
        "u":18446744073709551615,"w":18446744073709551616,"d":1.5,"e":1e2,"z":-0.0,
        "t":true,"f":false,"0":null,"s":"x\u00e9","a":[1,{"k":[]}],"o":{},"dup":1,"dup":2})");
    ASSERT_TRUE(dict.has_value());
    const QVariantMap& d = *dict;
    // A key that is missing would give an invalid QVariant with an unknown type, so the type
    // checks also catch lost members.
    auto typeOf = [&](const char* key) { return d.value(QString::fromLatin1(key)).typeId(); };
    EXPECT_EQ(typeOf("i"), QMetaType::LongLong);
    EXPECT_EQ(d[u"i"_s].toLongLong(), std::numeric_limits<qint64>::max());
    EXPECT_EQ(d[u"n"_s].toLongLong(), std::numeric_limits<qint64>::min());
    EXPECT_EQ(typeOf("u"), QMetaType::ULongLong);
    EXPECT_EQ(d[u"u"_s].toULongLong(), std::numeric_limits<quint64>::max());
    EXPECT_EQ(typeOf("w"), QMetaType::Double); // beyond 64 bits: the nearest double
    EXPECT_EQ(d[u"w"_s].toDouble(), 18446744073709551616.0);
    EXPECT_EQ(typeOf("d"), QMetaType::Double);
    // A fraction or an exponent makes a number a double even when its value is whole, as 1e2 is.
    EXPECT_EQ(typeOf("e"), QMetaType::Double);
    EXPECT_EQ(d[u"e"_s].toDouble(), 100.0);
    // Minus zero compares equal to zero, so the sign bit has to be checked.
    EXPECT_TRUE(std::signbit(d[u"z"_s].toDouble()));
    EXPECT_EQ(typeOf("t"), QMetaType::Bool);
    EXPECT_EQ(d[u"f"_s], QVariant(false));
    // A JSON null is a valid QVariant holding a null pointer, which keeps it apart from a member
    // that isn't there.
    EXPECT_EQ(typeOf("0"), QMetaType::Nullptr);
    EXPECT_EQ(d[u"s"_s], QVariant(u"x\u00E9"_s));
    EXPECT_EQ(d[u"a"_s],
        QVariant(QVariantList { qlonglong(1), QVariantMap { { u"k"_s, QVariantList {} } } }));
    EXPECT_EQ(d[u"o"_s], QVariant(QVariantMap {}));
    EXPECT_EQ(d[u"dup"_s].toLongLong(), 2); // the last of a repeated key
    // The text has 15 members, and the two named dup share one entry.
    EXPECT_EQ(d.size(), 14);

    // Names come out as they are written, each object with its own, the empty name included.
    const auto names = JSONArray(R"([{"":1,"k":2},{"":3,"k\u00e9":4}])");
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->at(0).toMap().keys(), (QStringList { u""_s, u"k"_s }));
    // An empty name has to be an empty string, not a null one; QString treats the two as equal, so
    // the comparison above would not show the difference.
    EXPECT_FALSE(names->at(0).toMap().firstKey().isNull());
    EXPECT_EQ(names->at(1).toMap().keys(), (QStringList { u""_s, u"k\u00E9"_s }));

    const auto one = JSONDictionary(R"({"a":1})");
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(*one, (QVariantMap { { u"a"_s, qlonglong(1) } }));
}

TEST(JSONTest, NumbersReadExactlyAtTheEdges)
{
    struct Case {
        const char* text;
        // An invalid QVariant means that the read has to fail.
        QVariant expected;
    };
    // Expected values carry the type as well: qlonglong up to 9223372036854775807, qulonglong from
    // there to 18446744073709551615, and double beyond or with a fraction or exponent.
    // 9007199254740993.0 lies halfway between two doubles and rounds to the even one,
    // 9007199254740992. Leading zeros are refused in a number but allowed in an exponent, so
    // 1.5e00000000000000000001 is 15.
    const Case cases[] = {
        { "0", qlonglong(0) },
        { "-0", qlonglong(0) }, // an integer: no negative zero
        { "-0.0", -0.0 },
        { "9223372036854775807", std::numeric_limits<qlonglong>::max() },
        { "9223372036854775808", qulonglong(9223372036854775808ull) },
        { "-9223372036854775808", std::numeric_limits<qlonglong>::min() },
        { "-9223372036854775809", -9223372036854775808.0 },
        { "18446744073709551615", std::numeric_limits<qulonglong>::max() },
        { "18446744073709551616", 18446744073709551616.0 },
        { "00000000000000000000000", QVariant() }, // leading zeros do not read
        { "123456789012345678901234567890", 1.2345678901234568e29 },
        { "1.0", 1.0 },
        { "1e2", 100.0 },
        { "-1E-2", -0.01 },
        { "0.1", 0.1 },
        { "1.7976931348623157e308", std::numeric_limits<double>::max() },
        { "4.9e-324", std::numeric_limits<double>::denorm_min() },
        { "2.2250738585072011e-308", 2.2250738585072011e-308 },
        { "1e-400", 0.0 },
        { "-1e-400", -0.0 },
        // Around the bounds of the digits and the powers of ten that one division or
        // multiplication gives exactly.
        { "9007199254740992.0", 9007199254740992.0 },
        { "9007199254740993.0", 9007199254740992.0 },
        { "9007199254740995e-1", 900719925474099.5 },
        { "1e22", 1e22 },
        { "1e23", 1e23 },
        { "-5e-22", -5e-22 },
        { "3e-23", 3e-23 },
        { "4.35E+10", 4.35e10 },
        { "0.000000000000000000001", 1e-21 },
        { "1234567890123456789e-22", 1234567890123456789e-22 },
        { "1.5e00000000000000000001", 15.0 },
    };
    LogCapture log;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Wrapped in a list because a bare number is not accepted at the top level.
        const auto read = JSONArray(QByteArray("[") + c.text + "]");
        if (!c.expected.isValid()) {
            EXPECT_FALSE(read.has_value());
            continue;
        }
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->size(), 1);
        const QVariant& value = read->at(0);
        // Checked apart from the value, because QVariant converts between number types when
        // comparing: an integer 1 would pass for the double 1.0.
        EXPECT_EQ(value.typeId(), c.expected.typeId());
        EXPECT_EQ(value, c.expected);
        if (c.expected.typeId() == QMetaType::Double) {
            // Tells -0.0 from 0.0, which the comparison above takes as equal.
            EXPECT_EQ(std::signbit(value.toDouble()), std::signbit(c.expected.toDouble()));
        }
    }
}

TEST(JSONTest, StringsAndNamesDecodeToTheSameText)
{
    // Escapes, raw UTF-8 and surrogate pairs, in values and in names; short and long texts.
    const QString longText = QString(u"x\u00E9\U0001F600"_s).repeated(100);
    const QByteArray longRaw = QByteArray("x\xc3\xa9\xf0\x9f\x98\x80").repeated(100);
    // The first string holds the same emoji three times: as upper-case escapes, lower-case escapes
    // and raw bytes. The fourth value and the name in the fifth use the same long text, so both
    // ways of decoding a string are held to one result.
    const auto read = JSONArray("[\"\\uD83D\\uDE00\\ud83d\\ude00\xf0\x9f\x98\x80\","
                                "\"\\u0041\\u00e9\\u20AC\\\"\\\\\\/\\b\\f\\n\\r\\t\","
                                "\"\","
                                "\""
        + longRaw + "\",{\"" + longRaw + "\":1},{\"\\u00e9\":1,\"\xc3\xa9\":2}]");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 6);
    EXPECT_EQ(read->at(0), QVariant(u"\U0001F600\U0001F600\U0001F600"_s));
    EXPECT_EQ(read->at(1), QVariant(u"A\u00E9\u20AC\"\\/\b\f\n\r\t"_s));
    EXPECT_EQ(read->at(2), QVariant(u""_s));
    // As with names, an empty string value must not come back null.
    EXPECT_FALSE(read->at(2).toString().isNull());
    EXPECT_EQ(read->at(3), QVariant(longText));
    EXPECT_EQ(read->at(4).toMap().firstKey(), longText);
    // The same name written two ways is one name: the last value stays.
    EXPECT_EQ(read->at(5).toMap(), (QVariantMap { { u"\u00E9"_s, qlonglong(2) } }));
}

// A long string is scanned sixteen bytes at a time up to its first byte that is not plain ASCII,
// and decoded so after such a byte too: that byte at every place of such a run, before and after
// a boundary of sixteen, at the start of a string and after a letter beyond ASCII.
TEST(JSONTest, LongStringsFindTheEndOfTheirAsciiRun)
{
    // Each entry is something that stops a run of plain ASCII: an escape, a byte of a longer
    // character, the closing quote, or a control character that is not allowed.
    const struct {
        QByteArray raw;
        QString text; // null: the read fails
    } ends[] = {
        { "\\n", u"\n"_s },
        { "\xc3\xa9", u"\u00E9"_s },
        { "\",\"", u""_s }, // the string ends there, and a second one holds the rest
        { "\x01", QString() },
    };
    LogCapture log;
    // The two-byte lead moves the run to another offset and makes the reader start it after it has
    // already left the plain ASCII path.
    for (const QByteArray& lead : { QByteArray(), QByteArray("\xc3\xa9") })
        for (const auto& end : ends) {
            // Runs of 0 to 39 letters put the stopping byte on both sides of offsets 16 and 32.
            for (int run = 0; run < 40; ++run) {
                SCOPED_TRACE(
                    lead.toStdString() + end.raw.toStdString() + " after " + std::to_string(run));
                const QByteArray before = lead + QByteArray(run, 'a');
                // Sixty more letters leave several full blocks after the stopping byte, so a scan
                // that runs past it would have plain text to swallow.
                const QByteArray after(60, 'b');
                // This end splits the text into two strings, so the expected list has two
                // elements: with a run of 3, "aaa" and the sixty letters b.
                const bool closes = end.raw == "\",\"";
                const auto read = JSONArray("[\"" + before + end.raw + after + "\"]");
                // Null and empty differ here: the closing-quote case has an empty text and must be
                // read, while the control character has a null one and must fail.
                if (end.text.isNull()) {
                    EXPECT_FALSE(read.has_value());
                    continue;
                }
                ASSERT_TRUE(read.has_value());
                if (closes) {
                    EXPECT_EQ(*read,
                        (QVariantList { QString::fromUtf8(before), QString::fromLatin1(after) }));
                } else {
                    EXPECT_EQ(*read,
                        (QVariantList {
                            QString::fromUtf8(before) + end.text + QString::fromLatin1(after) }));
                }
            }
        }
}

TEST(JSONTest, RepeatedNamesKeepTheLastValue)
{
    const auto read = JSONArray(R"([{"b":1,"a":2,"b":3},{"a":4,"\u0061":5,"ab":6,"a\u0062":7},
        {"k":{"k":{"k":8}},"k":9},{"a":1,"b":2,"a":{"c":3}}])");
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), 4);
    EXPECT_EQ(
        read->at(0).toMap(), (QVariantMap { { u"a"_s, qlonglong(2) }, { u"b"_s, qlonglong(3) } }));
    EXPECT_EQ(
        read->at(1).toMap(), (QVariantMap { { u"a"_s, qlonglong(5) }, { u"ab"_s, qlonglong(7) } }));
    EXPECT_EQ(read->at(2).toMap(), (QVariantMap { { u"k"_s, qlonglong(9) } }));
    EXPECT_EQ(read->at(3).toMap(),
        (QVariantMap {
            { u"a"_s, QVariantMap { { u"c"_s, qlonglong(3) } } }, { u"b"_s, qlonglong(2) } }));
}

// A member's name is first compared with the same member's of the last object at that depth:
// names that begin or end as that one, or differ from it by an escape, are still their own.
TEST(JSONTest, NamesLikeTheLastObjectsNamesAreReadAsWritten)
{
    // Each object puts a near miss where the last one had its name: a after ab, cd after c, then
    // a\" after a, where the escaped quote must not be taken for the end of the name. The last two
    // do the same one level down, with kk after k.
    const auto read = JSONArray(R"([{"ab":1,"c":2},{"a":3,"cd":4},{"a\"":5,"c\\":6},)"
                                R"({"a\"b":7,"c":8},{"ab":9},{"x":{"k":1}},{"y":{"kk":2,"k":3}}])");
    ASSERT_TRUE(read.has_value());
    const QList<QVariantMap> expected {
        { { u"ab"_s, qlonglong(1) }, { u"c"_s, qlonglong(2) } },
        { { u"a"_s, qlonglong(3) }, { u"cd"_s, qlonglong(4) } },
        { { u"a\""_s, qlonglong(5) }, { u"c\\"_s, qlonglong(6) } },
        { { u"a\"b"_s, qlonglong(7) }, { u"c"_s, qlonglong(8) } },
        { { u"ab"_s, qlonglong(9) } },
        { { u"x"_s, QVariantMap { { u"k"_s, qlonglong(1) } } } },
        { { u"y"_s, QVariantMap { { u"kk"_s, qlonglong(2) }, { u"k"_s, qlonglong(3) } } } },
    };
    // Guards the loop below, since reading past the end of a list is not allowed.
    ASSERT_EQ(read->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(read->at(i).toMap(), expected[i]);
    }
}

TEST(JSONTest, ManyObjectsWithManyNames)
{
    // Records whose names repeat, more distinct names than any small table of recent ones holds,
    // in a different order in every record, some of them long.
    QByteArray text = "[";
    // The expected maps grow alongside the text from the same names and values, so the test does
    // not depend on the writer.
    QList<QVariantMap> expected;
    for (int r = 0; r < 200; ++r) {
        QVariantMap record;
        // A comma goes before each record but the first; the members below follow the same scheme.
        text += r ? ",{" : "{";
        for (int k = 0; k < 40; ++k) {
            // Within one record the names can't repeat: k * 7 stays at 273 or less, below the
            // modulus of 600. Between records they overlap in part, as the start moves by 13. For
            // r = 1 and k = 2 the number is 27 and the name k27.
            const int n = (k * 7 + r * 13) % 600;
            // Numbers divisible by five get a long name of at least 50 bytes, so short and long
            // names alternate within a record.
            const QByteArray name = n % 5 == 0
                ? "long name of member number " + QByteArray::number(n) + " past thirty-two bytes"
                : "k" + QByteArray::number(n);
            // The value states its origin: 1002 is record 1, member 2. A name matched to the wrong
            // member shows at once in a failure.
            text += (k ? ",\"" : "\"") + name + "\":" + QByteArray::number(r * 1000 + k);
            record.insert(QString::fromLatin1(name), qlonglong(r * 1000 + k));
        }
        text += "}";
        expected.append(record);
    }
    text += "]";
    const auto read = JSONArray(text);
    ASSERT_TRUE(read.has_value());
    ASSERT_EQ(read->size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_EQ(read->at(r).toMap(), expected[r]);
    }
}

TEST(JSONTest, WritesCompactUtf8)
{
    EXPECT_EQ(JSONData(QVariantMap {}), QByteArray("{}"));
    EXPECT_EQ(JSONData(QVariantList {}), QByteArray("[]"));

    struct Case {
        QVariant value;
        QByteArray expected;
    };
    // The float 0.1f must be written as 0.1, not with the extra digits it gains as a double. A
    // slash, the DEL character and U+2028 are written unescaped, while control characters below
    // 0x20 are escaped. The DEL is in a separate literal because raw literals do not process
    // escapes. A QVariantHash has no fixed order, so its keys are expected sorted, which keeps the
    // output repeatable.
    const Case cases[] = {
        { 1, "1" },
        { qlonglong(std::numeric_limits<qint64>::min()), "-9223372036854775808" },
        { qulonglong(std::numeric_limits<quint64>::max()), "18446744073709551615" },
        { 1.0, "1.0" }, // stays a double when read back
        { 0.1, "0.1" },
        { -0.0, "-0.0" },
        { 1e300, "1e+300" },
        { 123.456, "123.456" },
        { 0.1f, "0.1" },
        { true, "true" },
        { QVariant::fromValue(nullptr), "null" },
        { u"a\"b\\c/\n\t\u0001\u001f\u007f"_s,
            R"("a\"b\\c/\n\t\u0001\u001f)"
            "\x7f\"" },
        { u"caf\u00E9 \U0001F600 \u2028"_s, "\"caf\xc3\xa9 \xf0\x9f\x98\x80 \xe2\x80\xa8\"" },
        { QStringList { u"x"_s, u"y"_s }, R"(["x","y"])" },
        { QVariantMap { { u"b"_s, 1 }, { u"a"_s, QVariantList { 2 } } }, R"({"a":[2],"b":1})" },
        { QVariantHash { { u"b"_s, 1 }, { u"a"_s, 2 }, { u"c"_s, 3 } }, R"({"a":2,"b":1,"c":3})" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        // The writer takes containers, so each value is written as the single element of a list.
        EXPECT_EQ(JSONData(QVariantList { c.value }), "[" + c.expected + "]");
    }
}

TEST(JSONTest, ReadingWhatWasWrittenGivesItBack)
{
    // The keys are already in sorted order and there is no spare whitespace, so the written text
    // can be compared directly with this one.
    const QByteArray text
        = R"({"a":[1,-2.5,"\u00e9\n",true,null,{}],"b":{"c":18446744073709551615}})";
    const auto read = JSONObject(text);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(JSONData(*read),
        QByteArray(R"({"a":[1,-2.5,")"
                   "\xc3\xa9"
                   R"(\n",true,null,{}],"b":{"c":18446744073709551615}})"));

    // Values that are easily altered on the way: fractions, a whole double, a string made of a
    // single NUL, and a large power of ten in a nested map.
    const QVariantList values { 0.1, 1e-7, 2.0, qlonglong(-3), u"\u0000"_s,
        QVariantMap { { u"k"_s, 1e22 } } };
    const auto back = JSONArray(*JSONData(values));
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), values.size());
    for (qsizetype i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back->at(i), values[i]);
    }
    // The loop would accept an integer 2 as equal, so the type is checked here. It survives
    // because the writer puts 2.0, not 2.
    EXPECT_EQ(back->at(2).typeId(), QMetaType::Double);
}

TEST(JSONTest, WriteFailuresLogAndGiveAbsent)
{
    struct Case {
        QVariant value;
        // The end of the log line, including the path to the offending value. In the last case x
        // holds a list whose element 1 is a map with the member deep, hence x[1].deep.
        QString reason;
    };
    const Case cases[] = {
        { QDate(2024, 1, 2), u"a value of type QDate has no JSON form at x"_s },
        { std::nan(""), u"the number nan has no JSON form at x"_s },
        { std::numeric_limits<double>::infinity(), u"the number inf has no JSON form at x"_s },
        { QVariant(), u"an invalid QVariant (no value) has no JSON form at x"_s },
        { QByteArray("raw"), u"a value of type QByteArray has no JSON form at x"_s },
        { QVariantList { 1, QVariantMap { { u"deep"_s, QString(QChar(0xD800)) } } },
            u"text with a lone surrogate U+D800 at index 0 has no UTF-8 form at x[1].deep"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason.toStdString());
        LogCapture log;
        EXPECT_EQ(JSONData(QVariantMap { { u"x"_s, c.value } }), std::nullopt);
        ASSERT_EQ(log.lines().size(), 1);
        // The printed input in the middle differs from case to case, so only the start and the end
        // of the line are compared.
        EXPECT_TRUE(log.lines()[0].startsWith(u"Error: JSON write fails! input {"_s));
        EXPECT_TRUE(log.lines()[0].endsWith(u"} data (null) err "_s + c.reason))
            << log.lines()[0].toStdString();
    }
    // Made after the loop's captures have ended, so the list starts empty again and one line means
    // one failure.
    LogCapture log;
    EXPECT_EQ(JSONData(QVariantMap { { QString(QChar(0xDC00)), 1 } }), std::nullopt); // in a key
    EXPECT_EQ(log.lines().size(), 1);
}

TEST(JSONTest, ReadFailuresLogInputResultAndError)
{
    // One capture serves the whole test, so the indexes below follow the order of the failing
    // calls.
    LogCapture log;
    EXPECT_EQ(JSONDictionary("[1]"), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1);
    // Well-formed but an array: the parsed list is shown and there is no error.
    EXPECT_EQ(log.lines()[0],
        u"Error: JSON read fails! input <3 bytes: 5b315d> dict (\n    1\n) err (null)"_s);

    // The same wrong kind the other way round: an empty object where a list is wanted. The input
    // shows as hex, 7b for { and 7d for }.
    EXPECT_EQ(JSONArray("{}"), std::nullopt);
    EXPECT_EQ(
        log.lines()[1], u"Error: JSON read fails! input <2 bytes: 7b7d> dict {\n} err (null)"_s);

    // Here parsing itself fails, so there is no parsed value to show but there is an error. Its
    // wording is left open; the check after next requires only that it isn't (null).
    EXPECT_EQ(JSONObject("[2.]"), std::nullopt);
    EXPECT_TRUE(log.lines()[2].startsWith(
        u"Error: JSON read fails! input <4 bytes: 5b322e5d> dict (null) err "_s));
    EXPECT_FALSE(log.lines()[2].endsWith(u"(null)"_s));

    // Empty input is a failure that gets logged, unlike the absent input at the end of this test.
    EXPECT_EQ(JSONObject(QByteArray()), std::nullopt);
    EXPECT_TRUE(
        log.lines()[3].startsWith(u"Error: JSON read fails! input <0 bytes> dict (null) err "_s));
    EXPECT_EQ(JSONObject("1"), std::nullopt);
    EXPECT_TRUE(
        log.lines()[4].endsWith(u"err the top level is a number, not an object or an array"_s));

    // A long input shows its size and its first 64 bytes.
    EXPECT_EQ(JSONObject(QByteArray(100, 'x')), std::nullopt);
    EXPECT_TRUE(log.lines()[5].startsWith(u"Error: JSON read fails! input <100 bytes: "_s
        + QString::fromLatin1(QByteArray(64, 'x').toHex()) + u"...>"_s));

    // Absent in: absent out, nothing logged.
    EXPECT_EQ(JSONObject(std::optional<QByteArray>()), std::nullopt);
    EXPECT_EQ(JSONData(std::optional<QVariantMap>()), std::nullopt);
    // Six failures were logged before the two absent inputs, and the count has not moved.
    EXPECT_EQ(log.lines().size(), 6);
}

TEST(JSONTest, TheReadersHandTheLoggedReasonToTheCaller)
{
    using Read = std::function<bool(const QByteArray&, QString*)>;
    // The readers return different optional types; these wrappers reduce them to success or
    // failure so that one table can hold them.
    const Read object = [](const QByteArray& d, QString* e) { return bool(JSONObject(d, e)); };
    const Read dictionary
        = [](const QByteArray& d, QString* e) { return bool(JSONDictionary(d, e)); };
    const Read array = [](const QByteArray& d, QString* e) { return bool(JSONArray(d, e)); };
    const struct Case {
        const char* name;
        // A reference to one of the wrappers above, which live until the end of the test.
        const Read& read;
        QByteArray data;
        QString reason; // empty: the one the log line shows, whatever it says
    } cases[] = {
        { "not JSON", object, "[2.]", {} },
        { "empty", array, "", {} },
        { "a number", object, "1", u"the top level is a number, not an object or an array"_s },
        { "an array for an object", dictionary, "[1]",
            u"the top level is an array, not an object"_s },
        { "an object for an array", array, "{}", u"the top level is an object, not an array"_s },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        QString error;
        EXPECT_FALSE(c.read(c.data, &error));
        // A failed read always has to give the caller a reason, even where the log shows none.
        EXPECT_FALSE(error.isEmpty());
        if (!c.reason.isEmpty()) {
            EXPECT_EQ(error, c.reason);
        }
        ASSERT_EQ(log.lines().size(), 1);
        // For well-formed JSON of the wrong kind the log has the parsed value and (null) as its
        // error, while the caller still gets a sentence. For other failures the two texts must be
        // the same.
        if (log.lines()[0].endsWith(u" err (null)"_s)) {
            EXPECT_TRUE(c.reason.contains(u", not an"_s)); // only the wrong kind logs no reason
        } else {
            EXPECT_TRUE(log.lines()[0].endsWith(u" err "_s + error))
                << log.lines()[0].toStdString();
        }
    }

    // A successful read has to clear the string, or a caller that reuses it would see an old
    // reason.
    QString error = u"left over"_s;
    EXPECT_TRUE(JSONArray("[1]", &error).has_value());
    EXPECT_TRUE(error.isEmpty());
    // A file that cannot be read has no bytes: a reason all the same, and nothing logged.
    LogCapture log;
    const auto missing = contents(u"/nonexistent/settings.json"_s);
    ASSERT_FALSE(missing.has_value());
    // Cleared before each reader, so the reason checked next can't be one left by the reader
    // before.
    error.clear();
    EXPECT_FALSE(JSONDictionary(missing, &error).has_value());
    EXPECT_EQ(error, u"no data to read"_s);
    error.clear();
    EXPECT_FALSE(JSONObject(missing, &error).has_value());
    EXPECT_EQ(error, u"no data to read"_s);
    error.clear();
    EXPECT_FALSE(JSONArray(missing, &error).has_value());
    EXPECT_EQ(error, u"no data to read"_s);
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(JSONTest, ANulInTheLoggedValuesDoesNotCutTheLine)
{
    LogCapture log;
    // The text is well-formed but a list, so it is refused as the wrong kind and its parsed value
    // is logged. A raw NUL in that value could end the line early, before the error part.
    EXPECT_EQ(JSONObject(R"(["a\u0000b"])"), std::nullopt);
    // The literal has two characters, k and NUL. The date can't be written, which forces a log
    // line that shows the name twice: in the input and in the path.
    EXPECT_EQ(JSONData(QVariantMap { { u"k\0"_s, QDate(2024, 1, 2) } }), std::nullopt);
    ASSERT_EQ(log.lines().size(), 2);
    EXPECT_EQ(log.lines()[0].toStdString(),
        "Error: JSON read fails! input <12 bytes: 5b22615c753030303062225d> dict (\n"
        "    a\\u0000b\n) err (null)");
    EXPECT_EQ(log.lines()[1].toStdString(),
        "Error: JSON write fails! input {\n    k\\u0000 = 2024-01-02;\n} data (null) err a value "
        "of type QDate has no JSON form at k\\u0000");
}

} // namespace
