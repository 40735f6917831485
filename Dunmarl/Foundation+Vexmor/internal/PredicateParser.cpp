/*
 * Turns a predicate format and its arguments into a tree of PredicateNode. The format is split
 * into tokens once, and the parse methods share one cursor over them, each starting at the next
 * unread token and leaving the cursor just past what it read. Control goes down from OR through
 * AND and NOT to a single comparison and its two operands; parentheses lead back up to OR. The
 * first error throws, so a tree is returned whole or not at all.
 */
#include "PredicateParser.h"

#include "Dunmarl/Foundation+Vexmor/internal/PredicateEvaluator.h"
#include "Dunmarl/Foundation+Vexmor/internal/PredicateTokenizer.h"

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace vexmor::detail {

namespace {

// Good for one parse: the cursor, the argument counter and the depth are never reset. The format
// is held as a view and the arguments by reference, so both must outlive the parser.
class Parser {
public:
    Parser(QStringView format, const QVariantList& arguments)
        : format_(format)
        , arguments_(arguments)
        , tokens_(tokenize(format))
    {
    }

    PredicateNode parse()
    {
        // parseOr() stops at the first token it cannot use, so leftovers have to be refused here:
        // in `a = 1 b = 2` it stops at `b`.
        PredicateNode root = parseOr();
        if (peek().type != Token::Type::End)
            fail(peek(), u"unexpected text after the predicate"_s);
        return root;
    }

private:
    const Token& peek() const { return tokens_[next_]; }
    // The last token is returned but never passed, so peek() stays in range however often the end
    // is taken. This needs at least one token, and parse() relies on the last one being End.
    const Token& take() { return tokens_[next_ < tokens_.size() - 1 ? next_++ : next_]; }

    [[noreturn]] void fail(const Token& at, const QString& message) const
    {
        failToParse(format_, at.offset, message);
    }

    // Only a plain identifier can be a keyword. An escaped one never matches, which lets a key
    // share its spelling with a keyword.
    static bool isKeyword(const Token& t, QStringView word)
    {
        return t.type == Token::Type::Identifier && t.text.compare(word, Qt::CaseInsensitive) == 0;
    }
    static bool isSymbol(const Token& t, QStringView symbol)
    {
        return t.type == Token::Type::Symbol && t.text == symbol;
    }

    // A lone child is returned as it is, so `a = 1` comes back through parseAnd() and parseOr() as
    // a bare comparison, while `a = 1 OR b = 2 OR c = 3` gives one Or with three children. Callers
    // pass at least one child.
    PredicateNode compound(PredicateNode::Kind kind, std::vector<PredicateNode> children)
    {
        if (children.size() == 1)
            return std::move(children.front());
        PredicateNode node;
        node.kind = kind;
        node.children = std::move(children);
        return node;
    }

    PredicateNode parseOr()
    {
        std::vector<PredicateNode> children;
        children.push_back(parseAnd());
        while (isKeyword(peek(), u"OR") || isSymbol(peek(), u"||")) {
            take();
            children.push_back(parseAnd());
        }
        return compound(PredicateNode::Kind::Or, std::move(children));
    }

    PredicateNode parseAnd()
    {
        std::vector<PredicateNode> children;
        children.push_back(parseNot());
        while (isKeyword(peek(), u"AND") || isSymbol(peek(), u"&&")) {
            take();
            children.push_back(parseNot());
        }
        return compound(PredicateNode::Kind::And, std::move(children));
    }

    // Parsing and evaluation recurse once per level of nesting; a limit keeps a hostile format
    // from exhausting the stack.
    static constexpr int kMaximumDepth = 256;

    // Holds one level for as long as it is in scope. The destructor gives the level back on every
    // return, so siblings do not add up. 255 NOTs before a comparison reach depth 256 and pass;
    // one more fails.
    struct Nesting {
        Nesting(Parser& parser, const Token& at)
            : parser_(parser)
        {
            if (++parser_.depth_ > kMaximumDepth)
                parser_.fail(at, u"nesting is too deep"_s);
        }
        ~Nesting() { --parser_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& parser_;
    };

    PredicateNode parseNot()
    {
        const Nesting nesting(*this, peek());
        if (isKeyword(peek(), u"NOT") || isSymbol(peek(), u"!")) {
            take();
            PredicateNode node;
            node.kind = PredicateNode::Kind::Not;
            // Recursing here and not into parseOr() makes NOT take only the next term: `NOT a = 1
            // AND b = 2` is `(NOT a = 1) AND b = 2`.
            node.children.push_back(parseNot());
            return node;
        }
        // A parenthesis groups a whole predicate, not an operand, so `(a) = 1` fails at the `)`,
        // where an operator is expected.
        if (isSymbol(peek(), u"(")) {
            take();
            PredicateNode inner = parseOr();
            if (!isSymbol(peek(), u")"))
                fail(peek(), u"expected \")\""_s);
            take();
            return inner;
        }
        if (isKeyword(peek(), u"TRUEPREDICATE") || isKeyword(peek(), u"FALSEPREDICATE")) {
            PredicateNode node;
            node.kind = isKeyword(take(), u"TRUEPREDICATE") ? PredicateNode::Kind::True
                                                            : PredicateNode::Kind::False;
            return node;
        }
        return parseComparison();
    }

    static std::optional<Operator> comparisonOperator(const Token& t)
    {
        for (const OperatorSpelling& spelling : operatorSpellings())
            if (spelling.word ? isKeyword(t, spelling.text) : isSymbol(t, spelling.text))
                return spelling.op;
        return std::nullopt;
    }

    PredicateNode parseComparison()
    {
        PredicateNode node;
        node.kind = PredicateNode::Kind::Comparison;
        for (const QuantifierSpelling& spelling : quantifierSpellings())
            if (isKeyword(peek(), spelling.word))
                node.quantifier = spelling.quantifier;
        if (node.quantifier != Quantifier::Direct)
            take();

        node.lhs = parseOperand();
        const Token& opToken = peek();
        const std::optional<Operator> op = comparisonOperator(opToken);
        if (!op)
            fail(opToken, u"expected a comparison operator"_s);
        take();
        node.op = *op;
        if (peek().type == Token::Type::Modifier) {
            const Token& modifier = take();
            for (QChar letter : modifier.text) {
                if (letter.toLower() == u'c')
                    node.options.caseInsensitive = true;
                else if (letter.toLower() == u'd')
                    node.options.diacriticInsensitive = true;
                else
                    fail(modifier, u"unknown modifier (use [c], [d] or [cd])"_s);
            }
        }
        // Kept for the errors below, which point at the start of the right operand after the
        // cursor has moved past it.
        const Token& rhsToken = peek();
        node.rhs = parseOperand();

        if (node.op == Operator::Between) {
            // `{1, 5}` arrives here as a constant list of 2 and `{a, 5}` as an aggregate of 2
            // items; `{1, 5, 9}` counts 3 and fails. A key path has no value until evaluation, so
            // it counts as 2 and passes.
            const qsizetype count = node.rhs.kind == Expression::Kind::Aggregate
                ? qsizetype(node.rhs.items.size())
                : node.rhs.kind == Expression::Kind::Constant && asList(node.rhs.value)
                ? asList(node.rhs.value)->size()
                : 2;
            if (count != 2)
                fail(rhsToken, u"BETWEEN takes two bounds, as in {1, 5}"_s);
        }
        // Has to come after the operator and the modifiers are read, since the prepared form
        // depends on both.
        if (node.lhs.kind == Expression::Kind::Constant)
            node.lhsPrepared = prepare(node.lhs.value, node.op, node.options, false);
        if (node.rhs.kind == Expression::Kind::Constant) {
            node.rhsPrepared = prepare(node.rhs.value, node.op, node.options, true);
            // A bad constant pattern is reported here, while its offset is still known. A pattern
            // read through a key path cannot be checked at this point.
            if (node.rhsPrepared->regex && !node.rhsPrepared->regex->isValid())
                fail(rhsToken,
                    u"invalid regular expression (%1)"_s.arg(
                        node.rhsPrepared->regex->errorString()));
        }
        return node;
    }

    const QVariant& argument(const Token& placeholder)
    {
        // Explicit positions count from 1 and leave the running counter alone: position 2 reads
        // index 1, and the next plain placeholder still takes the argument it would have taken
        // anyway. Arguments that no placeholder uses are ignored.
        const qsizetype index
            = placeholder.position > 0 ? placeholder.position - 1 : nextArgument_++;
        if (index >= arguments_.size())
            fail(placeholder,
                u"placeholder %1 has no argument (%2 given)"_s.arg(index + 1).arg(
                    arguments_.size()));
        return arguments_[index];
    }

    static Expression keyPathExpression(const QString& path)
    {
        Expression e;
        e.kind = Expression::Kind::KeyPath;
        e.keyPath = path;
        return e;
    }

    static Expression constant(QVariant value)
    {
        Expression e;
        e.kind = Expression::Kind::Constant;
        e.value = std::move(value);
        return e;
    }

    // The rest of a dotted key path after its first name.
    QString keyPathTail(QString path)
    {
        while (isSymbol(peek(), u".")) {
            take();
            const Token& name = peek();
            // Reserved words are accepted after a dot, so `a.in` is a key path although `in` alone
            // is refused as an operand.
            if (name.type != Token::Type::Identifier && name.type != Token::Type::EscapedIdentifier)
                fail(name, u"expected a key after \".\""_s);
            path += u'.' + take().text;
        }
        return path;
    }

    Expression parseOperand()
    {
        const Token& t = peek();
        switch (t.type) {
        case Token::Type::Identifier:
            if (isKeyword(t, u"SELF")) {
                take();
                if (!isSymbol(peek(), u"."))
                    return Expression { Expression::Kind::Self, {}, {}, {} };
                QString path = keyPathTail({});
                // With an empty start the tail keeps its leading dot: `SELF.a.b` gives `.a.b`, and
                // dropping one character leaves `a.b`.
                return keyPathExpression(path.mid(1));
            }
            if (isKeyword(t, u"TRUE") || isKeyword(t, u"YES") || isKeyword(t, u"FALSE")
                || isKeyword(t, u"NO")) {
                const bool value = isKeyword(t, u"TRUE") || isKeyword(t, u"YES");
                take();
                return constant(value);
            }
            if (isKeyword(t, u"NIL") || isKeyword(t, u"NULL")) {
                take();
                return constant(QVariant());
            }
            // Words that stand for a value were handled above, so this catches operators,
            // quantifiers and connectives, as in `a = AND`.
            if (isReservedWord(t.text))
                fail(t, u"expected a value, not the keyword \"%1\""_s.arg(t.text));
            return keyPathExpression(keyPathTail(take().text));
        case Token::Type::EscapedIdentifier:
            return keyPathExpression(keyPathTail(take().text));
        case Token::Type::String:
            return constant(take().text);
        case Token::Type::Number:
            return constant(take().number);
        case Token::Type::Placeholder: {
            const Token& placeholder = take();
            const QVariant& value = argument(placeholder);
            // The argument becomes a constant whatever its type, so its text is never parsed as
            // predicate syntax.
            if (placeholder.placeholderKind == u'@')
                return constant(value);
            // An argument that is not a QString becomes an empty path, which the check below
            // refuses.
            const QString path
                = value.typeId() == QMetaType::QString ? value.toString() : QString();
            if (path.compare(u"self", Qt::CaseInsensitive) == 0)
                return Expression { Expression::Kind::Self, {}, {}, {} };
            if (path.isEmpty() || path.startsWith(u'.') || path.endsWith(u'.')
                || path.contains(u".."))
                fail(placeholder, u"the argument of %K must be a key path"_s);
            return keyPathExpression(path);
        }
        case Token::Type::Symbol:
            if (t.text == u"{")
                return parseAggregate();
            break;
        default:
            break;
        }
        fail(t, u"expected a value"_s);
    }

    Expression parseAggregate()
    {
        // Lists can nest through parseOperand() without passing parseNot(), so they need their own
        // count against the depth limit.
        const Nesting nesting(*this, peek());
        take(); // {
        Expression e;
        e.kind = Expression::Kind::Aggregate;
        if (!isSymbol(peek(), u"}")) {
            while (true) {
                // After a comma another operand is required, so `{1, }` fails with "expected a
                // value".
                e.items.push_back(parseOperand());
                if (isSymbol(peek(), u"}"))
                    break;
                if (!isSymbol(peek(), u","))
                    fail(peek(), u"expected \",\" or \"}\""_s);
                take();
            }
        }
        take(); // }
        // A list of constants folds into one constant, which lets parseComparison() prepare it
        // once. Inner lists fold first, so `{1, {2, 3}}` folds entirely; `{}` becomes an empty
        // list. One key path among the items keeps the whole list an aggregate.
        bool allConstant = true;
        for (const Expression& item : e.items)
            allConstant = allConstant && item.kind == Expression::Kind::Constant;
        if (!allConstant)
            return e;
        QVariantList values;
        for (const Expression& item : e.items)
            values.append(item.value);
        return constant(values);
    }

    QStringView format_;
    const QVariantList& arguments_;
    std::vector<Token> tokens_;
    size_t next_ = 0;
    // Index of the argument for the next placeholder without an explicit position.
    qsizetype nextArgument_ = 0;
    int depth_ = 0;
};

} // namespace

PredicateNode parse(QStringView format, const QVariantList& arguments)
{
    return Parser(format, arguments).parse();
}

} // namespace vexmor::detail
