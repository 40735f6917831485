#include "String.h"

#include "Dunmarl/Foundation+Vexmor/internal/FileSystem.h"
#include "Dunmarl/Foundation+Vexmor/internal/Numbers.h"
#include "Dunmarl/Foundation+Vexmor/internal/Unicode.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

// All three separator sets lie in the Basic Multilingual Plane, so a string can be walked by
// UTF-16 code unit: a surrogate is never a separator.
template <class IsSeparator>
QStringList splitAtCharacters(QStringView text, IsSeparator isSeparator)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isSeparator(text[i].unicode())) {
            pieces.append(text.mid(start, i - start).toString());
            start = i + 1;
        }
    }
    pieces.append(text.mid(start).toString());
    return pieces;
}

template <class InSet>
QString trimmed(QStringView text, InSet inSet)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && inSet(text[begin].unicode()))
        ++begin;
    while (end > begin && inSet(text[end - 1].unicode()))
        --end;
    return text.mid(begin, end - begin).toString();
}

bool startsWithCombiningMark(QStringView text)
{
    if (text.isEmpty())
        return false;
    char32_t c = text[0].unicode();
    if (text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        c = QChar::surrogateToUcs4(text[0], text[1]);
    return detail::isCombiningMark(c);
}

// The first match of `wanted` in `haystack` at or after `from` (both prepared the same way), or -1.
// A match that stops before a combining mark covers only part of a character and does not count.
qsizetype findIn(QStringView haystack, QStringView wanted, qsizetype from)
{
    for (qsizetype at = haystack.indexOf(wanted, from); at >= 0;
         at = haystack.indexOf(wanted, at + 1)) {
        if (!startsWithCombiningMark(haystack.mid(at + wanted.size())))
            return at;
    }
    return -1;
}

} // namespace

bool contains(QStringView text, QStringView needle)
{
    if (needle.isEmpty())
        return false;
    return findIn(detail::decomposed(text), detail::decomposed(needle), 0) >= 0;
}

QStringList words(QStringView text)
{
    const CharacterSet& set = detail::whitespaceSet();
    return splitAtCharacters(text, [&set](char16_t c) { return set.characterIsMember(c); });
}

QStringList lines(QStringView text)
{
    const CharacterSet& set = detail::newlineSet();
    return splitAtCharacters(text, [&set](char16_t c) { return set.characterIsMember(c); });
}

QString trimmedOfWhitespace(QStringView text)
{
    const CharacterSet& set = detail::whitespaceSet();
    return trimmed(text, [&set](char16_t c) { return set.characterIsMember(c); });
}

QString trimmedOfWhitespaceAndNewlines(QStringView text)
{
    const CharacterSet& set = detail::whitespaceAndNewlineSet();
    return trimmed(text, [&set](char16_t c) { return set.characterIsMember(c); });
}

QString expanded(QStringView path)
{
    if (!path.startsWith(u'~'))
        return path.toString();
    const qsizetype slash = path.indexOf(u'/');
    const QStringView user = path.mid(1, slash < 0 ? -1 : slash - 1);
    const QStringView rest = slash < 0 ? QStringView() : path.mid(slash);
    QString home;
    if (user.isEmpty()) {
        home = QDir::homePath();
    } else {
        const QByteArray name = user.toUtf8();
        std::vector<char> buffer(16384);
        passwd entry {};
        passwd* found = nullptr;
        if (::getpwnam_r(name.constData(), &entry, buffer.data(), buffer.size(), &found) != 0
            || !found)
            return path.toString();
        home = QFile::decodeName(found->pw_dir);
    }
    if (home.size() > 1 && home.endsWith(u'/'))
        home.chop(1);
    return home.append(rest);
}

QUrl fileURL(QStringView path)
{
    QString absolute = path.toString();
    if (!absolute.startsWith(u'/'))
        absolute = QDir::currentPath() + u'/' + absolute;
    return QUrl::fromLocalFile(absolute);
}

bool fileExists(QStringView path)
{
    struct stat st { };
    return !path.isEmpty() && ::stat(QFile::encodeName(path.toString()).constData(), &st) == 0;
}

std::optional<QStringList> dirContents(QStringView path)
{
    const auto names = detail::listNames(QFile::encodeName(path.toString()));
    if (!names)
        return std::nullopt;
    QStringList out;
    out.reserve(names->size());
    for (const QByteArray& name : *names)
        out.append(QFile::decodeName(name));
    return out;
}

// Tests and searches

namespace {

struct Match {
    qsizetype start;
    qsizetype end;
    std::size_t which = 0; // the search string matched, for a search of several
};

bool isAsciiText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// The text that searches look at: the text itself where decomposing changes nothing (ASCII holds
// no combining marks and decomposes to itself), else its canonical decomposition.
class Searched {
public:
    // `ascii`: the text and every needle are ASCII.
    Searched(QStringView text, bool ascii)
        : text_(text)
        , ascii_(ascii)
    {
        if (!ascii) {
            d_ = detail::decomposition(text);
            plain_ = d_.unchanged;
        }
    }
    QStringView hay() const { return plain_ ? text_ : QStringView(d_.decomposed); }
    // The needle as it is searched for in hay().
    QString wanted(QStringView needle) const
    {
        return ascii_ ? needle.toString() : detail::decomposed(needle);
    }
    // The first match of `wanted` at or after `from`, or -1.
    qsizetype find(QStringView wanted, qsizetype from) const
    {
        return ascii_ ? text_.indexOf(wanted, from) : findIn(hay(), wanted, from);
    }

    // Walks the text at `matches` (positions in hay(), sorted, not overlapping): `onText` gets the
    // text between matches, `onMatch` is called with each match. Text outside the matches is
    // handed on as it stands in the text; only a character that a match cuts through is handed
    // on in decomposed form.
    template <class OnText, class OnMatch>
    void walk(const std::vector<Match>& matches, OnText onText, OnMatch onMatch) const
    {
        if (plain_) {
            qsizetype from = 0;
            for (const Match& m : matches) {
                onText(text_.mid(from, m.start - from));
                onMatch(m);
                from = m.end;
            }
            onText(text_.mid(from));
            return;
        }
        // Segments that a match touches are rebuilt from the decomposition; the others are
        // copied.
        const QStringView hay = d_.decomposed;
        const std::size_t segments = d_.starts.size() - 1;
        const auto segmentAt = [&](qsizetype pos) {
            return std::size_t(
                std::upper_bound(d_.decomposedStarts.begin(), d_.decomposedStarts.end(), pos)
                - d_.decomposedStarts.begin() - 1);
        };
        std::vector<bool> touched(segments, false);
        for (const Match& m : matches)
            for (std::size_t k = segmentAt(m.start), last = segmentAt(m.end - 1); k <= last; ++k)
                touched[k] = true;
        std::size_t next = 0; // the first match that does not end before the current position
        for (std::size_t k = 0; k < segments;) {
            if (!touched[k]) {
                std::size_t end = k;
                while (end < segments && !touched[end])
                    ++end;
                onText(text_.mid(d_.starts[k], d_.starts[end] - d_.starts[k]));
                k = end;
                continue;
            }
            const qsizetype segmentEnd = d_.decomposedStarts[k + 1];
            for (qsizetype p = d_.decomposedStarts[k]; p < segmentEnd;) {
                while (next < matches.size() && matches[next].end <= p)
                    ++next;
                if (next < matches.size() && matches[next].start <= p) {
                    if (matches[next].start == p)
                        onMatch(matches[next]);
                    p = std::min(segmentEnd, matches[next].end);
                } else {
                    const qsizetype stop = next < matches.size()
                        ? std::min(segmentEnd, matches[next].start)
                        : segmentEnd;
                    onText(hay.mid(p, stop - p));
                    p = stop;
                }
            }
            ++k;
        }
    }

private:
    QStringView text_;
    bool ascii_;
    detail::Decomposition d_;
    bool plain_ = true; // the decomposition is the text itself
};

// Walks the text at the matches of `needle` (non-overlapping, from left to right, compared as
// contains() does), as Searched::walk does. Returns the number of matches.
template <class OnText, class OnMatch>
std::uint64_t walkMatches(QStringView text, QStringView needle, OnText onText, OnMatch onMatch)
{
    if (needle.isEmpty()) {
        onText(text);
        return 0;
    }
    const Searched searched(text, isAsciiText(needle) && isAsciiText(text));
    const QString wanted = searched.wanted(needle);
    std::vector<Match> matches;
    for (qsizetype at = searched.find(wanted, 0); at >= 0;
         at = searched.find(wanted, at + wanted.size()))
        matches.push_back({ at, at + wanted.size() });
    searched.walk(matches, onText, [&onMatch](const Match&) { onMatch(); });
    return matches.size();
}

// The float-number set, built at the first isFloatNumber() call and kept for the process.
std::once_flag onceToken;
CharacterSet cs;

void buildFloatNumberSet()
{
    const QLocale locale;
    MutableCharacterSet set = mutableObject(detail::decimalDigitSet());
    set.addCharactersInString(u",.");
    set.addCharactersInString(locale.groupSeparator());
    set.addCharactersInString(locale.decimalPoint());
    cs = immutableObject(set);
}

// True when any code point of the text is in the set (a lone surrogate is tested as itself).
bool anyCharacterIn(QStringView text, const CharacterSet& set)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            if (set.longCharacterIsMember(QChar::surrogateToUcs4(c, text[i + 1])))
                return true;
            ++i;
        } else if (set.characterIsMember(c.unicode())) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isIntegerNumber(QStringView text)
{
    return anyCharacterIn(text, detail::decimalDigitSet());
}

bool isFloatNumber(QStringView text)
{
    std::call_once(onceToken, buildFloatNumberSet);
    return anyCharacterIn(text, cs);
}

std::uint64_t countOccurencesOfString(QStringView text, QStringView needle)
{
    return walkMatches(
        text, needle, [](QStringView) {}, [] {});
}

bool contains(QStringView text, QStringView needle, bool insensitive)
{
    if (!insensitive)
        return contains(text, needle);
    if (needle.isEmpty())
        return false;
    const detail::FoldOptions fold { .caseInsensitive = true };
    return findIn(detail::folded(text, fold), detail::folded(needle, fold), 0) >= 0;
}

bool containsAny(QStringView text, const QStringList& needles)
{
    return std::any_of(needles.begin(), needles.end(),
        [text](const QString& needle) { return contains(text, needle); });
}

bool containsAny(QStringView text, const std::optional<QStringList>& needles)
{
    return needles && containsAny(text, *needles);
}

// Conversions

QString stringValue(const QString& text)
{
    return text;
}

qint64 integerValue(QStringView text)
{
    return detail::leadingInteger(text);
}

double numberValue(QStringView text)
{
    const CharacterSet& space = detail::whitespaceAndNewlineSet();
    qsizetype i = 0;
    while (i < text.size() && space.characterIsMember(text[i].unicode()))
        ++i;
    // The longest prefix of the form [+-]digits[.digits][(e|E)[+-]digits], in ASCII.
    std::string number;
    const auto digitAt
        = [&](qsizetype at) { return at < text.size() && text[at] >= u'0' && text[at] <= u'9'; };
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number += char(text[i++].unicode());
    bool digits = false;
    for (; digitAt(i); ++i, digits = true)
        number += char(text[i].unicode());
    if (i < text.size() && text[i] == u'.') {
        number += '.';
        for (++i; digitAt(i); ++i, digits = true)
            number += char(text[i].unicode());
    }
    if (!digits)
        return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent += char(text[j++].unicode());
        if (digitAt(j)) {
            for (; digitAt(j); ++j)
                exponent += char(text[j].unicode());
            number += exponent;
        }
    }
    // "." is the decimal point whatever the user's locale, and overflow gives HUGE_VAL.
    return detail::decimalValue(number);
}

std::optional<QUrl> URL(QStringView text)
{
    QUrl url(text.toString(), QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

QString mutableObject(QStringView text)
{
    return QString(text.data(), text.size());
}

QString immutableObject(QStringView text)
{
    return QString(text.data(), text.size());
}

QByteArray dataFromHexString(QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    const std::size_t n = std::strlen(utf8.constData());
    QByteArray bytes(qsizetype(n / 2), '\0');
    for (std::size_t i = 0; i + 1 < n; i += 2) {
        const char pair[3] = { utf8[qsizetype(i)], utf8[qsizetype(i + 1)], '\0' };
        bytes[qsizetype(i / 2)] = char(std::strtol(pair, nullptr, 16) & 0xFF);
    }
    return bytes;
}

// Transforms

QString clamp(QStringView text, std::uint64_t maximum)
{
    if (std::uint64_t(text.size()) <= maximum)
        return text.toString();
    qsizetype cut = qsizetype(maximum);
    if (cut > 0 && text[cut - 1].isHighSurrogate() && text[cut].isLowSurrogate())
        --cut;
    return text.left(cut).toString();
}

QString replaced(QStringView text, QStringView search, QStringView replacement)
{
    QString out;
    out.reserve(text.size());
    walkMatches(
        text, search, [&out](QStringView piece) { out.append(piece); },
        [&] { out.append(replacement); });
    return out;
}

QStringList split(QStringView text, QStringView separator)
{
    QStringList pieces { QString() };
    walkMatches(
        text, separator, [&pieces](QStringView piece) { pieces.last().append(piece); },
        [&pieces] { pieces.append(QString()); });
    return pieces;
}

namespace {

bool isAsciiAlphanumeric(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

template <class IsLegal>
QString percentEncoded(QStringView text, IsLegal isLegal)
{
    static constexpr char16_t hex[] = u"0123456789ABCDEF";
    QString out;
    out.reserve(text.size());
    const auto byte = [&out](unsigned b) {
        out.append(u'%').append(QChar(hex[b >> 4])).append(QChar(hex[b & 15]));
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text[i];
        char32_t c = unit.unicode();
        if (c < 0x80 && isLegal(char16_t(c))) {
            out.append(unit);
            continue;
        }
        if (unit.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(unit, text[++i]);
        else if (unit.isSurrogate())
            c = 0xFFFD; // a lone surrogate has no UTF-8 form
        if (c < 0x80) {
            byte(c);
        } else if (c < 0x800) {
            byte(0xC0 | (c >> 6));
            byte(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            byte(0xE0 | (c >> 12));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        } else {
            byte(0xF0 | (c >> 18));
            byte(0x80 | ((c >> 12) & 0x3F));
            byte(0x80 | ((c >> 6) & 0x3F));
            byte(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace

QString escaped(QStringView text)
{
    // The characters that may stand in a URL: unreserved (letters, digits and the marks) and
    // reserved ones.
    static constexpr std::u16string_view legal = u"-_.!~*'();/?:@&=+$,";
    return percentEncoded(text, [](char16_t c) {
        return isAsciiAlphanumeric(c) || legal.find(c) != std::u16string_view::npos;
    });
}

QString encoded(QStringView text)
{
    static constexpr std::u16string_view legal = u"-_.~";
    return percentEncoded(text, [](char16_t c) {
        return isAsciiAlphanumeric(c) || legal.find(c) != std::u16string_view::npos;
    });
}

// Multiple replacement

QString stringByReplacingMultipleStrings(
    QStringView text, const QList<QPair<QString, QString>>& replacements)
{
    // Nothing to search for: the text as it is, without decomposing it first.
    if (std::all_of(replacements.begin(), replacements.end(),
            [](const auto& pair) { return pair.first.isEmpty(); }))
        return text.toString();
    bool ascii = isAsciiText(text);
    for (const auto& pair : replacements)
        ascii = ascii && isAsciiText(pair.first);
    const Searched searched(text, ascii);
    // Each search string in turn claims its occurrences in the original text, from left to right,
    // where no earlier one has claimed any of their characters.
    std::map<qsizetype, Match> claimed; // by start
    const auto isFree = [&claimed](qsizetype start, qsizetype end) {
        const auto after = claimed.lower_bound(end);
        return after == claimed.begin() || std::prev(after)->second.end <= start;
    };
    for (std::size_t which = 0; which < std::size_t(replacements.size()); ++which) {
        if (replacements[which].first.isEmpty())
            continue;
        const QString wanted = searched.wanted(replacements[which].first);
        for (qsizetype at = searched.find(wanted, 0); at >= 0;) {
            const qsizetype end = at + wanted.size();
            const bool free = isFree(at, end);
            if (free)
                claimed.emplace(at, Match { at, end, which });
            at = searched.find(wanted, free ? end : at + 1);
        }
    }
    std::vector<Match> matches;
    matches.reserve(claimed.size());
    for (const auto& entry : claimed)
        matches.push_back(entry.second);
    QString out;
    out.reserve(text.size());
    searched.walk(
        matches, [&out](QStringView piece) { out.append(piece); },
        [&](const Match& m) { out.append(replacements[qsizetype(m.which)].second); });
    return out;
}

QString stringByReplacingMultipleStrings(QStringView text, const QVariantMap& replacements)
{
    QList<QPair<QString, QString>> pairs;
    pairs.reserve(replacements.size());
    for (auto it = replacements.begin(); it != replacements.end(); ++it) {
        if (!it.key().isEmpty() && it.value().metaType() == QMetaType::fromType<QString>())
            pairs.append({ it.key(), it.value().toString() });
    }
    return stringByReplacingMultipleStrings(text, pairs);
}

QString stringByReplacingMultipleStrings(
    QStringView text, const std::optional<QVariantMap>& replacements)
{
    if (!replacements)
        return text.toString();
    return stringByReplacingMultipleStrings(text, *replacements);
}

// Case

namespace {

const QVariantMap& smallWords()
{
    static const QVariantMap table = [] {
        QVariantMap words;
        for (QStringView word :
            { u"A", u"An", u"And", u"As", u"At", u"But", u"By", u"En", u"For", u"If", u"In", u"Of",
                u"On", u"Or", u"Nor", u"The", u"To", u"V", u"Via", u"Vs", u"Up", u"It" })
            words.insert(u' ' + word.toString() + u' ', u' ' + word.toString().toLower() + u' ');
        return words;
    }();
    return table;
}

// Sets the small words in lower case where they stand between two spaces. Each occurrence is
// first marked with a marker behind it, then marked occurrences are replaced in passes until a
// pass changes nothing; a replacement gives back the space that two small words in a row share, so
// the second is lowered too when its pass comes after the first's. The marker cannot stay in the
// result: titlecased text never holds it (no word has a capital after its first letter), and a
// search string that starts and ends with a space cannot cut into a marker without spaces.
QString lowerSmallWords(const QString& text)
{
    static const QString marker = u"qX7vRk2ZmW9tJb4N"_s;
    const QVariantMap& words = smallWords();
    QString work = text;
    for (auto it = words.begin(); it != words.end(); ++it)
        work = replaced(work, it.key(), it.key() + marker);
    for (bool changed = true; changed;) {
        changed = false;
        for (auto it = words.begin(); it != words.end(); ++it) {
            QString candidate = replaced(work, it.key() + marker, it.value().toString());
            if (candidate != work) {
                work = std::move(candidate);
                changed = true;
            }
        }
    }
    return work;
}

} // namespace

QString titlecaseString(QStringView text)
{
    return lowerSmallWords(detail::titlecased(text));
}

QString propercaseString(QStringView text)
{
    if (text.isEmpty())
        return QString();
    const qsizetype first
        = text.size() > 1 && text[0].isHighSurrogate() && text[1].isLowSurrogate() ? 2 : 1;
    if (text.size() == first)
        return text.toString().toUpper();
    return text.left(first).toString().toUpper() + text.mid(first).toString().toLower();
}

QString decomposedStringWithCanonicalMapping(QStringView text)
{
    return detail::decomposed(text);
}

QString caseFoldedString(QStringView text)
{
    return detail::folded(text, { .caseInsensitive = true });
}

} // namespace vexmor
