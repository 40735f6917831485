/*
 * Checks how the tokenizer cuts a predicate format into a flat list of tokens that ends with an
 * End token. describe() turns such a list into strings holding each token's type and text, plus
 * the number type or placeholder position, so a whole format is compared in one step. Offsets are
 * not part of those strings and have a test of their own. The last test checks that malformed text
 * throws std::invalid_argument with the reason and the offset.
 */
#include "Dunmarl/Foundation+Vexmor/internal/PredicateTokenizer.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace Qt::StringLiterals;
using namespace vexmor::detail;

namespace {

using Type = Token::Type;

// Each token as "Type:text", a number as "Number:text=typename", a placeholder as
// "Placeholder:@" or with its position "Placeholder:2$K"; End is left out.
QStringList describe(const std::vector<Token>& tokens)
{
    QStringList out;
    for (const Token& t : tokens) {
        switch (t.type) {
        case Type::End:
            break;
        case Type::Identifier:
            out.append(u"Identifier:"_s + t.text);
            break;
        case Type::EscapedIdentifier:
            out.append(u"Escaped:"_s + t.text);
            break;
        case Type::String:
            out.append(u"String:"_s + t.text);
            break;
        case Type::Number:
            // The type name is part of the string, so a number read with the right value but the
            // wrong type still fails: 18446744073709551615 is too large for a signed 64-bit
            // integer and must come out as qulonglong.
            out.append(u"Number:%1=%2"_s.arg(t.text, QString::fromLatin1(t.number.typeName())));
            break;
        case Type::Placeholder:
            // Position 0 means that the placeholder carries no number. Written positions start at
            // 1, which is why "%0$@" is among the malformed formats below.
            out.append(u"Placeholder:"_s
                + (t.position ? QString::number(t.position) + u'$' : QString())
                + t.placeholderKind);
            break;
        case Type::Modifier:
            out.append(u"Modifier:"_s + t.text);
            break;
        case Type::Symbol:
            out.append(u"Symbol:"_s + t.text);
            break;
        }
    }
    return out;
}

TEST(PredicateTokenizerTest, Tokens)
{
    const struct Case {
        QString format;
        QStringList tokens;
    } cases[] = {
        { u""_s, {} },
        { u"  name\t"_s, { u"Identifier:name"_s } },
        { u"a.b_c2 #in"_s,
            { u"Identifier:a"_s, u"Symbol:."_s, u"Identifier:b_c2"_s, u"Escaped:in"_s } },
        // The longest symbol wins: "<=" is one token, "=<" too, and "==" is not "=" "=".
        { u"a<=b=<c==d=e<>f!=g>=h=>i"_s,
            { u"Identifier:a"_s, u"Symbol:<="_s, u"Identifier:b"_s, u"Symbol:=<"_s,
                u"Identifier:c"_s, u"Symbol:=="_s, u"Identifier:d"_s, u"Symbol:="_s,
                u"Identifier:e"_s, u"Symbol:<>"_s, u"Identifier:f"_s, u"Symbol:!="_s,
                u"Identifier:g"_s, u"Symbol:>="_s, u"Identifier:h"_s, u"Symbol:=>"_s,
                u"Identifier:i"_s } },
        { u"!(a&&b)||{1,2}"_s,
            { u"Symbol:!"_s, u"Symbol:("_s, u"Identifier:a"_s, u"Symbol:&&"_s, u"Identifier:b"_s,
                u"Symbol:)"_s, u"Symbol:||"_s, u"Symbol:{"_s, u"Number:1=qlonglong"_s,
                u"Symbol:,"_s, u"Number:2=qlonglong"_s, u"Symbol:}"_s } },
        { u"-5 18446744073709551615 1.5 2e3 -0.25E-1"_s,
            { u"Number:-5=qlonglong"_s, u"Number:18446744073709551615=qulonglong"_s,
                u"Number:1.5=double"_s, u"Number:2e3=double"_s, u"Number:-0.25E-1=double"_s } },
        { uR"("a\"b" 'c\'d' "\n\t\r\\" "\u00e9" "\d\*")"_s,
            { u"String:a\"b"_s, u"String:c'd"_s, u"String:\n\t\r\\"_s, u"String:\u00e9"_s,
                u"String:\\d\\*"_s } },
        { u"%@ %K %2$@ %10$K"_s,
            { u"Placeholder:@"_s, u"Placeholder:K"_s, u"Placeholder:2$@"_s,
                u"Placeholder:10$K"_s } },
        { u"x BEGINSWITH[cd] y"_s,
            { u"Identifier:x"_s, u"Identifier:BEGINSWITH"_s, u"Modifier:cd"_s,
                u"Identifier:y"_s } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        const std::vector<Token> tokens = tokenize(c.format);
        // Even an empty format gives one token, End. The assertion guards back(), which must not
        // be called on an empty vector.
        ASSERT_FALSE(tokens.empty());
        EXPECT_EQ(tokens.back().type, Type::End);
        // End lies just past the last character, trailing blanks included: for "  name\t" that is
        // 7.
        EXPECT_EQ(tokens.back().offset, c.format.size());
        EXPECT_EQ(describe(tokens), c.tokens);
    }
}

TEST(PredicateTokenizerTest, OffsetsPointAtEachToken)
{
    const std::vector<Token> tokens = tokenize(u"  ab == 'x'"_s);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].offset, 2);
    EXPECT_EQ(tokens[1].offset, 5);
    // A quoted text starts at its opening quote, here 8, not at its first character, the x at 9.
    EXPECT_EQ(tokens[2].offset, 8);
    EXPECT_EQ(tokens[3].offset, 11);
}

TEST(PredicateTokenizerTest, MalformedTextThrowsNamingWhere)
{
    const struct Case {
        QString format;
        const char* message;
    } cases[] = {
        { u"'open"_s, "unterminated quoted text at offset 0" },
        { u"x == \"\\u12\""_s, "\\u needs four hexadecimal digits at offset 6" },
        { u"12abc"_s, "malformed number at offset 0" },
        { u"# x"_s, "\"#\" must be followed by a name at offset 0" },
        { u"a == %d"_s, "unknown placeholder (use %@ or %K) at offset 5" },
        { u"%0$@"_s, "a numbered placeholder is written %1$@ or %1$K at offset 0" },
        { u"a ==[x"_s, "a modifier is written [c], [d] or [cd] at offset 4" },
        { u"a == $v"_s, "variables are not supported at offset 5" },
        { u"a ~ b"_s, "unexpected character at offset 2" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format.toStdString());
        try {
            (void)tokenize(c.format);
            // Reached only when tokenize returns normally; without it a malformed format that is
            // accepted would pass unnoticed.
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

} // namespace
