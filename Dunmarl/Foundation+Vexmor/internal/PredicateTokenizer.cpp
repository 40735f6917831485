/*
 * Splits a predicate format into tokens in one pass from left to right. The first character after
 * white space chooses the kind of token, and that branch moves the shared index past what it
 * consumed, so each round either advances, throws through failToParse or ends with the End token.
 * Keywords come out as plain identifiers, and which tokens may follow each other is not checked
 * here. Symbols come from the same spelling tables that the canonical text uses.
 */
#include "PredicateTokenizer.h"

#include "Dunmarl/Foundation+Vexmor/internal/PredicateSyntax.h"

using namespace Qt::StringLiterals;

namespace vexmor::detail {

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c.isMark();
}

// ASCII digits only, unlike isLetterOrNumber, which also accepts the digits of other scripts.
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

} // namespace

std::vector<Token> tokenize(QStringView format)
{
    std::vector<Token> tokens;
    const qsizetype n = format.size();
    qsizetype i = 0;
    // Reads ahead without a bounds check at each use: past the end it gives a null character,
    // which equals none of the characters tested for.
    auto at = [&](qsizetype k) { return k < n ? format[k] : QChar(); };
    while (true) {
        while (i < n && format[i].isSpace())
            ++i;
        Token t;
        t.offset = i;
        // The End token carries the length of the format as its offset, so an error about a
        // missing part can point at the end.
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
                failToParse(format, t.offset, u"\"#\" must be followed by a name"_s);
            while (i < n && isIdentifierPart(format[i]))
                ++i;
            t.type = Token::Type::EscapedIdentifier;
            t.text = format.mid(start, i - start).toString();
        } else if (c == u'"' || c == u'\'') {
            ++i;
            QString text;
            while (true) {
                if (i >= n)
                    failToParse(format, t.offset, u"unterminated quoted text"_s);
                const QChar d = format[i++];
                // Only the quote that opened the text closes it; the other kind is ordinary text,
                // as in "it's".
                if (d == c)
                    break;
                // A backslash that is the last character of the format has nothing to escape; it
                // is appended, and the next round reports the text as unterminated.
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
                        // i is already past the backslash and the u, so i - 2 points the error at
                        // the backslash.
                        if (h < 0)
                            failToParse(format, i - 2, u"\\u needs four hexadecimal digits"_s);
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
            // A minus sign belongs to the number only when a digit follows it directly; otherwise
            // it goes on to the symbol lookup.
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
            // The point is taken only with a digit after it, so "1.5" is one number while "1."
            // gives the number 1 and leaves the point for the next token.
            if (at(i) == u'.' && isDigit(at(i + 1))) {
                decimal = true;
                ++i;
                digits();
            }
            // An exponent counts only when complete: "2e3" and "2e-3" pass, but in "2e" the e is
            // left over and the check below rejects it.
            if ((at(i) == u'e' || at(i) == u'E')
                && (isDigit(at(i + 1))
                    || ((at(i + 1) == u'+' || at(i + 1) == u'-') && isDigit(at(i + 2))))) {
                decimal = true;
                i += 2;
                digits();
            }
            // Stops "12abc" from splitting into a number and a name.
            if (i < n && isIdentifierPart(format[i]))
                failToParse(format, start, u"malformed number"_s);
            const QStringView text = format.mid(start, i - start);
            bool ok = false;
            // The first type that fits wins: 9223372036854775807 is a qlonglong,
            // 9223372036854775808 a qulonglong, and whole numbers outside both ranges fall through
            // to double. Text with a fraction or an exponent goes straight to double, so 1e2 is
            // the double 100.
            if (!decimal) {
                if (const qlonglong v = text.toLongLong(&ok); ok)
                    t.number = v;
                else if (const qulonglong u = text.toULongLong(&ok); ok)
                    t.number = u;
            }
            if (!ok)
                t.number = text.toDouble(&ok);
            if (!ok)
                failToParse(format, start, u"malformed number"_s);
            t.type = Token::Type::Number;
            t.text = text.toString();
        } else if (c == u'%') {
            ++i;
            if (isDigit(at(i))) {
                const qsizetype start = i;
                while (isDigit(at(i)))
                    ++i;
                // toLongLong gives 0 when the digits overflow, so the test for a position below 1
                // rejects those along with %0$@.
                t.position = format.mid(start, i - start).toLongLong();
                if (at(i) != u'$' || t.position < 1)
                    failToParse(
                        format, t.offset, u"a numbered placeholder is written %1$@ or %1$K"_s);
                ++i;
            }
            if (at(i) != u'@' && at(i) != u'K')
                failToParse(format, t.offset, u"unknown placeholder (use %@ or %K)"_s);
            t.type = Token::Type::Placeholder;
            t.placeholderKind = format[i++];
        } else if (c == u'[') {
            ++i;
            const qsizetype start = i;
            while (i < n && format[i].isLetter())
                ++i;
            // Empty brackets are refused, but any letters pass: [xy] becomes a Modifier token too.
            if (at(i) != u']' || i == start)
                failToParse(format, t.offset, u"a modifier is written [c], [d] or [cd]"_s);
            t.type = Token::Type::Modifier;
            t.text = format.mid(start, i - start).toString();
            ++i;
        } else if (c == u'$') {
            failToParse(format, t.offset, u"variables are not supported"_s);
        } else {
            // The longest symbol that starts here: "<=" before "<", "==" before "=".
            QStringView symbol;
            const auto consider = [&](QStringView candidate) {
                // Being strictly longer is what replaces a match, so the order of the tables does
                // not matter: for "<=5", "<" may be found first, then "<=" takes its place.
                if (candidate.size() > symbol.size() && format.mid(i).startsWith(candidate))
                    symbol = candidate;
            };
            // Word spellings are skipped, since a word such as BEGINSWITH has already left as an
            // identifier.
            for (const OperatorSpelling& spelling : operatorSpellings())
                if (!spelling.word)
                    consider(spelling.text);
            for (QStringView mark : punctuation())
                consider(mark);
            if (symbol.isEmpty())
                failToParse(format, t.offset, u"unexpected character"_s);
            t.type = Token::Type::Symbol;
            t.text = symbol.toString();
            i += t.text.size();
        }
        tokens.push_back(std::move(t));
    }
}

} // namespace vexmor::detail
