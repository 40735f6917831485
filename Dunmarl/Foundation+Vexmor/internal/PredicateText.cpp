/*
 * Turns a parsed predicate tree back into text. canonicalText walks the nodes recursively: logical
 * nodes join the text of their children, while a comparison is put together from quantifier, left
 * operand, operator, options and right operand. Operands go through formatExpression, which passes
 * key paths and constants to helpers that escape them the way the tokenizer reads them. Nothing is
 * kept between calls, and the tree is only read.
 */
#include "PredicateText.h"

#include "Dunmarl/Foundation+Vexmor/internal/PredicateEvaluator.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace vexmor::detail {

namespace {

QString quoted(const QString& text)
{
    // Backslashes are doubled so that the tokenizer does not take them for escapes: the two
    // characters \n in a value become \\n, while a real line feed becomes \n.
    QString out = u"\""_s;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += u"\\\""_s;
            break;
        case u'\\':
            out += u"\\\\"_s;
            break;
        case u'\n':
            out += u"\\n"_s;
            break;
        case u'\t':
            out += u"\\t"_s;
            break;
        case u'\r':
            out += u"\\r"_s;
            break;
        default:
            if (c.unicode() < 0x20)
                out += u"\\u%1"_s.arg(int(c.unicode()), 4, 16, QChar(u'0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

QString formatValue(const QVariant& value)
{
    if (isNil(value))
        return u"NIL"_s;
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? u"TRUE"_s : u"FALSE"_s;
    if (isNumber(value))
        return numberText(value);
    if (isString(value))
        return quoted(value.toString());
    if (auto list = asList(value)) {
        QStringList parts;
        for (const QVariant& element : std::as_const(*list))
            parts.append(formatValue(element));
        return u'{' + parts.join(u", ") + u'}';
    }
    return u'<' + QString::fromLatin1(value.metaType().name()) + u'>';
}

QString formatKeyPath(const QString& path)
{
    // split returns at least one part even for an empty path, so front() is valid.
    QStringList parts = path.split(u'.');
    // A first part such as "any" would read as a quantifier; "#any" comes back as an escaped name.
    if (isReservedWord(parts.front()))
        parts.front().prepend(u'#');
    return parts.join(u'.');
}

QString formatExpression(const Expression& e)
{
    switch (e.kind) {
    case Expression::Kind::Self:
        return u"SELF"_s;
    case Expression::Kind::KeyPath:
        return formatKeyPath(e.keyPath);
    case Expression::Kind::Constant:
        return formatValue(e.value);
    case Expression::Kind::Aggregate:
        break;
    }
    QStringList parts;
    for (const Expression& item : e.items)
        parts.append(formatExpression(item));
    return u'{' + parts.join(u", ") + u'}';
}

} // namespace

QString canonicalText(const PredicateNode& node)
{
    auto child = [](const PredicateNode& c, bool parenthesize) {
        return parenthesize ? u'(' + canonicalText(c) + u')' : canonicalText(c);
    };
    switch (node.kind) {
    case PredicateNode::Kind::True:
        return u"TRUEPREDICATE"_s;
    case PredicateNode::Kind::False:
        return u"FALSEPREDICATE"_s;
    case PredicateNode::Kind::Not: {
        const PredicateNode& c = node.children.front();
        // Without the parentheses, NOT (a AND b) would read back as (NOT a) AND b.
        return u"NOT "_s
            + child(c, c.kind == PredicateNode::Kind::And || c.kind == PredicateNode::Kind::Or);
    }
    case PredicateNode::Kind::And:
    case PredicateNode::Kind::Or: {
        const bool isAnd = node.kind == PredicateNode::Kind::And;
        QStringList parts;
        // Only an Or inside an And needs parentheses: a AND (b OR c) differs from a AND b OR c,
        // whereas an And inside an Or groups the same without them.
        for (const PredicateNode& c : node.children)
            parts.append(child(c, isAnd && c.kind == PredicateNode::Kind::Or));
        return parts.join(isAnd ? u" AND " : u" OR ");
    }
    case PredicateNode::Kind::Comparison:
        break;
    }
    QString text;
    if (node.quantifier != Quantifier::Direct)
        text = quantifierText(node.quantifier).toString() + u' ';
    text += formatExpression(node.lhs) + u' ' + operatorText(node.op).toString();
    if (node.options.caseInsensitive || node.options.diacriticInsensitive) {
        text += u'[';
        if (node.options.caseInsensitive)
            text += u'c';
        if (node.options.diacriticInsensitive)
            text += u'd';
        text += u']';
    }
    return text + u' ' + formatExpression(node.rhs);
}

} // namespace vexmor::detail
