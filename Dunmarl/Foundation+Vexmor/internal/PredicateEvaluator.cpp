/*
 * Decides whether an object satisfies a predicate tree. evaluate walks the nodes; at a comparison,
 * evaluateComparison fetches both operand values, walks the elements if there is a quantifier, and
 * passes two Sides to compare, which picks the routine for the operator. A Side pairs a value with
 * an optional Prepared, built beforehand by prepare, whose folded text, tokens, regex and list
 * items spare repeated work for each object. A Prepared therefore has to come from the same value,
 * operator, options and side of the comparison as the node that uses it.
 */
#include "PredicateEvaluator.h"

#include "Dunmarl/Foundation+Vexmor/Object.h"
#include "Dunmarl/Foundation+Vexmor/internal/Numbers.h"
#include "Dunmarl/Foundation+Vexmor/internal/Values.h"

#include <QLocale>
#include <QSequentialIterable>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>
#include <compare>
#include <utility>

namespace vexmor::detail {

// ---------------------------------------------------------------------------------------------
// Values

bool isNil(const QVariant& v)
{
    // A QVariant can lack a value by having no type, by having a type but nothing set, or by
    // holding nullptr; all of these count as nil.
    return !v.isValid() || v.isNull() || v.typeId() == QMetaType::Nullptr;
}

bool isString(const QVariant& v)
{
    return v.typeId() == QMetaType::QString;
}

// A truth value or a number of any kind: both compare by value.
bool isNumber(const QVariant& v)
{
    return numberKind(v.typeId()) != NumberKind::None;
}

QString numberText(const QVariant& v)
{
    // The result is dereferenced unchecked, so v must be a number; textOf makes sure with
    // isNumber.
    const Number n = *numberOf(v);
    switch (n.kind) {
    case Number::Kind::Signed:
        return QString::number(n.s);
    case Number::Kind::Unsigned:
        return QString::number(n.u);
    case Number::Kind::Floating:
        break;
    }
    // The shortest form is the fewest digits that read back as the same double: 0.1 gives "0.1"
    // and 2.0 gives "2".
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
    // isNumber accepts truth values too, so without this case the default branch would give them a
    // text.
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
    // The exact type test is what makes the cast of constData valid.
    if (type == QMetaType::fromType<QVariantList>())
        return *static_cast<const QVariantList*>(v.constData());
    if (type == QMetaType::fromType<QStringList>()) {
        QVariantList out;
        for (const QString& s : *static_cast<const QStringList*>(v.constData()))
            out.append(s);
        return out;
    }
    // Text and bytes are excluded by type, so that they count as single values whatever sequence
    // conversion Qt offers for them.
    if (!v.isValid() || type == QMetaType::fromType<QString>()
        || type == QMetaType::fromType<QByteArray>() || !v.canConvert<QSequentialIterable>())
        return std::nullopt;
    QVariantList out;
    for (const QVariant& element : v.value<QSequentialIterable>())
        out.append(element);
    return out;
}

namespace {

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
    // The flag describes the folded text, not the input, so text that becomes ASCII by folding
    // also qualifies for the direct comparisons.
    form.ascii = isAsciiText(form.folded);
    return form;
}

char32_t codePointAt(QStringView s, qsizetype i)
{
    // A surrogate without its partner, also one at the very end, is returned as its own unit. The
    // index must lie inside the text.
    if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(s[i], s[i + 1]);
    return s[i].unicode();
}

// False at or past the end, so callers may ask about the position right after a match.
bool isMarkAt(QStringView s, qsizetype i)
{
    // No combining mark lies below U+0300.
    return i < s.size() && s[i].unicode() >= 0x300 && isCombiningMark(codePointAt(s, i));
}

// The end of the character that starts at i: one code point and the combining marks after it.
qsizetype characterEnd(QStringView s, qsizetype i)
{
    // A code point above U+FFFF takes two units. For "e", U+0301, "x" the character starting at 0
    // ends at 2.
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
        // With the needle "e", a subject of "e" and U+0301 is refused, because the mark belongs to
        // the matched letter.
        return subject.startsWith(needle) && !isMarkAt(subject, needle.size());
    case Operator::EndsWith:
        // A match at the end of the text has nothing after it, so no mark test is needed.
        return subject.endsWith(needle);
    case Operator::Contains:
        // The search resumes one unit after a rejected hit: in "e", U+0301, "e" the needle "e" is
        // refused at 0 and accepted at 2.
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
    // Qt finds an empty needle in any text; here it matches nothing.
    if (needle.folded.isEmpty())
        return false;
    // No mark test is needed on this path, since combining marks are not ASCII.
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
        // A needle of 2 units keeps at most 4 characters of the subject, however long it is.
        for (qsizetype k = 0; k < needle.folded.size() + 2 && end < subject.size(); ++k)
            end = characterEnd(subject, end);
        subject = subject.first(end);
    }
    return foldedMatches(op, folded(subject, options), needle.folded);
}

bool textEqual(QStringView subject, const TextForm& other, FoldOptions options)
{
    // The other text is already folded but the subject is not, so compare has to apply the case
    // option itself.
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
            // Adjacent stars mean the same as one: "a**b" gives a literal, one AnyRun and a
            // literal.
            if (tokens.empty() || tokens.back().kind != LikeToken::Kind::AnyRun)
                tokens.push_back({ LikeToken::Kind::AnyRun, {} });
            ++i;
        } else if (c == u'?') {
            tokens.push_back({ LikeToken::Kind::OneCharacter, {} });
            ++i;
        } else {
            // A backslash makes the next character literal, so "\*" stands for a star. At the very
            // end of the pattern it stands for itself.
            if (c == u'\\' && i + 1 < pattern.size())
                ++i;
            // A literal takes its marks along, because likeMatches compares whole characters of
            // the subject with it.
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
    // The value tokens.size() means that no star has been met yet. For "*ab" on "aab", the star is
    // noted at 0, "a" matches, "b" fails on the second "a"; the star then takes the first "a",
    // matching restarts at 1, and "ab" fits to the end.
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
        // Reached on a mismatch and also when the tokens are used up with text left over. Without
        // an earlier star, neither can be mended.
        if (starToken == tokens.size())
            return false;
        p = starToken + 1;
        starSubject = characterEnd(s, starSubject);
        i = starSubject;
    }
    // Of the tokens left over, only stars can match nothing: "a*" accepts "a", while "a?" does
    // not.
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
    // Marks are dropped in pattern and subject alike, because makeRegex and matches both pass
    // their text through here.
    if (options.diacriticInsensitive)
        return composed(folded(text, { false, true }));
    return composed(text);
}

QRegularExpression makeRegex(QStringView pattern, FoldOptions options)
{
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    // Case is left to the regex engine, since changing the case of the pattern itself could turn
    // \w into \W or the reverse.
    if (options.caseInsensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    // Anchoring demands that the whole text match: the pattern "b" does not match "abc".
    QRegularExpression regex(
        QRegularExpression::anchoredPattern(regexForm(pattern, options)), flags);
    // Compiles the pattern now instead of leaving that to later matches, which suits a prepared
    // regex used on many objects.
    regex.optimize();
    return regex;
}

// ---------------------------------------------------------------------------------------------
// Comparison

struct Side {
    // Only a reference is held, so the value must outlive the Side.
    const QVariant& value;
    // Null means that text, list or pattern is worked out from the value during the comparison.
    const Prepared* prepared = nullptr;
};

std::optional<TextForm> textFormOf(const Side& side, FoldOptions options)
{
    // An absent text here is final: prepare asked textOf as well, so asking again would give
    // nothing new.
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
        // The prepared subject is folded already and skips textMatches, so the test for an empty
        // needle is repeated here.
        if (!subject.prepared->text || wanted->folded.isEmpty())
            return false;
        return foldedMatches(op, subject.prepared->text->folded, wanted->folded);
    }
    // A QString is read in place; other values first need a text built for them.
    if (isString(subject.value))
        return textMatches(
            op, *static_cast<const QString*>(subject.value.constData()), *wanted, options);
    if (const auto text = textOf(subject.value))
        return textMatches(op, *text, *wanted, options);
    return false;
}

// Declared ahead because lists compare their elements with equal, which in turn compares nested
// lists.
bool equal(const Side& a, const Side& b, FoldOptions options);

// A non-null pa or pb must hold one item per list element in the same order, as prepare builds
// them.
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
    // Nil equals nil and nothing else, so below this point both values are present.
    if (aNil || bNil)
        return aNil && bNil;
    // Handled before the type comparison at the end, so that an int and a double can be equal.
    if (isNumber(a.value) && isNumber(b.value))
        return detail::compareNumbers(*detail::numberOf(a.value), *detail::numberOf(b.value)) == 0;
    if (isString(a.value) && isString(b.value)) {
        // A prepared side, if there is one, becomes `other`, with b preferred; this leaves at most
        // one text to fold in advance. If neither is prepared, a is folded and b is compared with
        // it.
        const Side& plain = b.prepared ? a : b;
        const Side& other = b.prepared ? b : a;
        // The dereference relies on textOf giving a text for each QString, so a Prepared made from
        // one has its text set.
        const TextForm form
            = other.prepared ? *other.prepared->text : textForm(other.value.toString(), options);
        if (plain.prepared)
            return plain.prepared->text->folded == form.folded;
        return textEqual(*static_cast<const QString*>(plain.value.constData()), form, options);
    }
    // Kept only if it holds a list, so that listsEqual can index its items.
    const Prepared* pa = a.prepared && a.prepared->list ? a.prepared : nullptr;
    const Prepared* pb = b.prepared && b.prepared->list ? b.prepared : nullptr;
    if (const auto la = pa ? pa->list : asList(a.value)) {
        const auto lb = pb ? pb->list : asList(b.value);
        // A list equals only another list: the single value 3 does not equal a list holding 3.
        return lb && listsEqual(*la, pa, *lb, pb, options);
    }
    if (a.value.typeId() == QMetaType::QVariantMap && b.value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap ma = a.value.toMap();
        const QVariantMap mb = b.value.toMap();
        if (ma.size() != mb.size())
            return false;
        // The sizes agree, so finding each key of one map in the other proves that the key sets
        // are the same.
        for (auto it = ma.cbegin(); it != ma.cend(); ++it) {
            const auto found = mb.constFind(it.key());
            if (found == mb.cend() || !equal({ it.value() }, { *found }, options))
                return false;
        }
        return true;
    }
    // The types are compared first because QVariant's own == may convert between different types.
    return a.value.metaType() == b.value.metaType() && a.value == b.value;
}

std::partial_ordering order(const Side& a, const Side& b, FoldOptions options)
{
    // An unordered result makes <, <=, > and >= all false, so nil satisfies no ordering and no
    // BETWEEN.
    if (isNil(a.value) || isNil(b.value))
        return std::partial_ordering::unordered;
    // Text is ordered in its folded form; everything else as the lists order it.
    if (isString(a.value) && isString(b.value)) {
        const TextForm x = a.prepared ? *a.prepared->text : textForm(a.value.toString(), options);
        const TextForm y = b.prepared ? *b.prepared->text : textForm(b.value.toString(), options);
        return detail::compareText(x.folded, y.folded);
    }
    // valueOrder gets the bare values, without the fold options or any prepared data.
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
        // Membership follows equal, so the fold options apply to text and nil is a member of a
        // list that holds nil.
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
    // This test also guards the dereference below: a Prepared has a text exactly when textOf gives
    // one for its value.
    const std::optional<QString> text = textOf(subject.value);
    if (!text)
        return false;
    const QString foldedSubject
        = subject.prepared ? subject.prepared->text->folded : folded(*text, options);
    // The tokens exist only if the pattern was prepared as the right side of LIKE.
    if (pattern.prepared)
        return pattern.prepared->text && likeMatches(pattern.prepared->like, foldedSubject);
    const std::optional<QString> patternText = textOf(pattern.value);
    // The pattern is folded before it is split, as in prepare, so both ways give the same tokens.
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
        // The subject's original text is used, not its folded form, because the regex deals with
        // case by its own flag.
        return pattern.prepared->regex->match(regexForm(*text, options)).hasMatch();
    }
    const std::optional<QString> patternText = textOf(pattern.value);
    if (!patternText)
        return false;
    const QRegularExpression regex = makeRegex(*patternText, options);
    // An invalid pattern counts as no match.
    return regex.isValid() && regex.match(regexForm(*text, options)).hasMatch();
}

bool between(const Side& value, const Side& bounds, FoldOptions options)
{
    const Prepared* p = bounds.prepared;
    const auto list = p && p->list ? p->list : asList(bounds.value);
    // Anything but a list of exactly two bounds gives false. Both bounds are included: 5 lies
    // between 5 and 9, while the reversed bounds 9 and 5 admit no number.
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
        // As a plain negation this holds for nil against a value and for values of unrelated
        // types.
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
        // A list on the left asks for membership; any other value is searched as text.
        if (isList(lhs))
            return isMember(rhs, lhs, options);
        return stringOperator(Operator::Contains, lhs, rhs, options);
    case Operator::In:
        if (isList(rhs))
            return isMember(lhs, rhs, options);
        // The sides change places, since the right value is the text searched: "b" IN "abc" asks
        // whether "abc" contains "b".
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
    // The computed value is stored in the caller's variable, so the returned reference stays valid
    // after this function ends.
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
        // A path that yields nothing becomes an invalid QVariant, which the comparisons treat as
        // nil.
        return valueForKeyPath(object, e.keyPath).value_or(QVariant());
    case Expression::Kind::Aggregate:
        break;
    }
    // Each item is evaluated against the same object, and a nested aggregate becomes a nested
    // list.
    QVariantList values;
    values.reserve(qsizetype(e.items.size()));
    for (const Expression& item : e.items)
        values.append(evaluateExpression(item, object));
    return values;
}

bool evaluateComparison(const PredicateNode& node, const QVariant& object)
{
    // Each side has its own scratch, so the right operand cannot overwrite the left one. Both must
    // live until the comparison is done.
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
        // The elements go without prepared data, because lhsPrepared describes the whole left
        // value and not one element.
        const bool hit = compare(node.op, { element }, rhs, node.options);
        // The first deciding element ends the walk. For the elements 1 and 5 with "> 3", All fails
        // at 1 and Any succeeds at 5; the remaining quantifier accepts no hit and fails at 5.
        if (node.quantifier == Quantifier::All && !hit)
            return false;
        if (node.quantifier != Quantifier::All && hit)
            return node.quantifier == Quantifier::Any;
    }
    // No element decided the result. With no elements, Any is therefore false and the others are
    // true.
    return node.quantifier != Quantifier::Any;
}

} // namespace

bool evaluate(const PredicateNode& node, const QVariant& object)
{
    switch (node.kind) {
    case PredicateNode::Kind::True:
        return true;
    case PredicateNode::Kind::False:
        return false;
    case PredicateNode::Kind::Not:
        // A Not node must have a child, since front() on an empty vector is undefined; further
        // children would be ignored.
        return !evaluate(node.children.front(), object);
    case PredicateNode::Kind::And:
        // Stops at the first child that fails; without children the result is true.
        for (const PredicateNode& child : node.children)
            if (!evaluate(child, object))
                return false;
        return true;
    case PredicateNode::Kind::Or:
        // Stops at the first child that holds; without children the result is false.
        for (const PredicateNode& child : node.children)
            if (evaluate(child, object))
                return true;
        return false;
    case PredicateNode::Kind::Comparison:
        return evaluateComparison(node, object);
    }
    return false;
}

Prepared prepare(const QVariant& value, Operator op, FoldOptions options, bool rightHandSide)
{
    Prepared p;
    if (auto text = textOf(value))
        p.text = textForm(*text, options);
    if (auto list = asList(value)) {
        // List elements are tested for equality or order and do not serve as patterns, so they are
        // prepared without tokens or regex. Nested lists recurse.
        for (const QVariant& element : std::as_const(*list))
            p.items.push_back(prepare(element, Operator::Equal, options, false));
        // Moved only after the loop has read it. From here on items[i] belongs to element i of the
        // list.
        p.list = std::move(list);
    }
    if (rightHandSide && p.text && op == Operator::Like)
        p.like = likeTokens(p.text->folded);
    // The regex is made from the original text, as makeRegex brings it into its own form. A value
    // without text leaves it unset, and matches then returns false.
    if (rightHandSide && op == Operator::Matches) {
        if (auto text = textOf(value))
            p.regex = makeRegex(*text, options);
    }
    return p;
}

} // namespace vexmor::detail
