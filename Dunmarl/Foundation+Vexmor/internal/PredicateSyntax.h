// The syntax of a parsed predicate: its tree, and the one table of the operators' and
// quantifiers' spellings that the tokenizer and the parser read and the canonical text writes.
#pragma once

#include "Dunmarl/Foundation+Vexmor/internal/Unicode.h"

#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <optional>
#include <span>
#include <vector>

namespace vexmor::detail {

enum class Operator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    BeginsWith,
    EndsWith,
    Contains,
    Like,
    Matches,
    In,
    Between,
};

enum class Quantifier { Direct, Any, All, None };

// One spelling of an operator: a symbol ("==") or a word ("BEGINSWITH", in any case). The first
// spelling of each operator is the one the canonical text writes.
struct OperatorSpelling {
    Operator op;
    QStringView text;
    bool word;
};
[[nodiscard]] std::span<const OperatorSpelling> operatorSpellings();
// The canonical spelling.
[[nodiscard]] QStringView operatorText(Operator op);

// The words of the quantifiers ("SOME" is another spelling of ANY); the first is canonical.
struct QuantifierSpelling {
    Quantifier quantifier;
    QStringView word;
};
[[nodiscard]] std::span<const QuantifierSpelling> quantifierSpellings();
[[nodiscard]] QStringView quantifierText(Quantifier quantifier);

// The symbols that are no comparison operators: the logical connectives, grouping, aggregates
// and key paths.
[[nodiscard]] std::span<const QStringView> punctuation();

// True for the keywords, in any case: the operator and quantifier words, AND, OR, NOT, SELF, the
// constants and the constant predicates. A key path that starts with one is written with "#".
[[nodiscard]] bool isReservedWord(QStringView word);

// Throws std::invalid_argument naming the format, the message and the offset.
[[noreturn]] void failToParse(QStringView format, qsizetype offset, const QString& message);

// Folded text, with a note of whether it is plain ASCII (which allows comparing it against ASCII
// text without folding that text first).
struct TextForm {
    QString folded;
    bool ascii = false;
};

struct LikeToken {
    enum class Kind { AnyRun, OneCharacter, Literal } kind;
    QString literal; // one character with its marks
};

// What a constant operand turns into once, when the predicate is parsed, so that evaluating the
// predicate over many objects folds and compiles nothing on the constant side.
struct Prepared {
    std::optional<TextForm> text;
    std::optional<QVariantList> list;
    std::vector<Prepared> items; // one per element of `list`
    std::vector<LikeToken> like;
    std::optional<QRegularExpression> regex;
};

struct Expression {
    enum class Kind { Self, KeyPath, Constant, Aggregate } kind = Kind::Constant;
    QString keyPath;
    QVariant value;
    std::vector<Expression> items;
};

struct PredicateNode {
    enum class Kind { True, False, Not, And, Or, Comparison } kind = Kind::True;
    std::vector<PredicateNode> children;

    Quantifier quantifier = Quantifier::Direct;
    Operator op = Operator::Equal;
    FoldOptions options;
    Expression lhs;
    Expression rhs;
    std::optional<Prepared> lhsPrepared;
    std::optional<Prepared> rhsPrepared;
};

} // namespace vexmor::detail
