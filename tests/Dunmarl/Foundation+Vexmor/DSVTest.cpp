#include "Dunmarl/Foundation+Vexmor/DSV.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <ostream>

// Fields show as text in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

using Rows = QList<QStringList>;

std::string shown(QStringView text)
{
    QString out;
    for (QChar c : text) {
        if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else
            out += c;
    }
    return out.toStdString();
}

struct Case {
    QString text;
    QString delimiter;
    Rows expected;
};

// A copy of the text in storage of its own, which the parser may take over.
QString ownCopy(const QString& text)
{
    return QString(text.constData(), text.size());
}

// The rows read from a view of the text and from a text handed over, which must be the same.
Rows parsedBothWays(const QString& text, const QString& delimiter)
{
    const Rows viewed = parsedDSVWithDelimiter(text, delimiter);
    Rows handedOver = parsedDSVWithDelimiter(ownCopy(text), delimiter);
    EXPECT_EQ(handedOver, viewed) << "a text handed over reads differently";
    for (const QStringList& row : handedOver)
        for (const QString& field : row)
            EXPECT_EQ(field.isEmpty() ? u'\0' : field.utf16()[field.size()], u'\0');
    return viewed;
}

void check(const Case& c)
{
    SCOPED_TRACE("text \"" + shown(c.text) + "\", delimiter \"" + shown(c.delimiter) + "\"");
    EXPECT_EQ(parsedBothWays(c.text, c.delimiter), c.expected);
}

TEST(DSVTest, FieldsAndRows)
{
    const Case cases[] = {
        { u"a,b,c\n1,2,3"_s, u","_s, { { u"a"_s, u"b"_s, u"c"_s }, { u"1"_s, u"2"_s, u"3"_s } } },
        { u"a,,b"_s, u","_s, { { u"a"_s, u""_s, u"b"_s } } },
        { u",a"_s, u","_s, { { u""_s, u"a"_s } } },
        // An empty field is dropped at a line break or the end, kept before a delimiter.
        { u"a,b,\n"_s, u","_s, { { u"a"_s, u"b"_s } } },
        { u"a,b,"_s, u","_s, { { u"a"_s, u"b"_s } } },
        { u","_s, u","_s, { { u""_s } } },
        { u",,\n"_s, u","_s, { { u""_s, u""_s } } },
        // Blanks are skipped only right after a delimiter.
        { u"a,  b"_s, u","_s, { { u"a"_s, u"b"_s } } },
        { u" a"_s, u","_s, { { u" a"_s } } },
        { u"a ,\t b \n"_s, u","_s, { { u"a "_s, u"b "_s } } },
        { u"a,\u00A0\u3000b"_s, u","_s, { { u"a"_s, u"b"_s } } },
        { u"a,   "_s, u","_s, { { u"a"_s } } },
        // Any run of line breaks is one row break; none at the start gives a row.
        { u"a\r\nb\n\n\nc\u2028d\u0085e"_s, u","_s,
            { { u"a"_s }, { u"b"_s }, { u"c"_s }, { u"d"_s }, { u"e"_s } } },
        { u"\r\n\nx"_s, u","_s, { { u"x"_s } } },
        { u""_s, u","_s, {} },
        { u"\n\r\n\u2029"_s, u","_s, {} },
        // Spaces and tabs are not line breaks.
        { u" \t"_s, u","_s, { { u" \t"_s } } },
    };
    for (const auto& c : cases)
        check(c);
    EXPECT_FALSE(parsedDSVWithDelimiter(std::optional<QString>(), u",").has_value());
    EXPECT_EQ(parsedDSVWithDelimiter(std::optional<QString>(u"a"_s), u","), Rows({ { u"a"_s } }));
}

TEST(DSVTest, Quotes)
{
    const Case cases[] = {
        { u"\"x,y\""_s, u","_s, { { u"x,y"_s } } },
        { u"\"\"\"\""_s, u","_s, { { u"\""_s } } },
        { u"a\"b\"c"_s, u","_s, { { u"abc"_s } } },
        { u"\"say \"\"hi\"\"\",2"_s, u","_s, { { u"say \"hi\""_s, u"2"_s } } },
        { u"\"line\none\",\"two\r\n\n\"\nnext"_s, u","_s,
            { { u"line\none"_s, u"two\r\n\n"_s }, { u"next"_s } } },
        // Blanks after a closing quote stay; a quoted empty field counts like an unquoted one.
        { u"\"a\" ,b"_s, u","_s, { { u"a "_s, u"b"_s } } },
        { u"\"\",\"\"\n"_s, u","_s, { { u""_s } } },
        { u"\"\"\n"_s, u","_s, {} },
        // A quote that is never closed takes the rest of the input.
        { u"a,\"b,c\nd"_s, u","_s, { { u"a"_s, u"b,c\nd"_s } } },
        { u"a,\""_s, u","_s, { { u"a"_s } } },
        // A doubled quote outside quotes opens and closes at once.
        { u"a\"\"b"_s, u","_s, { { u"ab"_s } } },
        // Blanks after a delimiter inside quotes are text.
        { u"\"a,  b\""_s, u","_s, { { u"a,  b"_s } } },
    };
    for (const auto& c : cases)
        check(c);
}

TEST(DSVTest, OtherDelimiters)
{
    const Case cases[] = {
        { u"a;b,c"_s, u";"_s, { { u"a"_s, u"b,c"_s } } },
        // The tab is also a skipped blank, so two tabs make one break.
        { u"a\t\tb"_s, u"\t"_s, { { u"a"_s, u"b"_s } } },
        // An empty delimiter: one field per line, quotes removed.
        { u"a,b\n\"c\nd\" e\n\n"_s, u""_s, { { u"a,b"_s }, { u"c\nd e"_s } } },
        // A longer delimiter splits only where it stands whole; its characters elsewhere are text.
        { u"a;b;;c"_s, u";;"_s, { { u"a;b"_s, u"c"_s } } },
        { u"a;;;b"_s, u";;"_s, { { u"a"_s, u";b"_s } } },
        { u"x;"_s, u";;"_s, { { u"x;"_s } } },
        { u"a<>b<"_s, u"<>"_s, { { u"a"_s, u"b<"_s } } },
        { u"\"a<>b\"<>c"_s, u"<>"_s, { { u"a<>b"_s, u"c"_s } } },
        { u"1 | 2 |3"_s, u" | "_s, { { u"1"_s, u"2 |3"_s } } },
        // A quote inside a delimiter goes with it, in quotes too; one that begins it is a quote.
        { u"a;\"b"_s, u";\""_s, { { u"a"_s, u"b"_s } } },
        { u"\"x;\"y\";z"_s, u";\""_s, { { u"x;\"y;z"_s } } },
        { u"a\";b"_s, u"\";"_s, { { u"a;b"_s } } },
        // Characters beyond the Basic Multilingual Plane, as delimiter and as text.
        { u"a\U0001F600b\U0001F601c"_s, u"\U0001F600"_s, { { u"a"_s, u"b\U0001F601c"_s } } },
        { u"\U0001F600\U0001F600"_s, u"\U0001F600"_s, { { u""_s, u""_s } } },
        { u"\"\U0001F600,\"\"\U0001F601\"\"\",\u00E9\U0001F602\r\n"_s, u","_s,
            { { u"\U0001F600,\"\U0001F601\""_s, u"\u00E9\U0001F602"_s } } },
        // Non-ASCII delimiters, of one character and of several.
        { u"a\u00A7b\u00A7 c"_s, u"\u00A7"_s, { { u"a"_s, u"b"_s, u"c"_s } } },
        { u"a\u2192|b\u2192c|\"d\u2192|\"\u2192|"_s, u"\u2192|"_s,
            { { u"a"_s, u"b\u2192c|d\u2192|"_s } } },
    };
    for (const auto& c : cases)
        check(c);
}

TEST(DSVTest, FieldsAreTheirOwnStrings)
{
    // Empty fields are null strings, quoted or not; the others hold their text.
    const Rows rows = parsedDSVWithDelimiter(u",\"\",a,\"\"\"\"\n\"\"\"b\"\"\"\n"_s, u",");
    ASSERT_EQ(rows, Rows({ { u""_s, u""_s, u"a"_s, u"\""_s }, { u"\"b\""_s } }));
    EXPECT_TRUE(rows[0][0].isNull());
    EXPECT_TRUE(rows[0][1].isNull());

    // The fields outlive the text and do not change with it; changing one changes no other.
    QString text = u"one,two,\"th\"\"ree\"\nfour"_s;
    Rows parsed = parsedDSVWithDelimiter(text, u",");
    text.fill(u'x');
    text.clear();
    parsed[0][1].append(u'!');
    parsed[0][0][0] = u'O';
    parsed[0][2].prepend(u'<');
    EXPECT_EQ(parsed, Rows({ { u"One"_s, u"two!"_s, u"<th\"ree"_s }, { u"four"_s } }));
    for (const QStringList& row : parsed)
        for (const QString& field : row)
            EXPECT_EQ(field.utf16()[field.size()], u'\0'); // terminated, as every QString is

    // A text handed over: its fields share its storage, yet each changes alone, and they live on
    // after the rest.
    Rows shared = parsedDSVWithDelimiter(ownCopy(u"one,two,\"th\"\"ree\"\nfour\n"_s), u",");
    QStringList kept = shared[0];
    shared.clear();
    kept[1].append(u'!');
    kept[0][0] = u'O';
    kept[2].prepend(u'<');
    EXPECT_EQ(kept, QStringList({ u"One"_s, u"two!"_s, u"<th\"ree"_s }));
    // The one field left of a text, sole holder of its storage, grows over the others' places.
    QString last = parsedDSVWithDelimiter(ownCopy(u"ab,cd,ef"_s), u",")[0][0];
    last.append(u"123456789"_s);
    EXPECT_EQ(last, u"ab123456789"_s);

    // Storage that another string shares is only read.
    const QString original = ownCopy(u"a,\"b\"\"c\"\nd"_s);
    QString copy = original;
    EXPECT_EQ(
        parsedDSVWithDelimiter(std::move(copy), u","), Rows({ { u"a"_s, u"b\"c"_s }, { u"d"_s } }));
    EXPECT_EQ(original, u"a,\"b\"\"c\"\nd"_s);
    // Absent text handed over gives absent rows.
    EXPECT_FALSE(parsedDSVWithDelimiter(std::optional<QString>(), u",").has_value());
    EXPECT_EQ(parsedDSVWithDelimiter(std::optional<QString>(ownCopy(u"x"_s)), u","),
        Rows({ { u"x"_s } }));
}

// A character-at-a-time reading of the same rules, to compare against on random input.
Rows reference(QStringView text, QStringView delimiter)
{
    auto isBreak = [](QChar c) {
        return (c >= u'\n' && c <= u'\r') || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
    };
    auto isBlank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    Rows rows;
    QStringList row;
    QString field;
    bool quoted = false;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto endRow = [&] {
        if (!field.isEmpty())
            row.append(field);
        field.clear();
        if (!row.isEmpty())
            rows.append(row);
        row.clear();
        quoted = false;
    };
    while (i < n) {
        const QChar c = text[i];
        if (isBreak(c)) {
            if (quoted) {
                field += c;
            } else {
                while (i + 1 < n && isBreak(text[i + 1]))
                    ++i;
                endRow();
            }
            ++i;
        } else if (c == u'"') {
            if (quoted && i + 1 < n && text[i + 1] == u'"') {
                field += c;
                ++i;
            } else {
                quoted = !quoted;
            }
            ++i;
        } else if (!delimiter.isEmpty() && text.sliced(i).startsWith(delimiter)) {
            i += delimiter.size();
            if (quoted) {
                field += delimiter;
            } else {
                row.append(field);
                field.clear();
                while (i < n && isBlank(text[i]))
                    ++i;
            }
        } else {
            field += c;
            ++i;
        }
    }
    endRow();
    return rows;
}

TEST(DSVTest, AgreesWithACharacterAtATimeReading)
{
    // Single characters, and one beyond the Basic Multilingual Plane.
    const QString alphabet[] = { u"a"_s, u"b"_s, u","_s, u";"_s, u"\""_s, u"\n"_s, u"\r"_s, u" "_s,
        u"\t"_s, u"\u00E9"_s, u"\u2028"_s, u"|"_s, u"\U0001F600"_s };
    // The last two hold a quote and a line break, which keep their own meaning.
    const QString delimiters[] = { u","_s, u";"_s, u""_s, u"\t"_s, u";;"_s, u",;"_s, u"|,|"_s,
        u"\U0001F600"_s, u";\""_s, u"\n;"_s };
    QRandomGenerator random(20141225);
    for (int round = 0; round < 4000; ++round) {
        QString text;
        const int length = random.bounded(0, round % 8 == 0 ? 400 : 40); // some past a block
        for (int k = 0; k < length; ++k)
            text += alphabet[random.bounded(int(std::size(alphabet)))];
        const QString& delimiter = delimiters[round % std::size(delimiters)];
        SCOPED_TRACE("text \"" + shown(text) + "\", delimiter \"" + shown(delimiter) + "\"");
        ASSERT_EQ(parsedBothWays(text, delimiter), reference(text, delimiter));
    }
}

} // namespace
