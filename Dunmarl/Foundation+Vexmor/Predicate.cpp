#include "Predicate.h"

#include "Dunmarl/Foundation+Vexmor/Object.h"
#include "Dunmarl/Foundation+Vexmor/internal/Numbers.h"
#include "Dunmarl/Foundation+Vexmor/internal/Unicode.h"
#include "Dunmarl/Foundation+Vexmor/internal/Values.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QSequentialIterable>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <compare>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace detail {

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

namespace {

// ---------------------------------------------------------------------------------------------
// Values

bool isNil(const QVariant& v)
{
    return !v.isValid() || v.isNull() || v.typeId() == QMetaType::Nullptr;
}

bool isString(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// A truth value or a number of any kind: both compare by value.
bool isNumber(const QVariant& v)
{
    return detail::numberKind(v.typeId()) != detail::NumberKind::None;
}

QString numberText(const QVariant& v)
{
    const detail::Number n = *detail::numberOf(v);
    switch (n.kind) {
    case detail::Number::Kind::Signed:
        return QString::number(n.s);
    case detail::Number::Kind::Unsigned:
        return QString::number(n.u);
    case detail::Number::Kind::Floating:
        break;
    }
    return QString::number(n.d, 'g', QLocale::FloatingPointShortest);
}

// The text that the string operators see in a value: text itself, and the text of numbers and
// locations. Truth values, bytes, lists and other objects have none.
std::optional<QString> textOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QChar:
        return QString(v.toChar());
    case QMetaType::QUrl:
        return v.toUrl().toString();
    case QMetaType::Bool:
        return std::nullopt;
    default:
        if (isNumber(v))
            return numberText(v);
        return std::nullopt;
    }
}

std::optional<QVariantList> asList(const QVariant& v)
{
    const QMetaType type = v.metaType();
    if (type == QMetaType::fromType<QVariantList>())
        return *static_cast<const QVariantList*>(v.constData());
    if (type == QMetaType::fromType<QStringList>()) {
        QVariantList out;
        for (const QString& s : *static_cast<const QStringList*>(v.constData()))
            out.append(s);
        return out;
    }
    if (!v.isValid() || type == QMetaType::fromType<QString>()
        || type == QMetaType::fromType<QByteArray>() || !v.canConvert<QSequentialIterable>())
        return std::nullopt;
    QVariantList out;
    for (const QVariant& element : v.value<QSequentialIterable>())
        out.append(element);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Text

bool isAsciiText(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

TextForm textForm(QStringView text, FoldOptions options)
{
    TextForm form { folded(text, options), false };
    form.ascii = isAsciiText(form.folded);
    return form;
}

char32_t codePointAt(QStringView s, qsizetype i)
{
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[i], s[i + 1]);
    return s[i].unicode();
}

bool isMarkAt(QStringView s, qsizetype i)
{
    // No combining mark lies below U+0300.
    return i < s.size() && s[i].unicode() >= 0x300 && isCombiningMark(codePointAt(s, i));
}

// The end of the character that starts at i: one code point and the combining marks after it.
qsizetype characterEnd(QStringView s, qsizetype i)
{
    i += codePointAt(s, i) > 0xFFFF ? 2 : 1;
    while (isMarkAt(s, i))
        i += codePointAt(s, i) > 0xFFFF ? 2 : 1;
    return i;
}

// The string operators on folded text; a match must not stop in front of a mark, where it would
// cover only part of a letter.
bool foldedMatches(Operator op, QStringView subject, QStringView needle)
{
    switch (op) {
    case Operator::BeginsWith:
        return subject.startsWith(needle) && !isMarkAt(subject, needle.size());
    case Operator::EndsWith:
        return subject.endsWith(needle);
    case Operator::Contains:
        for (qsizetype at = subject.indexOf(needle); at >= 0; at = subject.indexOf(needle, at + 1))
            if (!isMarkAt(subject, at + needle.size()))
                return true;
        return false;
    default:
        return false;
    }
}

// BEGINSWITH, ENDSWITH and CONTAINS of `subject`'s text with the folded needle. Plain ASCII on
// both sides is compared in place; anything else is folded first.
bool textMatches(Operator op, QStringView subject, const TextForm& needle, FoldOptions options)
{
    if (needle.folded.isEmpty())
        return false;
    if (needle.ascii && isAsciiText(subject)) {
        const Qt::CaseSensitivity cs
            = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
        switch (op) {
        case Operator::BeginsWith:
            return subject.startsWith(needle.folded, cs);
        case Operator::EndsWith:
            return subject.endsWith(needle.folded, cs);
        case Operator::Contains:
            return subject.contains(needle.folded, cs);
        default:
            return false;
        }
    }
    if (op == Operator::BeginsWith) {
        // Folding works character by character, and no character folds to nothing, so only as
        // many characters as the needle has units (and one more, to see where the match stops)
        // need folding; the extra one covers a leading lone mark that [d] drops.
        qsizetype end = 0;
        for (qsizetype k = 0; k < needle.folded.size() + 2 && end < subject.size(); ++k)
            end = characterEnd(subject, end);
        subject = subject.first(end);
    }
    return foldedMatches(op, folded(subject, options), needle.folded);
}

bool textEqual(QStringView subject, const TextForm& other, FoldOptions options)
{
    if (other.ascii && isAsciiText(subject))
        return subject.compare(
                   other.folded, options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive)
            == 0;
    return folded(subject, options) == other.folded;
}

// ---------------------------------------------------------------------------------------------
// LIKE

std::vector<LikeToken> likeTokens(QStringView pattern)
{
    std::vector<LikeToken> tokens;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'*') {
            if (tokens.empty() || tokens.back().kind != LikeToken::Kind::AnyRun)
                tokens.push_back({ LikeToken::Kind::AnyRun, {} });
            ++i;
        } else if (c == u'?') {
            tokens.push_back({ LikeToken::Kind::OneCharacter, {} });
            ++i;
        } else {
            if (c == u'\\' && i + 1 < pattern.size())
                ++i;
            const qsizetype end = characterEnd(pattern, i);
            tokens.push_back({ LikeToken::Kind::Literal, pattern.mid(i, end - i).toString() });
            i = end;
        }
    }
    return tokens;
}

// Wildcard matching, character by character (a letter with its marks is one character). On a
// mismatch the last `*` takes one more character, which is enough for patterns of * and ?.
bool likeMatches(const std::vector<LikeToken>& tokens, QStringView s)
{
    size_t p = 0;
    qsizetype i = 0;
    size_t starToken = tokens.size();
    qsizetype starSubject = 0;
    while (i < s.size()) {
        if (p < tokens.size()) {
            const LikeToken& t = tokens[p];
            if (t.kind == LikeToken::Kind::AnyRun) {
                starToken = p++;
                starSubject = i;
                continue;
            }
            const qsizetype end = characterEnd(s, i);
            if (t.kind == LikeToken::Kind::OneCharacter
                || (end - i == t.literal.size() && s.mid(i, end - i) == t.literal)) {
                i = end;
                ++p;
                continue;
            }
        }
        if (starToken == tokens.size())
            return false;
        p = starToken + 1;
        starSubject = characterEnd(s, starSubject);
        i = starSubject;
    }
    while (p < tokens.size() && tokens[p].kind == LikeToken::Kind::AnyRun)
        ++p;
    return p == tokens.size();
}

// ---------------------------------------------------------------------------------------------
// MATCHES

// Regular expressions see composed text (so that a class like [é] holds one character); without
// diacritics both pattern and text lose their marks first.
QString regexForm(QStringView text, FoldOptions options)
{
    if (options.diacriticInsensitive)
        return composed(folded(text, { false, true }));
    return composed(text);
}

QRegularExpression makeRegex(QStringView pattern, FoldOptions options)
{
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (options.caseInsensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    QRegularExpression regex(
        QRegularExpression::anchoredPattern(regexForm(pattern, options)), flags);
    regex.optimize();
    return regex;
}

// ---------------------------------------------------------------------------------------------
// Comparison

struct Side {
    const QVariant& value;
    const Prepared* prepared = nullptr;
};

std::optional<TextForm> textFormOf(const Side& side, FoldOptions options)
{
    if (side.prepared)
        return side.prepared->text;
    if (auto text = textOf(side.value))
        return textForm(*text, options);
    return std::nullopt;
}

bool stringOperator(Operator op, const Side& subject, const Side& needle, FoldOptions options)
{
    const std::optional<TextForm> wanted = textFormOf(needle, options);
    if (!wanted)
        return false;
    if (subject.prepared) {
        if (!subject.prepared->text || wanted->folded.isEmpty())
            return false;
        return foldedMatches(op, subject.prepared->text->folded, wanted->folded);
    }
    if (isString(subject.value))
        return textMatches(
            op, *static_cast<const QString*>(subject.value.constData()), *wanted, options);
    if (const auto text = textOf(subject.value))
        return textMatches(op, *text, *wanted, options);
    return false;
}

bool equal(const Side& a, const Side& b, FoldOptions options);

bool listsEqual(const QVariantList& a, const Prepared* pa, const QVariantList& b,
    const Prepared* pb, FoldOptions options)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const Side x { a[i], pa ? &pa->items[size_t(i)] : nullptr };
        const Side y { b[i], pb ? &pb->items[size_t(i)] : nullptr };
        if (!equal(x, y, options))
            return false;
    }
    return true;
}

bool equal(const Side& a, const Side& b, FoldOptions options)
{
    const bool aNil = isNil(a.value);
    const bool bNil = isNil(b.value);
    if (aNil || bNil)
        return aNil && bNil;
    if (isNumber(a.value) && isNumber(b.value))
        return detail::compareNumbers(*detail::numberOf(a.value), *detail::numberOf(b.value)) == 0;
    if (isString(a.value) && isString(b.value)) {
        const Side& plain = b.prepared ? a : b;
        const Side& other = b.prepared ? b : a;
        const TextForm form
            = other.prepared ? *other.prepared->text : textForm(other.value.toString(), options);
        if (plain.prepared)
            return plain.prepared->text->folded == form.folded;
        return textEqual(*static_cast<const QString*>(plain.value.constData()), form, options);
    }
    const Prepared* pa = a.prepared && a.prepared->list ? a.prepared : nullptr;
    const Prepared* pb = b.prepared && b.prepared->list ? b.prepared : nullptr;
    if (const auto la = pa ? pa->list : asList(a.value)) {
        const auto lb = pb ? pb->list : asList(b.value);
        return lb && listsEqual(*la, pa, *lb, pb, options);
    }
    if (a.value.typeId() == QMetaType::QVariantMap && b.value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.value.toMap();
        const QVariantMap mb = b.value.toMap();
        if (ma.size() != mb.size())
            return false;
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            const auto found = mb.constFind(it.key());
            if (found == mb.cend() || !equal({ it.value() }, { *found }, options))
                return false;
        }
        return true;
    }
    return a.value.metaType() == b.value.metaType() && a.value == b.value;
}

std::partial_ordering order(const Side& a, const Side& b, FoldOptions options)
{
    if (isNil(a.value) || isNil(b.value))
        return std::partial_ordering::unordered;
    // Text is ordered in its folded form; everything else as the lists order it.
    if (isString(a.value) && isString(b.value)) {
        const TextForm x = a.prepared ? *a.prepared->text : textForm(a.value.toString(), options);
        const TextForm y = b.prepared ? *b.prepared->text : textForm(b.value.toString(), options);
        return detail::compareText(x.folded, y.folded);
    }
    return detail::valueOrder(a.value, b.value);
}

bool isMember(const Side& element, const Side& collection, FoldOptions options)
{
    const Prepared* p = collection.prepared;
    const auto list = p && p->list ? p->list : asList(collection.value);
    if (!list)
        return false;
    for (qsizetype i = 0; i < list->size(); ++i) {
        const Side item { list->at(i), p && p->list ? &p->items[size_t(i)] : nullptr };
        if (equal(element, item, options))
            return true;
    }
    return false;
}

bool isList(const Side& side)
{
    if (side.prepared)
        return side.prepared->list.has_value();
    return asList(side.value).has_value();
}

bool like(const Side& subject, const Side& pattern, FoldOptions options)
{
    const std::optional<QString> text = textOf(subject.value);
    if (!text)
        return false;
    const QString foldedSubject
        = subject.prepared ? subject.prepared->text->folded : folded(*text, options);
    if (pattern.prepared)
        return pattern.prepared->text && likeMatches(pattern.prepared->like, foldedSubject);
    const std::optional<QString> patternText = textOf(pattern.value);
    return patternText && likeMatches(likeTokens(folded(*patternText, options)), foldedSubject);
}

bool matches(const Side& subject, const Side& pattern, FoldOptions options)
{
    const std::optional<QString> text = textOf(subject.value);
    if (!text)
        return false;
    if (pattern.prepared) {
        if (!pattern.prepared->regex)
            return false;
        return pattern.prepared->regex->match(regexForm(*text, options)).hasMatch();
    }
    const std::optional<QString> patternText = textOf(pattern.value);
    if (!patternText)
        return false;
    const QRegularExpression regex = makeRegex(*patternText, options);
    return regex.isValid() && regex.match(regexForm(*text, options)).hasMatch();
}

bool between(const Side& value, const Side& bounds, FoldOptions options)
{
    const Prepared* p = bounds.prepared;
    const auto list = p && p->list ? p->list : asList(bounds.value);
    if (!list || list->size() != 2)
        return false;
    const Side low { list->at(0), p && p->list ? &p->items[0] : nullptr };
    const Side high { list->at(1), p && p->list ? &p->items[1] : nullptr };
    return order(value, low, options) >= 0 && order(value, high, options) <= 0;
}

bool compare(Operator op, const Side& lhs, const Side& rhs, FoldOptions options)
{
    switch (op) {
    case Operator::Equal:
        return equal(lhs, rhs, options);
    case Operator::NotEqual:
        return !equal(lhs, rhs, options);
    case Operator::Less:
        return order(lhs, rhs, options) < 0;
    case Operator::LessOrEqual:
        return order(lhs, rhs, options) <= 0;
    case Operator::Greater:
        return order(lhs, rhs, options) > 0;
    case Operator::GreaterOrEqual:
        return order(lhs, rhs, options) >= 0;
    case Operator::BeginsWith:
    case Operator::EndsWith:
        return stringOperator(op, lhs, rhs, options);
    case Operator::Contains:
        if (isList(lhs))
            return isMember(rhs, lhs, options);
        return stringOperator(Operator::Contains, lhs, rhs, options);
    case Operator::In:
        if (isList(rhs))
            return isMember(lhs, rhs, options);
        return stringOperator(Operator::Contains, rhs, lhs, options);
    case Operator::Like:
        return like(lhs, rhs, options);
    case Operator::Matches:
        return matches(lhs, rhs, options);
    case Operator::Between:
        return between(lhs, rhs, options);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Evaluation

QVariant evaluateExpression(const Expression& e, const QVariant& object);

// The operand's value; constants and the object itself are not copied.
const QVariant& operandValue(const Expression& e, const QVariant& object, QVariant& scratch)
{
    switch (e.kind) {
    case Expression::Kind::Self:
        return object;
    case Expression::Kind::Constant:
        return e.value;
    case Expression::Kind::KeyPath:
    case Expression::Kind::Aggregate:
        break;
    }
    scratch = evaluateExpression(e, object);
    return scratch;
}

QVariant evaluateExpression(const Expression& e, const QVariant& object)
{
    switch (e.kind) {
    case Expression::Kind::Self:
        return object;
    case Expression::Kind::Constant:
        return e.value;
    case Expression::Kind::KeyPath:
        return valueForKeyPath(object, e.keyPath).value_or(QVariant());
    case Expression::Kind::Aggregate:
        break;
    }
    QVariantList values;
    values.reserve(qsizetype(e.items.size()));
    for (const Expression& item : e.items)
        values.append(evaluateExpression(item, object));
    return values;
}

bool evaluateComparison(const PredicateNode& node, const QVariant& object)
{
    QVariant lhsScratch;
    QVariant rhsScratch;
    const QVariant& lhsValue = operandValue(node.lhs, object, lhsScratch);
    const Side rhs { operandValue(node.rhs, object, rhsScratch),
        node.rhsPrepared ? &*node.rhsPrepared : nullptr };
    if (node.quantifier == Quantifier::Direct)
        return compare(node.op, { lhsValue, node.lhsPrepared ? &*node.lhsPrepared : nullptr }, rhs,
            node.options);

    // A quantifier walks the elements of the left side: nil has none, a single value is one.
    QVariantList elements;
    if (auto list = asList(lhsValue))
        elements = std::move(*list);
    else if (!isNil(lhsValue))
        elements.append(lhsValue);
    for (const QVariant& element : std::as_const(elements)) {
        const bool hit = compare(node.op, { element }, rhs, node.options);
        if (node.quantifier == Quantifier::All && !hit)
            return false;
        if (node.quantifier != Quantifier::All && hit)
            return node.quantifier == Quantifier::Any;
    }
    return node.quantifier != Quantifier::Any;
}

bool evaluateNode(const PredicateNode& node, const QVariant& object)
{
    switch (node.kind) {
    case PredicateNode::Kind::True:
        return true;
    case PredicateNode::Kind::False:
        return false;
    case PredicateNode::Kind::Not:
        return !evaluateNode(node.children.front(), object);
    case PredicateNode::Kind::And:
        for (const PredicateNode& child : node.children)
            if (!evaluateNode(child, object))
                return false;
        return true;
    case PredicateNode::Kind::Or:
        for (const PredicateNode& child : node.children)
            if (evaluateNode(child, object))
                return true;
        return false;
    case PredicateNode::Kind::Comparison:
        return evaluateComparison(node, object);
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Tokens

struct Token {
    enum class Type {
        End,
        Identifier, // a name or a keyword
        EscapedIdentifier, // #name: never a keyword
        String,
        Number,
        Placeholder,
        Modifier, // the letters between [ and ]
        Symbol, // ( ) { } , . and the operators
    };
    Type type = Type::End;
    QString text;
    QVariant number;
    QChar placeholderKind; // '@' or 'K'
    qsizetype position = 0; // for %N$: N; 0 for the next argument
    qsizetype offset = 0;
};

[[noreturn]] void fail(QStringView format, qsizetype offset, const QString& message)
{
    QString where;
    if (offset >= format.size())
        where = u"at the end"_s;
    else
        where = u"at offset %1 (near \"%2\")"_s.arg(offset).arg(format.mid(offset, 12));
    throw std::invalid_argument(
        u"Cannot parse predicate \"%1\": %2 %3"_s.arg(format, message, where).toStdString());
}

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

std::vector<Token> tokenize(QStringView format)
{
    std::vector<Token> tokens;
    const qsizetype n = format.size();
    qsizetype i = 0;
    auto at = [&](qsizetype k) { return k < n ? format[k] : QChar(); };
    while (true) {
        while (i < n && format[i].isSpace())
            ++i;
        Token t;
        t.offset = i;
        if (i == n) {
            tokens.push_back(t);
            return tokens;
        }
        const QChar c = format[i];
        if (isIdentifierStart(c)) {
            const qsizetype start = i;
            while (i < n && isIdentifierPart(format[i]))
                ++i;
            t.type = Token::Type::Identifier;
            t.text = format.mid(start, i - start).toString();
        } else if (c == u'#') {
            ++i;
            const qsizetype start = i;
            if (!isIdentifierStart(at(i)))
                fail(format, t.offset, u"\"#\" must be followed by a name"_s);
            while (i < n && isIdentifierPart(format[i]))
                ++i;
            t.type = Token::Type::EscapedIdentifier;
            t.text = format.mid(start, i - start).toString();
        } else if (c == u'"' || c == u'\'') {
            ++i;
            QString text;
            while (true) {
                if (i >= n)
                    fail(format, t.offset, u"unterminated quoted text"_s);
                const QChar d = format[i++];
                if (d == c)
                    break;
                if (d != u'\\' || i >= n) {
                    text.append(d);
                    continue;
                }
                const QChar e = format[i++];
                switch (e.unicode()) {
                case u'n':
                    text.append(u'\n');
                    break;
                case u't':
                    text.append(u'\t');
                    break;
                case u'r':
                    text.append(u'\r');
                    break;
                case u'"':
                case u'\'':
                case u'\\':
                    text.append(e);
                    break;
                case u'u': {
                    int value = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int h = hexValue(at(i + k));
                        if (h < 0)
                            fail(format, i - 2, u"\\u needs four hexadecimal digits"_s);
                        value = value * 16 + h;
                    }
                    i += 4;
                    text.append(QChar(char16_t(value)));
                    break;
                }
                default:
                    // Kept as written, so that patterns keep their own escapes (\* in LIKE, \d
                    // in MATCHES).
                    text.append(u'\\');
                    text.append(e);
                }
            }
            t.type = Token::Type::String;
            t.text = text;
        } else if (isDigit(c) || (c == u'-' && isDigit(at(i + 1)))) {
            const qsizetype start = i;
            if (c == u'-')
                ++i;
            auto digits = [&] {
                while (i < n && format[i] >= u'0' && format[i] <= u'9')
                    ++i;
            };
            digits();
            bool decimal = false;
            if (at(i) == u'.' && isDigit(at(i + 1))) {
                decimal = true;
                ++i;
                digits();
            }
            if ((at(i) == u'e' || at(i) == u'E')
                && (isDigit(at(i + 1))
                    || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isDigit(at(i + 2))))) {
                decimal = true;
                i += 2;
                digits();
            }
            if (i < n && isIdentifierPart(format[i]))
                fail(format, start, u"malformed number"_s);
            const QStringView text = format.mid(start, i - start);
            bool ok = false;
            if (!decimal) {
                if (const qlonglong v = text.toLongLong(&ok); ok)
                    t.number = v;
                else if (const qulonglong u = text.toULongLong(&ok); ok)
                    t.number = u;
            }
            if (!ok)
                t.number = text.toDouble(&ok);
            if (!ok)
                fail(format, start, u"malformed number"_s);
            t.type = Token::Type::Number;
            t.text = text.toString();
        } else if (c == u'%') {
            ++i;
            if (isDigit(at(i))) {
                const qsizetype start = i;
                while (isDigit(at(i)))
                    ++i;
                t.position = format.mid(start, i - start).toLongLong();
                if (at(i) != u'$' || t.position < 1)
                    fail(format, t.offset, u"a numbered placeholder is written %1$@ or %1$K"_s);
                ++i;
            }
            if (at(i) != u'@' && at(i) != u'K')
                fail(format, t.offset, u"unknown placeholder (use %@ or %K)"_s);
            t.type = Token::Type::Placeholder;
            t.placeholderKind = format[i++];
        } else if (c == u'[') {
            ++i;
            const qsizetype start = i;
            while (i < n && format[i].isLetter())
                ++i;
            if (at(i) != u']' || i == start)
                fail(format, t.offset, u"a modifier is written [c], [d] or [cd]"_s);
            t.type = Token::Type::Modifier;
            t.text = format.mid(start, i - start).toString();
            ++i;
        } else if (c == u'$') {
            fail(format, t.offset, u"variables are not supported"_s);
        } else {
            static const char16_t* const symbols[] = {
                u"==",
                u"=<",
                u"=>",
                u"!=",
                u"<>",
                u"<=",
                u">=",
                u"&&",
                u"||",
                u"=",
                u"!",
                u"<",
                u">",
                u"(",
                u")",
                u"{",
                u"}",
                u",",
                u".",
            };
            for (const char16_t* s : symbols) {
                const QStringView symbol(s);
                if (format.mid(i).startsWith(symbol)) {
                    t.type = Token::Type::Symbol;
                    t.text = symbol.toString();
                    break;
                }
            }
            if (t.type != Token::Type::Symbol)
                fail(format, t.offset, u"unexpected character"_s);
            i += t.text.size();
        }
        tokens.push_back(std::move(t));
    }
}

// ---------------------------------------------------------------------------------------------
// Parser

const char16_t* const reservedWords[] = {
    u"AND",
    u"OR",
    u"NOT",
    u"TRUEPREDICATE",
    u"FALSEPREDICATE",
    u"BEGINSWITH",
    u"ENDSWITH",
    u"CONTAINS",
    u"LIKE",
    u"MATCHES",
    u"IN",
    u"BETWEEN",
    u"SELF",
    u"TRUE",
    u"YES",
    u"FALSE",
    u"NO",
    u"NIL",
    u"NULL",
    u"ANY",
    u"SOME",
    u"ALL",
    u"NONE",
};

bool isReservedWord(QStringView word)
{
    for (const char16_t* w : reservedWords)
        if (word.compare(QStringView(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

Prepared prepare(const QVariant& value, Operator op, FoldOptions options, bool rightHandSide)
{
    Prepared p;
    if (auto text = textOf(value))
        p.text = textForm(*text, options);
    if (auto list = asList(value)) {
        for (const QVariant& element : std::as_const(*list))
            p.items.push_back(prepare(element, Operator::Equal, options, false));
        p.list = std::move(list);
    }
    if (rightHandSide && p.text && op == Operator::Like)
        p.like = likeTokens(p.text->folded);
    if (rightHandSide && op == Operator::Matches) {
        if (auto text = textOf(value))
            p.regex = makeRegex(*text, options);
    }
    return p;
}

class Parser {
public:
    Parser(QStringView format, const QVariantList& arguments)
        : m_format(format)
        , m_arguments(arguments)
        , m_tokens(tokenize(format))
    {
    }

    PredicateNode parse()
    {
        PredicateNode root = parseOr();
        if (peek().type != Token::Type::End)
            fail(peek(), u"unexpected text after the predicate"_s);
        return root;
    }

private:
    const Token& peek() const { return m_tokens[m_next]; }
    const Token& take() { return m_tokens[m_next < m_tokens.size() - 1 ? m_next++ : m_next]; }

    [[noreturn]] void fail(const Token& at, const QString& message) const
    {
        detail::fail(m_format, at.offset, message);
    }

    static bool isKeyword(const Token& t, QStringView word)
    {
        return t.type == Token::Type::Identifier && t.text.compare(word, Qt::CaseInsensitive) == 0;
    }
    static bool isSymbol(const Token& t, QStringView symbol)
    {
        return t.type == Token::Type::Symbol && t.text == symbol;
    }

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
    static constexpr int maximumDepth = 256;

    struct Nesting {
        Nesting(Parser& parser, const Token& at)
            : m_parser(parser)
        {
            if (++m_parser.m_depth > maximumDepth)
                m_parser.fail(at, u"nesting is too deep"_s);
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& m_parser;
    };

    PredicateNode parseNot()
    {
        const Nesting nesting(*this, peek());
        if (isKeyword(peek(), u"NOT") || isSymbol(peek(), u"!")) {
            take();
            PredicateNode node;
            node.kind = PredicateNode::Kind::Not;
            node.children.push_back(parseNot());
            return node;
        }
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

    std::optional<Operator> comparisonOperator(const Token& t) const
    {
        static const std::pair<const char16_t*, Operator> symbols[] = {
            { u"==", Operator::Equal },
            { u"=", Operator::Equal },
            { u"!=", Operator::NotEqual },
            { u"<>", Operator::NotEqual },
            { u"<", Operator::Less },
            { u"<=", Operator::LessOrEqual },
            { u"=<", Operator::LessOrEqual },
            { u">", Operator::Greater },
            { u">=", Operator::GreaterOrEqual },
            { u"=>", Operator::GreaterOrEqual },
        };
        static const std::pair<const char16_t*, Operator> words[] = {
            { u"BEGINSWITH", Operator::BeginsWith },
            { u"ENDSWITH", Operator::EndsWith },
            { u"CONTAINS", Operator::Contains },
            { u"LIKE", Operator::Like },
            { u"MATCHES", Operator::Matches },
            { u"IN", Operator::In },
            { u"BETWEEN", Operator::Between },
        };
        for (const auto& [text, op] : symbols)
            if (isSymbol(t, text))
                return op;
        for (const auto& [text, op] : words)
            if (isKeyword(t, text))
                return op;
        return std::nullopt;
    }

    PredicateNode parseComparison()
    {
        PredicateNode node;
        node.kind = PredicateNode::Kind::Comparison;
        if (isKeyword(peek(), u"ANY") || isKeyword(peek(), u"SOME"))
            node.quantifier = Quantifier::Any;
        else if (isKeyword(peek(), u"ALL"))
            node.quantifier = Quantifier::All;
        else if (isKeyword(peek(), u"NONE"))
            node.quantifier = Quantifier::None;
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
        const Token& rhsToken = peek();
        node.rhs = parseOperand();

        if (node.op == Operator::Between) {
            const qsizetype count = node.rhs.kind == Expression::Kind::Aggregate
                ? qsizetype(node.rhs.items.size())
                : node.rhs.kind == Expression::Kind::Constant && asList(node.rhs.value)
                ? asList(node.rhs.value)->size()
                : 2;
            if (count != 2)
                fail(rhsToken, u"BETWEEN takes two bounds, as in {1, 5}"_s);
        }
        if (node.lhs.kind == Expression::Kind::Constant)
            node.lhsPrepared = prepare(node.lhs.value, node.op, node.options, false);
        if (node.rhs.kind == Expression::Kind::Constant) {
            node.rhsPrepared = prepare(node.rhs.value, node.op, node.options, true);
            if (node.rhsPrepared->regex && !node.rhsPrepared->regex->isValid())
                fail(rhsToken,
                    u"invalid regular expression (%1)"_s.arg(
                        node.rhsPrepared->regex->errorString()));
        }
        return node;
    }

    const QVariant& argument(const Token& placeholder)
    {
        const qsizetype index
            = placeholder.position > 0 ? placeholder.position - 1 : m_nextArgument++;
        if (index >= m_arguments.size())
            fail(placeholder,
                u"placeholder %1 has no argument (%2 given)"_s.arg(index + 1).arg(
                    m_arguments.size()));
        return m_arguments[index];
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
            if (placeholder.placeholderKind == u'@')
                return constant(value);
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
        const Nesting nesting(*this, peek());
        take(); // {
        Expression e;
        e.kind = Expression::Kind::Aggregate;
        if (!isSymbol(peek(), u"}")) {
            while (true) {
                e.items.push_back(parseOperand());
                if (isSymbol(peek(), u"}"))
                    break;
                if (!isSymbol(peek(), u","))
                    fail(peek(), u"expected \",\" or \"}\""_s);
                take();
            }
        }
        take(); // }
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

    QStringView m_format;
    const QVariantList& m_arguments;
    std::vector<Token> m_tokens;
    size_t m_next = 0;
    qsizetype m_nextArgument = 0;
    int m_depth = 0;
};

// ---------------------------------------------------------------------------------------------
// Canonical text

QString quoted(const QString& text)
{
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
    QStringList parts = path.split(u'.');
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

QString operatorText(Operator op)
{
    switch (op) {
    case Operator::Equal:
        return u"=="_s;
    case Operator::NotEqual:
        return u"!="_s;
    case Operator::Less:
        return u"<"_s;
    case Operator::LessOrEqual:
        return u"<="_s;
    case Operator::Greater:
        return u">"_s;
    case Operator::GreaterOrEqual:
        return u">="_s;
    case Operator::BeginsWith:
        return u"BEGINSWITH"_s;
    case Operator::EndsWith:
        return u"ENDSWITH"_s;
    case Operator::Contains:
        return u"CONTAINS"_s;
    case Operator::Like:
        return u"LIKE"_s;
    case Operator::Matches:
        return u"MATCHES"_s;
    case Operator::In:
        return u"IN"_s;
    case Operator::Between:
        return u"BETWEEN"_s;
    }
    return {};
}

QString formatNode(const PredicateNode& node)
{
    auto child = [](const PredicateNode& c, bool parenthesize) {
        return parenthesize ? u'(' + formatNode(c) + u')' : formatNode(c);
    };
    switch (node.kind) {
    case PredicateNode::Kind::True:
        return u"TRUEPREDICATE"_s;
    case PredicateNode::Kind::False:
        return u"FALSEPREDICATE"_s;
    case PredicateNode::Kind::Not: {
        const PredicateNode& c = node.children.front();
        return u"NOT "_s
            + child(c, c.kind == PredicateNode::Kind::And || c.kind == PredicateNode::Kind::Or);
    }
    case PredicateNode::Kind::And:
    case PredicateNode::Kind::Or: {
        const bool isAnd = node.kind == PredicateNode::Kind::And;
        QStringList parts;
        for (const PredicateNode& c : node.children)
            parts.append(child(c, isAnd && c.kind == PredicateNode::Kind::Or));
        return parts.join(isAnd ? u" AND " : u" OR ");
    }
    case PredicateNode::Kind::Comparison:
        break;
    }
    QString text;
    switch (node.quantifier) {
    case Quantifier::Direct:
        break;
    case Quantifier::Any:
        text = u"ANY "_s;
        break;
    case Quantifier::All:
        text = u"ALL "_s;
        break;
    case Quantifier::None:
        text = u"NONE "_s;
        break;
    }
    text += formatExpression(node.lhs) + u' ' + operatorText(node.op);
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

} // namespace

} // namespace detail

Predicate::Predicate(std::shared_ptr<const detail::PredicateNode> root)
    : m_root(std::move(root))
{
}

Predicate Predicate::fromFormat(QStringView format, const QVariantList& arguments)
{
    detail::Parser parser(format, arguments);
    return Predicate(std::make_shared<const detail::PredicateNode>(parser.parse()));
}

bool Predicate::evaluate(const QVariant& object) const
{
    return detail::evaluateNode(*m_root, object);
}

QString Predicate::predicateFormat() const
{
    return detail::formatNode(*m_root);
}

} // namespace vexmor
