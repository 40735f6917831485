/*
 * Holds the vocabulary of the predicate language in constant tables, and builds the exception for
 * a format that does not parse. The same rows serve both directions: the parser looks up an
 * operator or quantifier by its spelling, and the text functions look up a spelling by its value.
 * The reserved words are drawn from these tables too, so a new word operator or quantifier becomes
 * reserved by adding its row.
 */
#include "PredicateSyntax.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vexmor::detail {

namespace {

// Order matters where an operator has several rows: operatorText() returns the first, so Equal is
// written `==` even if it was read as `=`. The flag marks words, which match in any case; symbols
// match exactly.
constexpr OperatorSpelling kOperatorSpellings[] = {
    { Operator::Equal, u"==", false },
    { Operator::Equal, u"=", false },
    { Operator::NotEqual, u"!=", false },
    { Operator::NotEqual, u"<>", false },
    { Operator::Less, u"<", false },
    { Operator::LessOrEqual, u"<=", false },
    { Operator::LessOrEqual, u"=<", false },
    { Operator::Greater, u">", false },
    { Operator::GreaterOrEqual, u">=", false },
    { Operator::GreaterOrEqual, u"=>", false },
    { Operator::BeginsWith, u"BEGINSWITH", true },
    { Operator::EndsWith, u"ENDSWITH", true },
    { Operator::Contains, u"CONTAINS", true },
    { Operator::Like, u"LIKE", true },
    { Operator::Matches, u"MATCHES", true },
    { Operator::In, u"IN", true },
    { Operator::Between, u"BETWEEN", true },
};

// ANY must stay ahead of SOME, as quantifierText() returns the first match.
constexpr QuantifierSpelling kQuantifierSpellings[] = {
    { Quantifier::Any, u"ANY" },
    { Quantifier::Any, u"SOME" },
    { Quantifier::All, u"ALL" },
    { Quantifier::None, u"NONE" },
};

constexpr QStringView kPunctuation[] = {
    u"&&",
    u"||",
    u"!",
    u"(",
    u")",
    u"{",
    u"}",
    u",",
    u".",
};

// The keywords that are neither operators nor quantifiers.
constexpr QStringView kOtherKeywords[] = {
    u"AND",
    u"OR",
    u"NOT",
    u"TRUEPREDICATE",
    u"FALSEPREDICATE",
    u"SELF",
    u"TRUE",
    u"YES",
    u"FALSE",
    u"NO",
    u"NIL",
    u"NULL",
};

bool sameWord(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::span<const OperatorSpelling> operatorSpellings()
{
    return kOperatorSpellings;
}

QStringView operatorText(Operator op)
{
    for (const OperatorSpelling& spelling : kOperatorSpellings)
        if (spelling.op == op)
            return spelling.text;
    return {};
}

std::span<const QuantifierSpelling> quantifierSpellings()
{
    return kQuantifierSpellings;
}

QStringView quantifierText(Quantifier quantifier)
{
    for (const QuantifierSpelling& spelling : kQuantifierSpellings)
        if (spelling.quantifier == quantifier)
            return spelling.word;
    // Reached for Direct, which has no row because it is written without a word.
    return {};
}

std::span<const QStringView> punctuation()
{
    return kPunctuation;
}

bool isReservedWord(QStringView word)
{
    for (const OperatorSpelling& spelling : kOperatorSpellings)
        if (spelling.word && sameWord(word, spelling.text))
            return true;
    for (const QuantifierSpelling& spelling : kQuantifierSpellings)
        if (sameWord(word, spelling.word))
            return true;
    for (QStringView keyword : kOtherKeywords)
        if (sameWord(word, keyword))
            return true;
    return false;
}

void failToParse(QStringView format, qsizetype offset, const QString& message)
{
    QString where;
    if (offset >= format.size())
        where = u"at the end"_s;
    else
        where = u"at offset %1 (near \"%2\")"_s.arg(offset).arg(format.mid(offset, 12));
    // All three texts go into a single arg() call because the format may itself contain `%1`;
    // chained calls would replace it there.
    throw std::invalid_argument(
        u"Cannot parse predicate \"%1\": %2 %3"_s.arg(format, message, where).toStdString());
}

} // namespace vexmor::detail
