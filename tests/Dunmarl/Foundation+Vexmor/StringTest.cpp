#include "Dunmarl/Foundation+Vexmor/String.h"

#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDir>

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace vexmor;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

namespace {

// Shared by the line and word tests. A text with n separators has n + 1 expected pieces, so even
// the empty text expects one empty piece and not an empty list.
struct SplitCase {
    QString text;
    QStringList expected;
};

TEST(StringTest, LinesSplitAtEveryNewlineCharacter)
{
    // Separators are single characters and are never merged, so "\r\n" counts as two: "a\r\nb"
    // gives "a", an empty piece and "b". A break at the start or the end likewise leaves an empty
    // piece there.
    const SplitCase cases[] = {
        { u"a\r\nb"_s, { u"a"_s, u""_s, u"b"_s } },
        { u"a\nb\n"_s, { u"a"_s, u"b"_s, u""_s } },
        { u""_s, { u""_s } },
        { u"\nx"_s, { u""_s, u"x"_s } },
        { u"no breaks"_s, { u"no breaks"_s } },
        { u"1\u000B2\u000C3\u00854\u20285\u20296"_s,
            { u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s } },
        // Spaces and tabs are not line breaks, and pieces are not trimmed.
        { u" a \t\n b "_s, { u" a \t"_s, u" b "_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(lines(c.text), c.expected);
    }
}

TEST(StringTest, WordsSplitAtEveryWhitespaceCharacter)
{
    // Neighbouring separators enclose an empty piece: "x  y" has two spaces and so gives three
    // pieces. Callers that want only real words have to drop the empty ones. The no-break space
    // U+00A0 and the ideographic space U+3000 separate words just as a space or a tab does.
    const SplitCase cases[] = {
        { u"x  y"_s, { u"x"_s, u""_s, u"y"_s } },
        { u"a\tb\u00A0c\u3000d"_s, { u"a"_s, u"b"_s, u"c"_s, u"d"_s } },
        // A line feed is not whitespace; U+200B (a format character) is not either.
        { u"a\nb\u200Bc"_s, { u"a\nb\u200Bc"_s } },
        { u""_s, { u""_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(words(c.text), c.expected);
    }
}

TEST(StringTest, TrimmingUsesTheRightSet)
{
    // The narrower function stops at the first character outside its set. Here the outermost
    // characters are line feeds, so the spaces behind them are out of reach and nothing is
    // removed.
    EXPECT_EQ(trimmedOfWhitespace(u"\n x \n"_s), u"\n x \n"_s);
    EXPECT_EQ(trimmedOfWhitespace(u" \t x\u00A0"_s), u"x"_s);
    // Only the ends are trimmed, with the two kinds mixed in whatever order they come; the space
    // between x and y stays.
    EXPECT_EQ(trimmedOfWhitespaceAndNewlines(u" \t\n x y \r\n\t"_s), u"x y"_s);
    EXPECT_EQ(trimmedOfWhitespaceAndNewlines(u"\u2029\u0085\u000Bz\u2028"_s), u"z"_s);
    // A text made only of trimmed characters becomes an empty string, not an absent one.
    EXPECT_EQ(trimmedOfWhitespaceAndNewlines(u" \n\t "_s), u""_s);
    // A byte-order mark is a format character, not whitespace.
    EXPECT_EQ(trimmedOfWhitespaceAndNewlines(u"\uFEFFa"_s), u"\uFEFFa"_s);
}

TEST(StringTest, ContainsMatchesCanonicallyEquivalentText)
{
    // The needle "/." finds a path component that starts with a dot. The next text has dots too,
    // but they follow letters, so it must not match.
    EXPECT_TRUE(contains(u"/data/.hidden/x"_s, u"/."_s));
    EXPECT_FALSE(contains(u"/data/a.b/c.d"_s, u"/."_s));
    // The text is precomposed and the needle decomposed, and the next line swaps the forms.
    // Comparing UTF-16 units one by one would fail both.
    EXPECT_TRUE(contains(u"caf\u00E9 noir"_s, u"cafe\u0301"_s));
    EXPECT_TRUE(contains(u"cafe\u0301"_s, u"caf\u00E9"_s));
    // Without a third argument the search is case-sensitive.
    EXPECT_FALSE(contains(u"Abc"_s, u"abc"_s));
    // "e" alone is only part of the character e + combining acute.
    EXPECT_FALSE(contains(u"caf\u00E9"_s, u"cafe"_s));
    // An empty needle is never found, unlike in QString::contains(), which returns true for it.
    EXPECT_FALSE(contains(u"abc"_s, u""_s));
}

TEST(StringTest, AbsentPropagates)
{
    // Functions that return text or lists pass the absence on, while the yes/no queries answer
    // false. A caller can therefore chain them without testing for absence at each step.
    const std::optional<QString> absent;
    EXPECT_FALSE(lines(absent).has_value());
    EXPECT_EQ(lines(absent).value_or(QStringList()).size(), 0);
    EXPECT_FALSE(contains(absent, u"x"));
    EXPECT_FALSE(fileExists(absent));
    EXPECT_FALSE(trimmedOfWhitespaceAndNewlines(absent).has_value());
    // An optional that holds a text gives the same pieces as the plain text would.
    EXPECT_EQ(lines(std::optional<QString>(u"a\nb"_s)), (QStringList { u"a"_s, u"b"_s }));
}

TEST(StringTest, ExpandedReplacesALeadingTilde)
{
    const QString home = QDir::homePath();
    EXPECT_TRUE(expanded(u"~/Library/Logs/DiagnosticReports/"_s).startsWith(home));
    EXPECT_EQ(expanded(u"~/Library/Logs/DiagnosticReports/"_s),
        home + u"/Library/Logs/DiagnosticReports/"_s);
    EXPECT_EQ(expanded(u"~"_s), home);
    // A tilde is only special as the first character; in a later path component it is an ordinary
    // part of a name.
    EXPECT_EQ(expanded(u"/data/~x"_s), u"/data/~x"_s);
    // The home folder of root differs between systems, so the expected path is read from the
    // password database. Where there is no such entry the check is skipped.
    if (const passwd* root = ::getpwnam("root")) {
        EXPECT_EQ(expanded(u"~root/x"_s), QFile::decodeName(root->pw_dir) + u"/x"_s);
    }
    // A user name that cannot be resolved leaves the whole text as it was, tilde included.
    EXPECT_EQ(expanded(u"~no-such-user-here/x"_s), u"~no-such-user-here/x"_s);
}

TEST(StringTest, PathQueries)
{
    testsupport::TempFolder dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(dir.touch(".hidden"));
    ASSERT_TRUE(dir.touch("plain"));
    // The link's target is never created. This sets up the difference checked below: fileExists()
    // follows the link and says false, while dirContents() reports the name of the link itself.
    ASSERT_EQ(::symlink("missing-target", dir.path("dangling").constData()), 0);

    EXPECT_TRUE(fileExists(dir.qpath() + u"/plain"_s));
    EXPECT_FALSE(fileExists(dir.qpath() + u"/dangling"_s));
    EXPECT_FALSE(fileExists(u""_s));
    const auto names = dirContents(dir.qpath());
    ASSERT_TRUE(names.has_value());
    // The comparison ignores order, so the test does not depend on how the file system lists its
    // entries. It does demand exactly these three names, which rules out "." and "..".
    EXPECT_THAT(*names, UnorderedElementsAre(u".hidden"_s, u"plain"_s, u"dangling"_s));
    // A missing folder and a plain file both give an absent result, so a failed listing cannot be
    // mistaken for an empty folder.
    EXPECT_FALSE(dirContents(dir.qpath() + u"/missing"_s).has_value());
    EXPECT_FALSE(dirContents(dir.qpath() + u"/plain"_s).has_value());

    // A relative path is resolved against the working folder when the URL is made, so the URL
    // holds an absolute path.
    const QUrl relative = fileURL(u"some/file"_s);
    EXPECT_EQ(relative.toLocalFile(), QDir::currentPath() + u"/some/file"_s);
}

TEST(StringTest, IsIntegerNumberLooksForAnyDecimalDigit)
{
    // One decimal digit anywhere is enough, so "x9" passes although it is no integer as a whole,
    // and a lone sign fails. Digits of other scripts count, including those that take a surrogate
    // pair, so a check of single UTF-16 units would miss some.
    const struct {
        QString text;
        bool expected;
    } cases[] = {
        { u"abc"_s, false }, { u"x9"_s, true }, { u""_s, false }, { u"-"_s, false },
        { u"\u0663"_s, true }, // ARABIC-INDIC DIGIT THREE
        { u"\U0001D7CE"_s, true }, // MATHEMATICAL BOLD DIGIT ZERO, beyond the BMP
        { u"\u00B2 \u2155"_s, false }, // superscript two and one fifth are numbers but not digits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(isIntegerNumber(c.text), c.expected);
    }
    EXPECT_FALSE(isIntegerNumber(std::optional<QString>()));
}

// In each row pieces has count + 1 entries, since both functions must agree on where the
// occurrences are. New rows have to keep to this.
struct SearchCase {
    QString text;
    QString needle;
    std::uint64_t count;
    QStringList pieces;
};

// Counting and splitting find the same occurrences, compared as contains() compares.
TEST(StringTest, CountAndSplitAtOccurrences)
{
    // Occurrences are taken from left to right and do not overlap. In "aaa" the needle "aa"
    // matches the first two letters and only "a" is left, so the count is 1 and the pieces are ""
    // and "a". An empty needle occurs nowhere, and the text comes back as a single piece.
    const SearchCase cases[] = {
        { u"aaaa"_s, u"aa"_s, 2, { u""_s, u""_s, u""_s } },
        { u"aaa"_s, u"aa"_s, 1, { u""_s, u"a"_s } },
        { u""_s, u"a"_s, 0, { u""_s } },
        { u"a,,b"_s, u","_s, 2, { u"a"_s, u""_s, u"b"_s } },
        { u",a,"_s, u","_s, 2, { u""_s, u"a"_s, u""_s } },
        { u"no separator"_s, u","_s, 0, { u"no separator"_s } },
        { u"abc"_s, u""_s, 0, { u"abc"_s } },
        { u"a::b"_s, u"::"_s, 1, { u"a"_s, u"b"_s } },
        // Precomposed and decomposed forms are the same text; the pieces keep their own form.
        { u"x\u00E9y\u00E9"_s, u"e\u0301"_s, 2, { u"x"_s, u"y"_s, u""_s } },
        { u"\u00E9-\u00E8-e\u0301"_s, u"-"_s, 2, { u"\u00E9"_s, u"\u00E8"_s, u"e\u0301"_s } },
        // "e" is only part of e + acute.
        { u"cafe\u0301 e"_s, u"e"_s, 1, { u"cafe\u0301 "_s, u""_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.text + u" / "_s + c.needle).toStdString());
        EXPECT_EQ(countOccurencesOfString(c.text, c.needle), c.count);
        EXPECT_EQ(split(c.text, c.needle), c.pieces);
    }
    // An absent text counts as zero occurrences, but splitting it gives an absent list and not a
    // list with one empty piece.
    EXPECT_EQ(countOccurencesOfString(std::optional<QString>(), u"a"), 0u);
    EXPECT_FALSE(split(std::optional<QString>(), u",").has_value());
}

TEST(StringTest, ReplacedKeepsUntouchedTextAsItIs)
{
    // The search goes from left to right, and a replacement is not searched again: in "aaa" the
    // first "aa" becomes "b" and the last "a" stays, giving "ba". For the match inside a
    // character, the text reads as e, U+0301, t, e, U+0301. The match takes the second and third
    // of these, so the first "e" is left bare while the last letter keeps its precomposed form.
    const struct {
        QString text, search, replacement, expected;
    } cases[] = {
        { u"a.b.c"_s, u"."_s, u"-"_s, u"a-b-c"_s },
        { u"aaa"_s, u"aa"_s, u"b"_s, u"ba"_s },
        { u"xabyab"_s, u"ab"_s, u""_s, u"xy"_s },
        { u"abc"_s, u""_s, u"x"_s, u"abc"_s },
        { u"The the"_s, u"the"_s, u"a"_s, u"The a"_s },
        { u"caf\u00E9"_s, u"e\u0301"_s, u"E"_s, u"cafE"_s },
        { u"cafe\u0301 x"_s, u"\u00E9"_s, u"\u00C9"_s, u"caf\u00C9 x"_s },
        // The precomposed letters around the match are not decomposed.
        { u"\u00E9b\u00E9"_s, u"b"_s, u"X"_s, u"\u00E9X\u00E9"_s },
        { u"e\u0301"_s, u"e"_s, u"x"_s, u"e\u0301"_s },
        // A match inside a character: that character is given decomposed, less the match.
        { u"\u00E9t\u00E9"_s, u"\u0301t"_s, u"-"_s, u"e-\u00E9"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.text + u" / "_s + c.search).toStdString());
        EXPECT_EQ(replaced(c.text, c.search, c.replacement), c.expected);
    }
}

TEST(StringTest, ContainsInsensitiveAndContainsAny)
{
    // The third argument asks for a search that ignores case.
    EXPECT_TRUE(contains(u"ABC"_s, u"abc"_s, true));
    EXPECT_FALSE(contains(u"ABC"_s, u"abc"_s, false));
    // Ignoring case has to use full folding, where one character may become two: the sharp s folds
    // to "ss", so "STRASSE" matches a text that is one character shorter.
    EXPECT_TRUE(contains(u"Stra\u00DFe"_s, u"STRASSE"_s, true));
    EXPECT_TRUE(contains(u"\u00C9COLE"_s, u"e\u0301cole"_s, true));
    // Ignoring case does not ignore accents; the capital E with acute still differs from a plain
    // "e".
    EXPECT_FALSE(contains(u"\u00C9COLE"_s, u"ecole"_s, true));
    EXPECT_FALSE(contains(u"abc"_s, u""_s, true));

    // A single matching needle is enough, and case counts. With no needles, whether the list is
    // empty or absent, the answer is false.
    EXPECT_TRUE(containsAny(u"abc"_s, QStringList { u"x"_s, u"b"_s }));
    EXPECT_FALSE(containsAny(u"abc"_s, QStringList { u"x"_s, u"B"_s }));
    EXPECT_FALSE(containsAny(u"abc"_s, QStringList()));
    EXPECT_FALSE(containsAny(u"abc"_s, std::optional<QStringList>()));
    EXPECT_FALSE(containsAny(std::optional<QString>(), QStringList { u"a"_s }));
}

TEST(StringTest, NumberValueReadsALeadingDecimalNumber)
{
    // The longest leading part that forms a decimal number is read and the rest is ignored. In
    // "1e+" the exponent has no digits, so reading falls back to "1"; in "0x10" only the "0" is
    // read. Text without a number at its start gives 0, so a caller cannot tell "abc" from "0".
    // The comma is not a decimal point, so "1,5" gives 1.
    const struct {
        QString text;
        double expected;
    } cases[] = {
        { u"  12.5abc"_s, 12.5 },
        { u"\n\t-1e3"_s, -1000 },
        { u".5"_s, 0.5 },
        { u"+2"_s, 2 },
        { u"5."_s, 5 },
        { u"1e"_s, 1 },
        { u"1e+"_s, 1 },
        { u"1,5"_s, 1 },
        { u"abc"_s, 0 },
        { u""_s, 0 },
        { u"."_s, 0 },
        { u"0x10"_s, 0 },
        { u"inf"_s, 0 },
        { u"nan"_s, 0 },
        { u"\u0663"_s, 0 },
        { u"1e-400"_s, 0 },
        { u"-1e-400"_s, -0.0 },
        { u"+-2"_s, 0 },
        { u"+.5e1"_s, 5 },
        { u"4.9e-324"_s, std::numeric_limits<double>::denorm_min() },
        { u"2.2250738585072011e-308"_s, 2.2250738585072011e-308 },
        { u"1.7976931348623157e308"_s, std::numeric_limits<double>::max() },
        { u"0.1"_s, 0.1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(numberValue(c.text), c.expected);
        // The values 0.0 and -0.0 compare equal, so EXPECT_EQ alone would not notice a lost sign.
        // The row "-1e-400", which underflows to negative zero, needs this second check.
        EXPECT_EQ(std::signbit(numberValue(c.text)), std::signbit(c.expected));
    }
    // Doubles that are too large become infinity with the sign kept, whereas integerValue() below
    // stops at the limits of qint64.
    EXPECT_EQ(numberValue(u"1e999"_s), std::numeric_limits<double>::infinity());
    EXPECT_EQ(numberValue(u"-1e999"_s), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(numberValue(std::optional<QString>()), 0.0);

    // Reading stops at the first character that cannot belong to an integer, so "2.9" gives 2
    // without rounding. A space between sign and digits ends the number before it begins, so "- 1"
    // gives 0. Values out of range are held at the nearest limit instead of wrapping round.
    const struct {
        QString text;
        qint64 expected;
    } integers[] = {
        { u"12abc"_s, 12 },
        { u" -3"_s, -3 },
        { u"2.9"_s, 2 },
        { u"+7"_s, 7 },
        { u"abc"_s, 0 },
        { u"- 1"_s, 0 },
        { u"99999999999999999999"_s, std::numeric_limits<qint64>::max() },
        { u"-9223372036854775808"_s, std::numeric_limits<qint64>::min() },
        { u"-99999999999999999999"_s, std::numeric_limits<qint64>::min() },
    };
    for (const auto& c : integers) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(integerValue(c.text), c.expected);
    }
    EXPECT_EQ(integerValue(std::optional<QString>()), 0);
}

TEST(StringTest, Conversions)
{
    const QString text = u"text"_s;
    EXPECT_EQ(stringValue(text), text);
    EXPECT_EQ(mutableObject(text), text);
    // Copies of a QString normally share one buffer, so different addresses show that a buffer of
    // its own was made. Comparing the texts alone could not show this.
    EXPECT_NE(mutableObject(text).constData(), text.constData());
    EXPECT_NE(immutableObject(text).constData(), text.constData());

    EXPECT_EQ(URL(u"https://example.com/a?b=c"_s), QUrl(u"https://example.com/a?b=c"_s));
    EXPECT_TRUE(URL(u"mailto:a@b.c?subject=x%20y"_s).has_value());
    // These fail for different reasons: no text at all, a bare space, an IPv6 host without its
    // closing bracket, and a percent sign that two hex digits do not follow. The result is then
    // absent, not an invalid QUrl.
    for (const QString& bad : { u""_s, u"a b"_s, u"http://[::1"_s, u"%zz"_s }) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(URL(bad).has_value());
    }
}

TEST(StringTest, DataFromHexStringReadsPairsAsStrtolDoes)
{
    // Two characters make one byte, and a last character without a partner is dropped, so "abc"
    // gives only AB. Bad input does not fail: "zz" holds no digit and gives 0, "1z" stops after
    // the 1, and "-1" is negative one, whose low byte is FF. Zero bytes are written as
    // QByteArray(1, '\0') because a QByteArray made from the literal "\0" would be empty.
    const struct {
        QString text;
        QByteArray expected;
    } cases[] = {
        { u""_s, QByteArray() },
        { u"abc"_s, QByteArray("\xAB") },
        { u"0aFf"_s, QByteArray("\x0A\xFF") },
        { u"zz"_s, QByteArray(1, '\0') },
        { u"1z"_s, QByteArray("\x01") },
        { u"-1"_s, QByteArray("\xFF") },
        { u" f"_s, QByteArray("\x0F") },
        { u"0x"_s, QByteArray(1, '\0') },
        // The text ends at a NUL; a non-ASCII character is two bytes that are no hex digits.
        { QString::fromUtf16(u"ab\0cd", 5), QByteArray("\xAB") },
        { u"\u00E9"_s, QByteArray(1, '\0') },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(dataFromHexString(c.text), c.expected);
    }
}

TEST(StringTest, ClampCutsToTheMaximum)
{
    // The maximum counts UTF-16 units. The text "a\U0001F600b" has four of them, with the pair at
    // the second and third. A limit of 2 would cut through the pair and so leaves one unit, while
    // 3 takes the pair in whole. The result can therefore be one unit shorter than the maximum.
    const struct {
        QString text;
        std::uint64_t maximum;
        QString expected;
    } cases[] = {
        { u"abcdefg"_s, 5, u"abcde"_s },
        { u"abc"_s, 5, u"abc"_s },
        { u"abc"_s, 3, u"abc"_s },
        { u"abc"_s, 0, u""_s },
        { u""_s, 0, u""_s },
        // Never half a surrogate pair.
        { u"a\U0001F600b"_s, 2, u"a"_s },
        { u"a\U0001F600b"_s, 3, u"a\U0001F600"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(clamp(c.text, c.maximum), c.expected);
    }
}

// Every ASCII character, by groups, and some beyond.
TEST(StringTest, PercentEncodingVectors)
{
    QString controls;
    QString controlsEncoded;
    // The range starts at NUL, so the encoders must go by the length of the text and not stop at a
    // zero character.
    for (char16_t c = 0; c < 0x20; ++c) {
        controls.append(QChar(c));
        // One digit is padded to two and letters are capitals, so the line feed, 10, becomes
        // "%0A".
        controlsEncoded.append(u"%"_s + QString::number(c, 16).toUpper().rightJustified(2, u'0'));
    }
    // Checks the expected text itself before it is used: three characters for each control, so
    // nine cover the first three.
    ASSERT_EQ(controlsEncoded.left(9), u"%00%01%02"_s);
    // The two functions differ only in punctuation. escaped() keeps characters that have a role in
    // a URL, such as ":", "/", "?", "&" and "=", and suits a whole address. encoded() leaves only
    // ASCII letters, digits and "-", ".", "_", "~", and suits a single value put into one. Both
    // encode the percent sign, so "100%25" becomes "100%2525", and encoding twice does not give
    // the same text as encoding once.
    const struct {
        QString text, escaped, encoded;
    } cases[] = {
        { controls, controlsEncoded, controlsEncoded },
        { u" !\"#$%&'()*+,-./"_s, u"%20!%22%23$%25&'()*+,-./"_s,
            u"%20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F"_s },
        { u"0123456789:;<=>?@"_s, u"0123456789:;%3C=%3E?@"_s,
            u"0123456789%3A%3B%3C%3D%3E%3F%40"_s },
        { u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s, u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s,
            u"ABCDEFGHIJKLMNOPQRSTUVWXYZ"_s },
        { u"[\\]^_`"_s, u"%5B%5C%5D%5E_%60"_s, u"%5B%5C%5D%5E_%60"_s },
        { u"abcdefghijklmnopqrstuvwxyz"_s, u"abcdefghijklmnopqrstuvwxyz"_s,
            u"abcdefghijklmnopqrstuvwxyz"_s },
        { u"{|}~\u007F"_s, u"%7B%7C%7D~%7F"_s, u"%7B%7C%7D~%7F"_s },
        // UTF-8 bytes of non-ASCII characters, up to four bytes.
        { u"\u00E9\u00A0"_s, u"%C3%A9%C2%A0"_s, u"%C3%A9%C2%A0"_s },
        { u"\u20AC\uFFFF"_s, u"%E2%82%AC%EF%BF%BF"_s, u"%E2%82%AC%EF%BF%BF"_s },
        { u"\U0001F600"_s, u"%F0%9F%98%80"_s, u"%F0%9F%98%80"_s },
        // Lone surrogates become U+FFFD.
        { QString(QChar(0xD83D)) + u"a"_s + QChar(0xDE00), u"%EF%BF%BDa%EF%BF%BD"_s,
            u"%EF%BF%BDa%EF%BF%BD"_s },
        { u"a b&c"_s, u"a%20b&c"_s, u"a%20b%26c"_s },
        { u"100%25"_s, u"100%2525"_s, u"100%2525"_s },
        { u"mailto:a@b.c?subject=Hi there&body=x\ny"_s,
            u"mailto:a@b.c?subject=Hi%20there&body=x%0Ay"_s,
            u"mailto%3Aa%40b.c%3Fsubject%3DHi%20there%26body%3Dx%0Ay"_s },
        { u""_s, u""_s, u""_s },
    };
    for (const auto& c : cases) {
        // The trace shows the escaped form because it is plain ASCII in all rows, while some texts
        // hold control characters or lone surrogates.
        SCOPED_TRACE(c.escaped.toStdString());
        EXPECT_EQ(escaped(c.text), c.escaped);
        EXPECT_EQ(encoded(c.text), c.encoded);
    }
    EXPECT_FALSE(escaped(std::optional<QString>()).has_value());
}

TEST(StringTest, MultipleReplacementReplacesEachOccurrenceOnce)
{
    using Pairs = QList<QPair<QString, QString>>;
    // Plus and minus exchange places in either order, and nothing is replaced twice.
    const Pairs plusFirst { { u"+"_s, u"-"_s }, { u"-"_s, u"+"_s } };
    const Pairs minusFirst { { u"-"_s, u"+"_s }, { u"+"_s, u"-"_s } };
    // Replacing one pair after the other would turn "+-" into "--" and then into "++". Finding the
    // occurrences in the original text gives "-+" whichever pair comes first.
    EXPECT_EQ(stringByReplacingMultipleStrings(u"+-"_s, plusFirst), u"-+"_s);
    EXPECT_EQ(stringByReplacingMultipleStrings(u"+-"_s, minusFirst), u"-+"_s);
    EXPECT_EQ(stringByReplacingMultipleStrings(u"1+2-3--"_s, minusFirst), u"1-2+3++"_s);
    // The "c" put in for "a" must not be taken for a match of the second pair; otherwise the
    // result would be "dd".
    EXPECT_EQ(
        stringByReplacingMultipleStrings(u"ac"_s, Pairs { { u"a"_s, u"c"_s }, { u"c"_s, u"d"_s } }),
        u"cd"_s);
    // Nothing to search for, or only empty search strings: the text comes back as it was, composed
    // or not.
    for (const Pairs& none : { Pairs {}, Pairs { { QString(), u"x"_s } } })
        EXPECT_EQ(stringByReplacingMultipleStrings(u"cafe\u0301 caf\u00e9"_s, none),
            u"cafe\u0301 caf\u00e9"_s);
    // Where occurrences overlap, the earlier pair is replaced and the later is not; no other text
    // than the replacements comes into the result.
    const struct {
        // The order of the pairs decides, not the position in the text or the length of the match.
        // With "b" first, "abc" becomes "aYc", because "abc" then overlaps a place already taken.
        // In "Out Of A Box" the match of " Of " uses up the space that " A " would need, so the
        // "A" stays a capital.
        QString text;
        Pairs pairs;
        QString expected;
    } overlaps[] = {
        { u"  "_s, { { u"  "_s, u""_s }, { u" q"_s, u""_s } }, u""_s },
        { u"abc"_s, { { u"abc"_s, u"X"_s }, { u"b"_s, u"Y"_s } }, u"X"_s },
        { u"abc"_s, { { u"b"_s, u"Y"_s }, { u"abc"_s, u"X"_s } }, u"aYc"_s },
        { u"b ab"_s, { { u"ab"_s, u"X"_s }, { u"b"_s, u"Y"_s } }, u"Y X"_s },
        { u"aaa"_s, { { u"aa"_s, u"b"_s }, { u"a"_s, u"c"_s } }, u"bc"_s },
        { u"Out Of A Box"_s, { { u" Of "_s, u" of "_s }, { u" A "_s, u" a "_s } },
            u"Out of A Box"_s },
        { u"qX7vRk2ZmW9tJb4N"_s, { { u"q"_s, u""_s }, { u"N"_s, u"n"_s } }, u"X7vRk2ZmW9tJb4n"_s },
        // Found as replaced() finds them: an "e" followed by a combining accent is another letter.
        { u"caf\u00e9 cafe"_s, { { u"e"_s, u"E"_s }, { u"caf\u00e9"_s, u"x"_s } }, u"x cafE"_s },
        { u"cafe\u0301!"_s, { { u"\u00e9"_s, u"e"_s } }, u"cafe!"_s },
    };
    for (const auto& c : overlaps) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(stringByReplacingMultipleStrings(c.text, c.pairs), c.expected);
    }

    // A QVariantMap keeps its keys sorted, so unlike a list of pairs it cannot carry an order
    // chosen by the caller. The number 1 is not converted to text, so "number" stays in the
    // result. Deleting "gone" leaves the spaces on both its sides, hence the double space in the
    // expected text.
    const QVariantMap map {
        { u"The"_s, u"A"_s }, // case-sensitive: "the" stays
        { u"gone"_s, u""_s }, // an empty replacement deletes
        { u"same"_s, u"same"_s }, // replacing by itself changes nothing
        { u"null"_s, QVariant() }, // pairs without a string replacement do nothing
        { u"nullptr"_s, QVariant::fromValue(nullptr) },
        { u"number"_s, 1 },
        { u""_s, u"empty key"_s },
    };
    EXPECT_EQ(stringByReplacingMultipleStrings(u"the The gone same null nullptr number"_s, map),
        u"the A  same null nullptr number"_s);
    // An empty or absent map returns the text unchanged; only an absent text makes the result
    // absent.
    EXPECT_EQ(stringByReplacingMultipleStrings(u"+-"_s, QVariantMap()), u"+-"_s);
    EXPECT_EQ(stringByReplacingMultipleStrings(u"+-"_s, std::optional<QVariantMap>()), u"+-"_s);
    EXPECT_FALSE(stringByReplacingMultipleStrings(std::optional<QString>(), map).has_value());
}

TEST(StringTest, TitlecaseLowersSmallWordsInsideThePhrase)
{
    // Other letters are lowered first or last alike, as "GONE WITH THE WIND" shows. A small word
    // at either end of the phrase keeps its capital because it lacks a space on one side:
    // "something to live for" ends in "For".
    const struct {
        QString text, expected;
    } cases[] = {
        { u"pride and prejudice"_s, u"Pride and Prejudice"_s },
        { u"a tale of two cities"_s, u"A Tale of Two Cities"_s },
        { u"something to live for"_s, u"Something to Live For"_s },
        { u"GONE WITH THE WIND"_s, u"Gone With the Wind"_s },
        { u""_s, u""_s },
        { u"via"_s, u"Via"_s },
        // Two small words in a row share a space: the first is lowered, the second only when its
        // search string sorts before the first's.
        { u"a matter of the heart"_s, u"A Matter of The Heart"_s },
        { u"the man in a hurry"_s, u"The Man in a Hurry"_s },
        { u"war and the peace of it all"_s, u"War and The Peace of it All"_s },
        // Only between two spaces.
        { u"war and\tpeace, or (not) the end"_s, u"War And\tPeace, or (Not) the End"_s },
        { u"of (the) sea"_s, u"Of (The) Sea"_s },
        { u"rock-and-roll don't stop"_s, u"Rock-And-Roll Don't Stop"_s },
        // Unicode title case, locale-independent; a word that starts with a digit has no capital.
        { u"\u00E9lan vital \u01C6emal istanbul 3d"_s,
            u"\u00C9lan Vital \u01C5emal Istanbul 3d"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(titlecaseString(c.text), c.expected);
    }
}

TEST(StringTest, DecompositionAndCaseFoldingCompareEquivalentTexts)
{
    const struct {
        QString text, decomposed, folded;
    } cases[] = {
        { u"Abc"_s, u"Abc"_s, u"abc"_s },
        { u"caf\u00E9"_s, u"cafe\u0301"_s, u"cafe\u0301"_s },
        { u"CAFE\u0301"_s, u"CAFE\u0301"_s, u"cafe\u0301"_s },
        { u"Stra\u00DFe"_s, u"Stra\u00DFe"_s, u"strasse"_s },
        // Full folding, whatever the locale: U+1E9E folds to "ss", U+0130 to i and a combining dot,
        // the title-case U+01C5 to the lower-case U+01C6.
        { u"\u1E9E"_s, u"\u1E9E"_s, u"ss"_s },
        { u"\u0130"_s, u"I\u0307"_s, u"i\u0307"_s },
        { u"\u01C5"_s, u"\u01C5"_s, u"\u01C6"_s },
        { u""_s, u""_s, u""_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(decomposedStringWithCanonicalMapping(c.text), c.decomposed);
        EXPECT_EQ(caseFoldedString(c.text), c.folded);
    }
    // Neither side is folded already, so this shows that two folded texts meet, as a caller
    // comparing them would rely on.
    EXPECT_EQ(caseFoldedString(u"STRASSE"_s), caseFoldedString(u"stra\u00DFe"_s));
    EXPECT_FALSE(caseFoldedString(std::optional<QString>()).has_value());
}

TEST(StringTest, PropercaseUppersOnlyTheFirstCharacter)
{
    const struct {
        QString text, expected;
    } cases[] = {
        { u"hELLO wORLD"_s, u"Hello world"_s },
        { u"x"_s, u"X"_s },
        { u""_s, u""_s },
        { u"\u00DF"_s, u"SS"_s },
        { u"\u00DFA"_s, u"SSa"_s },
        { u"\u00C9COLE"_s, u"\u00C9cole"_s },
        { u"iSTANBUL"_s, u"Istanbul"_s },
        // DESERET SMALL LETTER LONG I, a letter beyond the BMP, counts as one character.
        { u"\U00010428\U00010400"_s, u"\U00010400\U00010428"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(propercaseString(c.text), c.expected);
    }
}

} // namespace
