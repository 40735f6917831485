/*
 * Checks the predicate parser from three sides: the canonical text a parsed tree is written back
 * as, the shape and prepared values of the tree, and the message thrown for a malformed format.
 * Many cases go through canonical(), which parses a format with its arguments and writes the tree
 * as text, so one string comparison covers spelling, precedence and placeholder substitution at
 * once. The spelling test instead walks the tables from operatorSpellings() and
 * quantifierSpellings(), so an entry added there is tested without a new case here.
 */
#include "Dunmarl/Foundation+Vexmor/internal/PredicateParser.h"

#include "Dunmarl/Foundation+Vexmor/internal/PredicateText.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;
using namespace vexmor::detail;

namespace {

// An exception from parse passes straight through, so a valid format that is wrongly refused fails
// its test with the parser's own message.
QString canonical(const QString& format, const QVariantList& arguments = {})
{
    return canonicalText(parse(format, arguments));
}

TEST(PredicateParserTest, CanonicalTextOfEachForm)
{
    const struct Case {
        QString format;
        QVariantList arguments;
        QString canonical;
    } cases[] = {
        { u"a = 1"_s, {}, u"a == 1"_s },
        { u"a <> 1 && b =< 2 || c => 3"_s, {}, u"a != 1 AND b <= 2 OR c >= 3"_s },
        { u"self beginswith[cd] 'x'"_s, {}, u"SELF BEGINSWITH[cd] \"x\""_s },
        { u"SOME tags == 'a'"_s, {}, u"ANY tags == \"a\""_s },
        { u"all n > 0 and none n > 9"_s, {}, u"ALL n > 0 AND NONE n > 9"_s },
        // AND binds tighter than OR; parentheses stay only where they are needed.
        { u"a == 1 or b == 2 and c == 3"_s, {}, u"a == 1 OR b == 2 AND c == 3"_s },
        { u"(a == 1 or b == 2) and c == 3"_s, {}, u"(a == 1 OR b == 2) AND c == 3"_s },
        { u"((a == 1))"_s, {}, u"a == 1"_s },
        { u"!(a == 1 || b == 2)"_s, {}, u"NOT (a == 1 OR b == 2)"_s },
        { u"not not a == 1"_s, {}, u"NOT NOT a == 1"_s },
        { u"truepredicate or falsepredicate"_s, {}, u"TRUEPREDICATE OR FALSEPREDICATE"_s },
        { u"#in == yes and #self.size < nil"_s, {}, u"#in == TRUE AND #self.size < NIL"_s },
        { u"%K == %@"_s, { u"name"_s, 1 }, u"name == 1"_s },
        { u"%2$K CONTAINS %1$@"_s, { u"x\"y"_s, u"a.b"_s }, u"a.b CONTAINS \"x\\\"y\""_s },
        { u"%K == 1"_s, { u"SELF"_s }, u"SELF == 1"_s },
        { u"x between {1, 5}"_s, {}, u"x BETWEEN {1, 5}"_s },
        { u"x in {a, 2}"_s, {}, u"x IN {a, 2}"_s },
        { u"self.name like[c] 'a*'"_s, {}, u"name LIKE[c] \"a*\""_s },
    };
    // The second parse of each case is given no arguments, because placeholders are already
    // replaced in the canonical text: "%K == %@" with name and 1 has become "name == 1", which
    // stands alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        EXPECT_EQ(canonical(c.format, c.arguments), c.canonical);
        // The canonical text parses back to itself.
        EXPECT_EQ(canonical(c.canonical), c.canonical);
    }
}

TEST(PredicateParserTest, EverySpellingOfTheTableParsesToItsOperator)
{
    // The right side is a list of two values because BETWEEN insists on two bounds, and the other
    // operators accept a list there as well, so one format serves the whole table.
    for (const OperatorSpelling& spelling : operatorSpellings()) {
        const QString format = u"a "_s + spelling.text.toString() + u" {1, 2}"_s;
        SCOPED_TRACE(format.toStdString());
        const PredicateNode node = parse(format, {});
        ASSERT_EQ(node.kind, PredicateNode::Kind::Comparison);
        EXPECT_EQ(node.op, spelling.op);
        // Several spellings can share one operator, so the text written back comes from
        // operatorText and may differ from the spelling read: "=<" returns as "<=".
        EXPECT_EQ(
            canonicalText(node), u"a "_s + operatorText(spelling.op).toString() + u" {1, 2}"_s);
        if (spelling.word) { // keywords are read in any case
            EXPECT_EQ(parse(u"a "_s + spelling.text.toString().toLower() + u" {1, 2}"_s, {}).op,
                spelling.op);
        }
    }
    for (const QuantifierSpelling& spelling : quantifierSpellings())
        EXPECT_EQ(
            parse(spelling.word.toString() + u" a == 1"_s, {}).quantifier, spelling.quantifier);
}

TEST(PredicateParserTest, TheTreeFollowsThePrecedence)
{
    // AND takes "b == 2" and "NOT c == 3" first, so the root is an OR of two children: the
    // comparison on a, and that conjunction.
    const PredicateNode root = parse(u"a == 1 OR b == 2 AND NOT c == 3"_s, {});
    ASSERT_EQ(root.kind, PredicateNode::Kind::Or);
    // The sizes are asserted, not just expected, because the lines after them index into the
    // children.
    ASSERT_EQ(root.children.size(), 2u);
    EXPECT_EQ(root.children[0].kind, PredicateNode::Kind::Comparison);
    const PredicateNode& conjunction = root.children[1];
    ASSERT_EQ(conjunction.kind, PredicateNode::Kind::And);
    ASSERT_EQ(conjunction.children.size(), 2u);
    EXPECT_EQ(conjunction.children[1].kind, PredicateNode::Kind::Not);

    // Constants are prepared for evaluation; key paths are not.
    const PredicateNode like = parse(u"name LIKE[cd] 'É*'"_s, {});
    EXPECT_EQ(like.lhs.kind, Expression::Kind::KeyPath);
    EXPECT_FALSE(like.lhsPrepared.has_value());
    ASSERT_TRUE(like.rhsPrepared.has_value());
    EXPECT_EQ(like.rhsPrepared->like.size(), 2u); // "e", then any run
}

TEST(PredicateParserTest, MalformedFormatsThrowNamingWhere)
{
    const struct Case {
        QString format;
        QVariantList arguments;
        const char* message;
    } cases[] = {
        { u"a =="_s, {}, "expected a value at the end" },
        { u"a == 1 )"_s, {}, "unexpected text after the predicate at offset 7" },
        { u"a 1"_s, {}, "expected a comparison operator at offset 2" },
        { u"(a == 1"_s, {}, "expected \")\" at the end" },
        { u"a ==[x] 1"_s, {}, "unknown modifier (use [c], [d] or [cd]) at offset 4" },
        { u"a == AND"_s, {}, "expected a value, not the keyword \"AND\" at offset 5" },
        { u"a. == 1"_s, {}, "expected a key after \".\" at offset 3" },
        { u"{1 2} == a"_s, {}, "expected \",\" or \"}\" at offset 3" },
        { u"a == %@"_s, {}, "placeholder 1 has no argument (0 given) at offset 5" },
        { u"%K == 1"_s, { u"a..b"_s }, "the argument of %K must be a key path at offset 0" },
        { u"a BETWEEN {1}"_s, {}, "BETWEEN takes two bounds, as in {1, 5} at offset 10" },
        { u"a MATCHES '('"_s, {}, "invalid regular expression" },
        { QString(257, u'(') + u"a == 1"_s + QString(257, u')'), {}, "nesting is too deep" },
    };
    // Offsets count from 0 in the format: in "a == 1 )" the stray parenthesis is at 7. The
    // expected message is looked for as a part of the whole text, so a case may leave out the
    // offset.
    for (const Case& c : cases) {
        // The deepest case is 520 characters long, 257 parentheses on each side of "a == 1", so
        // the trace shows just the start.
        SCOPED_TRACE(c.format.left(40).toStdString());
        try {
            (void)parse(c.format, c.arguments);
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
