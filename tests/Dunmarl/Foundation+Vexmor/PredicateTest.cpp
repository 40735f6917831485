/*
 * Parses predicates written as text and evaluates them against values, maps, lists and objects.
 * Most tests are tables: a row holds a format, its arguments, the object and the expected truth,
 * and check() parses and evaluates it from scratch. Other tables compare the canonical text a
 * predicate writes back, and demand std::invalid_argument for formats that cannot be parsed.
 * Evaluation itself answers true or false even for missing keys and values that cannot be
 * compared.
 */
#include "Dunmarl/Foundation+Vexmor/Predicate.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <clocale>
#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// Gives the key paths a QObject with declared read-only properties; the test that uses it adds a
// dynamic one.
class Track : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(int plays READ plays CONSTANT)

public:
    Track(QString title, int plays)
        : title_(std::move(title))
        , plays_(plays)
    {
    }
    QString title() const { return title_; }
    int plays() const { return plays_; }

private:
    QString title_;
    int plays_;
};

// The arguments fill the placeholders of the format, and object is what "self" and the key paths
// refer to. A row may give {} as object when its format reads nothing from it.
struct Case {
    QString format;
    QVariantList arguments;
    QVariant object;
    bool expected;
};

// Maps and object pointers have no text form in QVariant, so for those rows the trace ends after
// "on" and the format alone identifies the case.
void check(const Case& c)
{
    SCOPED_TRACE((c.format + u"  on  "_s + c.object.toString()).toStdString());
    const Predicate p = Predicate::fromFormat(c.format, c.arguments);
    EXPECT_EQ(p.evaluate(c.object), c.expected);
}

// Decomposed "e" with an acute accent, and its precomposed form.
const QString kEAcute = u"e\u0301"_s;
// The two constants differ as QStrings, two code units against one, so rows that pair them show
// that text is compared by canonical equivalence.
const QString kEAcuteComposed = u"\u00E9"_s;

TEST(PredicateTest, BeginsWithIgnoringCaseAndDiacritics)
{
    const auto p = Predicate::fromFormat(u"self BEGINSWITH[cd] %@", u"abc"_s);
    EXPECT_TRUE(p.evaluate(u"ABCdef"_s));
    // The accent is dropped and the capital folded, so the text starts with "abc" for this
    // comparison.
    EXPECT_TRUE(p.evaluate(u"\u00C1bc-1"_s));
    EXPECT_FALSE(p.evaluate(u"xabc"_s));
}

TEST(PredicateTest, StringOperatorsAndModifiers)
{
    // C++ doubles the backslashes, so the formats contain \* and \d, and these must reach the
    // pattern with the backslash intact: 'a\*' matches "a*" but not "ab". In 'a*c?e' against
    // "abbcde" the star takes "bb" and the question mark takes "d"; "ace" fails because no letter
    // is left for the question mark. Folding can change the length of the text, as "ß" becomes
    // "ss".
    const Case cases[] = {
        { u"self BEGINSWITH %@"_s, { u"abc"_s }, u"ABCdef"_s, false },
        { u"self BEGINSWITH %@"_s, { u"abc"_s }, u"abcdef"_s, true },
        { u"self BEGINSWITH[c] 'abc'"_s, {}, u"\u00C1bc"_s, false },
        { u"self BEGINSWITH[d] 'abc'"_s, {}, u"\u00E1bc"_s, true },
        { u"self BEGINSWITH[d] 'abc'"_s, {}, u"\u00C1BC"_s, false },
        { u"self beginswith[CD] 'ss'"_s, {}, u"\u00DFe"_s, true }, // full case folding
        // A match may not take a letter without its marks.
        { u"self BEGINSWITH 'e'"_s, {}, kEAcute + u"t\u00E9"_s, false },
        { u"self CONTAINS 'e'"_s, {}, u"caf"_s + kEAcuteComposed, false },
        { u"self ENDSWITH 'def'"_s, {}, u"abcdef"_s, true },
        { u"self ENDSWITH[c] 'DEF'"_s, {}, u"abcdef"_s, true },
        { u"self ENDSWITH 'abc'"_s, {}, u"abcdef"_s, false },
        { u"self CONTAINS[cd] 'CAFE'"_s, {}, u"Un caf\u00E9 noir"_s, true },
        { u"self CONTAINS 'CAFE'"_s, {}, u"Un caf\u00E9 noir"_s, false },
        // An empty needle is never found.
        { u"self CONTAINS ''"_s, {}, u"abc"_s, false },
        { u"self BEGINSWITH ''"_s, {}, u"abc"_s, false },
        { u"self LIKE 'a*c?e'"_s, {}, u"abbcde"_s, true },
        { u"self LIKE 'a*c?e'"_s, {}, u"ace"_s, false },
        { u"self LIKE '*'"_s, {}, u""_s, true },
        { u"self LIKE[c] 'A?C'"_s, {}, u"abc"_s, true },
        { u"self LIKE 'a\\*'"_s, {}, u"a*"_s, true },
        { u"self LIKE 'a\\*'"_s, {}, u"ab"_s, false },
        { u"self LIKE '?'"_s, {}, kEAcute, true }, // one letter with its mark
        { u"self LIKE 'a*'"_s, {}, u"\u00E1"_s, false },
        { u"self LIKE[d] 'a*'"_s, {}, u"\u00E1"_s, true },
        { u"self MATCHES '[a-z]+\\d'"_s, {}, u"abc1"_s, true },
        { u"self MATCHES '[a-z]+\\d'"_s, {}, u"abc1x"_s, false }, // the whole text must match
        { u"self MATCHES[c] 'ABC'"_s, {}, u"abc"_s, true },
        { u"self MATCHES 'caf[\u00E9]'"_s, {}, u"caf"_s + kEAcute, true },
        { u"self MATCHES[d] 'cafe'"_s, {}, u"caf\u00E9"_s, true },
        { u"self MATCHES %@"_s, { u"\\w+"_s }, u"\u00E9t\u00E9"_s, true },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PredicateTest, EqualityAndOrder)
{
    // Numbers compare by value across types. The largest quint64 must be greater than -1, although
    // a cast to a signed 64-bit type would make the two equal. Text "10" sorts before "9" because
    // its first character does. U+FFFF must sort before U+10000, although the latter starts in
    // UTF-16 with the smaller unit D800. BETWEEN includes both ends, so 10 lies in {1, 10}.
    const Case cases[] = {
        { u"self == 1"_s, {}, 1.0, true },
        { u"self = %@"_s, { 2 }, qulonglong(2), true },
        { u"self == '1'"_s, {}, 1, false }, // text is not a number
        { u"self == TRUE"_s, {}, 1, true },
        { u"self == %@"_s, { kEAcute }, kEAcuteComposed, true }, // canonical equivalence
        { u"self ==[c] 'ABC'"_s, {}, u"abc"_s, true },
        { u"self == 'ABC'"_s, {}, u"abc"_s, false },
        { u"self == {1, 'a'}"_s, {}, QVariantList { 1.0, u"a"_s }, true },
        { u"self == %@"_s, { QStringList { u"a"_s } }, QVariantList { u"a"_s }, true },
        { u"self != 'b'"_s, {}, u"a"_s, true },
        { u"self <> 'a'"_s, {}, u"a"_s, false },
        { u"2 < self"_s, {}, 10, true },
        { u"self < '9'"_s, {}, u"10"_s, true }, // text orders by code point
        { u"self < %@"_s, { u"\U00010000"_s }, u"\uFFFF"_s, true },
        { u"self <= 3"_s, {}, 3, true },
        { u"self =< 2"_s, {}, 3, false },
        { u"self >= 3.5"_s, {}, 4, true },
        { u"self => 5"_s, {}, 4, false },
        { u"self > -1.5"_s, {}, -1, true },
        { u"self > %@"_s, { -1 }, quint64(0xFFFFFFFFFFFFFFFF), true },
        { u"self <[c] 'b'"_s, {}, u"A"_s, true },
        { u"self < %@"_s, { QDate(2024, 1, 2) }, QDate(2024, 1, 1), true },
        // Incomparable values: every order is false.
        { u"self < '2'"_s, {}, 1, false },
        { u"self >= '2'"_s, {}, 1, false },
        { u"self BETWEEN {1, 10}"_s, {}, 5, true },
        { u"self BETWEEN {1, 10}"_s, {}, 10, true },
        { u"self BETWEEN %@"_s, { QVariant(QVariantList { 1, 10 }) }, 11, false },
        { u"self BETWEEN {'a', 'c'}"_s, {}, u"b"_s, true },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PredicateTest, MembershipAndQuantifiers)
{
    // The tags differ in case, which lets the rows tell CONTAINS from CONTAINS[c] on list
    // elements.
    const QVariantMap song { { u"tags"_s, QStringList { u"Rock"_s, u"live"_s } },
        { u"scores"_s, QVariantList { 3, 4, 5 } } };
    // A missing list behaves like an empty one: ANY is false because nothing fits, and ALL is true
    // because nothing contradicts it. With scores 3, 4 and 5, "ALL scores > 3" fails on the 3
    // alone. IN works on a list by element and on text by substring.
    const Case cases[] = {
        { u"self IN {'a', 'b'}"_s, {}, u"b"_s, true },
        { u"self IN {'a', 'b'}"_s, {}, u"c"_s, false },
        { u"self IN %@"_s, { QStringList { u"A"_s } }, u"a"_s, false },
        { u"self IN[c] %@"_s, { QStringList { u"A"_s } }, u"a"_s, true },
        { u"self IN {1.0, 2.0}"_s, {}, 2, true },
        { u"self IN 'abcd'"_s, {}, u"bc"_s, true }, // substring of text
        { u"self IN NIL"_s, {}, u"x"_s, false },
        { u"tags CONTAINS 'live'"_s, {}, song, true },
        { u"tags CONTAINS[c] 'rock'"_s, {}, song, true },
        { u"tags CONTAINS 'roc'"_s, {}, song, false }, // elements, not substrings
        { u"ANY tags BEGINSWITH 'li'"_s, {}, song, true },
        { u"SOME scores > 4"_s, {}, song, true },
        { u"ALL scores > 2"_s, {}, song, true },
        { u"ALL scores > 3"_s, {}, song, false },
        { u"NONE scores > 5"_s, {}, song, true },
        { u"ANY missing == 1"_s, {}, song, false },
        { u"ALL missing == 1"_s, {}, song, true },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PredicateTest, OperandsAndKeyPaths)
{
    Track track(u"Blue in Green"_s, 12);
    track.setProperty("mood", u"calm"_s);
    // The cast makes the variant hold a QObject*. It points at the local track, which must outlive
    // each evaluation below.
    const QVariant trackObject = QVariant::fromValue(static_cast<QObject*>(&track));
    // The key "in" is also the name of an operator, so a format has to write it as #in.
    const QVariantMap album { { u"name"_s, u"Kind of Blue"_s }, { u"year"_s, 1959 },
        { u"first"_s, trackObject }, { u"in"_s, true },
        { u"tracks"_s, QVariantList { trackObject } } };
    // %K inserts a key path and %@ a value, so the argument "first.title" is followed in two
    // steps. Numbered placeholders count from 1: with the arguments "a" and "b", %2$@ is "b".
    // Names inside braces are read from the object, so {name, 'x'} becomes {"Kind of Blue", "x"}
    // for the album, but not when the object is a plain list.
    const Case cases[] = {
        { u"name BEGINSWITH 'Kind'"_s, {}, album, true },
        { u"SELF.name == 'Kind of Blue'"_s, {}, album, true },
        { u"first.title CONTAINS[c] 'GREEN'"_s, {}, album, true },
        { u"first.plays > 10"_s, {}, album, true },
        { u"first.mood == 'calm'"_s, {}, album, true },
        { u"tracks.plays == {12}"_s, {}, album, true },
        { u"%K == %@"_s, { u"year"_s, 1959 }, album, true },
        { u"%K ENDSWITH 'Green'"_s, { u"first.title"_s }, album, true },
        { u"%K == 'x'"_s, { u"self"_s }, u"x"_s, true },
        { u"title == 'Blue in Green'"_s, {}, trackObject, true },
        { u"#in == YES"_s, {}, album, true },
        { u"%2$@ == %1$@"_s, { 7, 7.0 }, {}, true },
        { u"self == %2$@ AND %1$@ == 'a'"_s, { u"a"_s, u"b"_s }, u"b"_s, true },
        { u"self == \"say \\\"hi\\\"\\n\""_s, {}, u"say \"hi\"\n"_s, true },
        { u"self == 'caf\\u00e9'"_s, {}, u"caf\u00E9"_s, true },
        { u"self == NO"_s, {}, false, true },
        { u"self == -42"_s, {}, -42, true },
        { u"self == 2.5e1"_s, {}, 25, true },
        { u"self == {name, 'x'}"_s, {}, QVariantList { u"Kind of Blue"_s, u"x"_s }, false },
        { u"{name, 'x'} == {'Kind of Blue', 'x'}"_s, {}, album, true },
        // A missing key reads as nil: equal to nil, and false for everything else but !=.
        { u"missing == nil"_s, {}, album, true },
        { u"missing == NULL"_s, {}, trackObject, true },
        { u"missing != 'x'"_s, {}, album, true },
        { u"missing BEGINSWITH 'x'"_s, {}, album, false },
        { u"missing < 1"_s, {}, album, false },
        { u"name == nil"_s, {}, album, false },
        { u"self ENDSWITH %@"_s, { QVariant() }, u"x"_s, false },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PredicateTest, StringOperatorsReadNumbersAsText)
{
    // Numbers and URLs are turned into text on either side of a string operator, so 12345 begins
    // with '12' and 3 is found in "a3b". Equality makes no such conversion and keeps 1 and '1'
    // apart.
    const Case cases[] = {
        { u"self BEGINSWITH '12'"_s, {}, 12345, true },
        { u"self CONTAINS %@"_s, { 3 }, u"a3b"_s, true },
        { u"self LIKE '*.5'"_s, {}, 2.5, true },
        { u"self BEGINSWITH 'https'"_s, {}, QUrl(u"https://example.org"_s), true },
        // Truth values and other objects have no text.
        { u"self BEGINSWITH 't'"_s, {}, true, false },
        { u"self CONTAINS 'a'"_s, {}, QVariantMap { { u"a"_s, 1 } }, false },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PredicateTest, LogicAndPrecedence)
{
    // With a = 1, b = 0 and c = 0, the first format is true through a == 1 alone, while the
    // parentheses in the second make c == 3 decisive. "NOT a == 2 AND b == 1" is false because b
    // == 1 fails; if NOT covered the whole expression it would be true.
    const QVariantMap m { { u"a"_s, 1 }, { u"b"_s, 0 }, { u"c"_s, 0 } };
    const Case cases[] = {
        { u"a == 1 OR b == 2 AND c == 3"_s, {}, m, true }, // AND binds tighter
        { u"(a == 1 OR b == 2) AND c == 3"_s, {}, m, false },
        { u"NOT a == 2 AND b == 1"_s, {}, m, false }, // NOT binds tighter than AND
        { u"NOT (a == 2 AND b == 0)"_s, {}, m, true },
        { u"! a == 2 && b == 0 || c == 5"_s, {}, m, true },
        { u"not not a == 1"_s, {}, m, true },
        { u"a == 1 and b == 1"_s, {}, m, false },
        { u"TRUEPREDICATE"_s, {}, m, true },
        { u"falsepredicate OR a == 1"_s, {}, m, true },
        { u"FALSEPREDICATE"_s, {}, m, false },
    };
    for (const Case& c : cases)
        check(c);
}

TEST(PredicateTest, FoldingDoesNotDependOnTheLocale)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    // If the system lacks this locale, setlocale changes nothing and only the Qt half of the setup
    // is in effect.
    std::setlocale(LC_ALL, "tr_TR.UTF-8");
    const Case cases[] = {
        { u"self ==[c] 'i'"_s, {}, u"I"_s, true },
        { u"self ==[c] %@"_s, { u"\u0131"_s }, u"I"_s, false }, // dotless i
        { u"self BEGINSWITH[cd] 'istanbul'"_s, {}, u"\u0130STANBUL"_s, true },
    };
    // check() uses EXPECT macros, so a failed row does not leave the test before the locale is
    // restored.
    for (const Case& c : cases)
        check(c);
    std::setlocale(LC_ALL, "C.UTF-8");
    // The default QLocale is shared by the whole process, so the saved one has to return before
    // further tests run.
    QLocale::setDefault(saved);
}

TEST(PredicateTest, VariadicArgumentsBecomeValues)
{
    QObject owner;
    owner.setObjectName(u"boss"_s);
    // Six placeholders take the six arguments in order. An empty optional becomes nil, and the
    // pointer to owner becomes a value that equals "self" only for the same object.
    const auto p = Predicate::fromFormat(u"%@ == 'x' AND %@ == 2 AND %@ == TRUE AND 'b' IN %@ "
                                         u"AND self == %@ AND objectName == 'boss' AND %@ == nil",
        u"x"_s, 2, true, QStringList { u"a"_s, u"b"_s }, &owner, std::optional<int>());
    EXPECT_TRUE(p.evaluate(QVariant::fromValue(&owner)));
    QObject other;
    other.setObjectName(u"boss"_s);
    // The other object has the same name, so only the comparison of "self" with the owner pointer
    // can make this false.
    EXPECT_FALSE(p.evaluate(QVariant::fromValue(&other)));
    // A lone QVariantList is the argument list; wrapped in a QVariant it is one value.
    EXPECT_TRUE(Predicate::fromFormat(u"self == %@", QVariantList { 5 }).evaluate(5));
    EXPECT_TRUE(Predicate::fromFormat(u"self IN %@", QVariant(QVariantList { 5 })).evaluate(5));
}

TEST(PredicateTest, CanonicalFormat)
{
    struct FormatCase {
        QString format;
        QVariantList arguments;
        QString expected;
    };
    // Aliases come back in one spelling: = as ==, <> as !=, => as >=, || as OR, with keywords in
    // capitals and text in double quotes. Parentheses stay where dropping them would change the
    // meaning, as after NOT. The # remains before a leading "in" but goes after a dot, where the
    // name cannot be taken for the operator. Placeholders are replaced by their arguments, so the
    // text needs none to be parsed again.
    const FormatCase cases[] = {
        { u"self beginswith[cd] %@"_s, { u"abc"_s }, u"SELF BEGINSWITH[cd] \"abc\""_s },
        { u"a = 1 or not (b <> 'x\"' and c => 2.5)"_s, {},
            u"a == 1 OR NOT (b != \"x\\\"\" AND c >= 2.5)"_s },
        { u"(a == 1 || b == 2) && %K IN %@"_s, { u"c.d"_s, QVariantList { 1, u"two"_s } },
            u"(a == 1 OR b == 2) AND c.d IN {1, \"two\"}"_s },
        { u"any x.#in =< {y, nil, yes}"_s, {}, u"ANY x.in <= {y, NIL, TRUE}"_s },
        { u"#in LIKE[c] 'a\\\\b'"_s, {}, u"#in LIKE[c] \"a\\\\b\""_s },
        { u"truepredicate"_s, {}, u"TRUEPREDICATE"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        const QString text = Predicate::fromFormat(c.format, c.arguments).predicateFormat();
        EXPECT_EQ(text, c.expected);
        // The canonical text reads back as the same predicate.
        EXPECT_EQ(Predicate::fromFormat(text, QVariantList {}).predicateFormat(), text);
    }
}

TEST(PredicateTest, MalformedFormatsThrow)
{
    struct BadCase {
        QString format;
        QVariantList arguments;
    };
    // Parsing has to find every error, including those a predicate could otherwise meet only when
    // evaluated: a bad regular expression after MATCHES, or a BETWEEN list without exactly two
    // items. Too few arguments, position 0 and a position past the last argument are refused. %K
    // needs text with no empty step, so both 5 and "a..b" fail. Parentheses, NOT and braces can
    // each nest, so each has its own row of 100000 levels.
    const BadCase cases[] = {
        { u""_s, {} },
        { u"self"_s, {} },
        { u"self =="_s, {} },
        { u"== 1"_s, {} },
        { u"self BEGINSWITH"_s, {} },
        { u"(a == 1"_s, {} },
        { u"a == 1)"_s, {} },
        { u"a === 1"_s, {} },
        { u"a == 1 AND"_s, {} },
        { u"a == 1 b == 2"_s, {} },
        { u"a & b"_s, {} },
        { u"a == 'unterminated"_s, {} },
        { u"a == 'bad \\u12'"_s, {} },
        { u"self BEGINSWITH[x] 'a'"_s, {} },
        { u"self BEGINSWITH[c 'a'"_s, {} },
        { u"self == %@"_s, {} },
        { u"%@ == %@"_s, { 1 } },
        { u"self == %3$@"_s, { 1, 2 } },
        { u"self == %0$@"_s, { 1 } },
        { u"a == %d"_s, { 1 } },
        { u"%K == 1"_s, { 5 } },
        { u"%K == 1"_s, { u"a..b"_s } },
        { u"a MATCHES '('"_s, {} },
        { u"a BETWEEN {1}"_s, {} },
        { u"a BETWEEN {1, 2, 3}"_s, {} },
        { u"a == {1, 2"_s, {} },
        { u"a. == 1"_s, {} },
        { u"AND == 1"_s, {} },
        { u"$x == 1"_s, {} },
        { u"a == 12abc"_s, {} },
        // Nesting deep enough to exhaust the stack is refused.
        { u"("_s.repeated(100000) + u"a == 1"_s + u")"_s.repeated(100000), {} },
        { u"NOT "_s.repeated(100000) + u"a == 1"_s, {} },
        { u"a IN "_s + u"{"_s.repeated(100000), {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        EXPECT_THROW((void)Predicate::fromFormat(c.format, c.arguments), std::invalid_argument);
    }
}

TEST(PredicateTest, ModerateNestingParses)
{
    // A hundred levels must still parse, so the nesting limit has to lie between this and the
    // 100000 levels refused above.
    const QString format = u"("_s.repeated(100) + u"self == 1"_s + u")"_s.repeated(100);
    EXPECT_TRUE(Predicate::fromFormat(format, QVariantList {}).evaluate(1));
}

TEST(PredicateTest, ErrorMessageSaysWhere)
{
    try {
        (void)Predicate::fromFormat(u"name BEGINSWITH[q] 'a'", QVariantList {});
        // FAIL ends the test here; without it, a parse that did not throw would go unnoticed.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // Offsets count from 0: "name " takes 0 to 4 and BEGINSWITH 5 to 14, so 15 is the opening
        // bracket of the unknown modifier.
        EXPECT_NE(std::string(e.what()).find("offset 15"), std::string::npos) << e.what();
    }
    try {
        (void)Predicate::fromFormat(u"name ==", QVariantList {});
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        // The operand is missing after the last character, so the message names the end of the
        // text.
        EXPECT_NE(std::string(e.what()).find("at the end"), std::string::npos) << e.what();
    }
}

} // namespace

#include "PredicateTest.moc"
