/*
 * Builds four character sets from ICU category data and literals, and wraps ICU's normalisation,
 * case folding and title casing for Qt strings. The sets are function-local statics, each built
 * once on first use, and the combined one pulls in the two it unites. The text functions view Qt's
 * UTF-16 buffer through toIcu, let ICU work on it and copy the result out. Pure ASCII skips
 * normalisation, because it is its own NFC and NFD form. When ICU reports a failure, the text
 * comes back as it was given.
 */
#include "Unicode.h"

#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/uniset.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <vector>

namespace vexmor::detail {

namespace {

// The code points of the given general categories (a U_GC_*_MASK), plus `extra`.
CharacterSet categorySet(int32_t categoryMask, QStringView extra)
{
    MutableCharacterSet set;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeSet members;
    members.applyIntPropertyValue(UCHAR_GENERAL_CATEGORY_MASK, categoryMask, status);
    Q_ASSERT(U_SUCCESS(status));
    for (int32_t i = 0; i < members.getRangeCount(); ++i) {
        // ICU ranges include both ends while addCharactersInRange takes a start and a count, hence
        // the + 1: U+0030 to U+0039 gives 10 characters.
        const char32_t first = char32_t(members.getRangeStart(i));
        set.addCharactersInRange(first, char32_t(members.getRangeEnd(i)) - first + 1);
    }
    set.addCharactersInString(extra);
    return immutableObject(set);
}

} // namespace

const CharacterSet& whitespaceSet()
{
    // The tab is a control character, not a Zs one, so it has to be added by hand.
    static const CharacterSet set = categorySet(U_GC_ZS_MASK, u"\t");
    return set;
}

const CharacterSet& newlineSet()
{
    static const CharacterSet set
        = CharacterSet::characterSetWithCharactersInString(u"\n\u000B\u000C\r\u0085\u2028\u2029");
    return set;
}

const CharacterSet& whitespaceAndNewlineSet()
{
    static const CharacterSet set = [] {
        MutableCharacterSet both = mutableObject(whitespaceSet());
        both.formUnionWithCharacterSet(newlineSet());
        return immutableObject(both);
    }();
    return set;
}

const CharacterSet& decimalDigitSet()
{
    static const CharacterSet set = categorySet(U_GC_ND_MASK, u"");
    return set;
}

bool isWhitespace(char32_t c)
{
    return whitespaceSet().longCharacterIsMember(c);
}

bool isNewline(char32_t c)
{
    return newlineSet().longCharacterIsMember(c);
}

bool isWhitespaceOrNewline(char32_t c)
{
    return whitespaceAndNewlineSet().longCharacterIsMember(c);
}

bool isCombiningMark(char32_t c)
{
    const int8_t type = u_charType(UChar32(c));
    return type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK
        || type == U_ENCLOSING_MARK;
}

namespace {

const icu::Normalizer2& nfd()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
    Q_ASSERT(U_SUCCESS(status) && n);
    return *n;
}

// Testing units is enough: both halves of a surrogate pair lie above 0x80.
bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// Wraps the buffer as a read-only alias without copying it; `false` says that it need not end in
// NUL. The text must therefore outlive the returned string, and its length must fit in 32 bits.
icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(
        false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

// Makes a deep copy, so the result may outlive the ICU string.
QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString decomposed(QStringView text)
{
    if (isAscii(text))
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString out = nfd().normalize(toIcu(text), status);
    return U_SUCCESS(status) ? fromIcu(out) : text.toString();
}

// Cuts the text at normalisation boundaries and records where each piece starts on both sides. For
// "a", U+00E9, "b" the second piece grows to two units, so starts is 0, 1, 2, 3 and
// decomposedStarts is 0, 1, 3, 4.
Decomposition decomposition(QStringView text)
{
    Decomposition out;
    const icu::Normalizer2& n = nfd();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = toIcu(text);
    // The span is the prefix known to be in NFD already; when it covers the whole text there is
    // nothing to cut.
    if (isAscii(text) || n.spanQuickCheckYes(source, status) == source.length()) {
        out.decomposed = text.toString();
        out.unchanged = true;
        return out;
    }
    out.decomposed.reserve(text.size() + text.size() / 4);
    const auto codePointAt = [&](qsizetype i) { return char32_t(source.char32At(int32_t(i))); };
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype start = i;
        // The first code point is taken without a boundary test, so the loop moves on even when
        // the text starts with a combining mark.
        i += U16_LENGTH(codePointAt(i));
        // Marks stay with their base because NFD may reorder them: U+0301 followed by U+0323 comes
        // out the other way round.
        while (i < text.size() && !n.hasBoundaryBefore(UChar32(codePointAt(i))))
            i += U16_LENGTH(codePointAt(i));
        out.starts.push_back(start);
        out.decomposedStarts.push_back(out.decomposed.size());
        const icu::UnicodeString segment(source, int32_t(start), int32_t(i - start));
        // ICU calls do nothing when the status passed in already holds a failure, so one bad
        // segment must not spoil the next.
        status = U_ZERO_ERROR;
        if (n.isNormalized(segment, status)) {
            out.decomposed.append(text.mid(start, i - start));
        } else {
            status = U_ZERO_ERROR;
            const icu::UnicodeString d = n.normalize(segment, status);
            if (U_SUCCESS(status))
                out.decomposed.append(fromIcu(d));
            else
                out.decomposed.append(text.mid(start, i - start));
        }
    }
    // The closing totals let the last segment be read as [k, k + 1) like the others.
    out.starts.push_back(text.size());
    out.decomposedStarts.push_back(out.decomposed.size());
    return out;
}

QString composed(QStringView text)
{
    if (isAscii(text))
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || !nfc)
        return text.toString();
    icu::UnicodeString out = nfc->normalize(toIcu(text), status);
    return U_SUCCESS(status) ? fromIcu(out) : text.toString();
}

QString folded(QStringView text, FoldOptions options)
{
    if (isAscii(text)) {
        QString out = text.toString();
        // ASCII has no marks to drop, so only case matters here: 'A' (0x41) becomes 'a' (0x61).
        if (options.caseInsensitive)
            for (QChar& c : out)
                if (c >= u'A' && c <= u'Z')
                    c = QChar(c.unicode() + 0x20);
        return out;
    }
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString work = nfd().normalize(toIcu(text), status);
    if (U_FAILURE(status))
        return text.toString();
    if (options.caseInsensitive) {
        work.foldCase(U_FOLD_CASE_DEFAULT);
        // Folding can produce characters that decompose further (and so compare unequal otherwise).
        status = U_ZERO_ERROR;
        work = nfd().normalize(work, status);
    }
    // This relies on the decomposition above: U+00E9 is by now "e" and U+0301, and dropping the
    // mark leaves "e". Spacing and enclosing marks stay, although isCombiningMark counts them too.
    if (options.diacriticInsensitive) {
        icu::UnicodeString kept;
        for (int32_t i = 0; i < work.length();) {
            UChar32 c = work.char32At(i);
            if (u_charType(c) != U_NON_SPACING_MARK)
                kept.append(c);
            i += U16_LENGTH(c);
        }
        work = kept;
    }
    return fromIcu(work);
}

QString titlecased(QStringView text)
{
    if (text.isEmpty())
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString source = toIcu(text);
    // Title case can grow the text (a ligature becomes two letters), so size the output by asking.
    std::vector<UChar> out(std::size_t(source.length()) + 16);
    // Title-cases the very character at the word boundary instead of letting ICU move on to a
    // later one, so "3D" becomes "3d".
    const uint32_t options = U_TITLECASE_NO_BREAK_ADJUSTMENT;
    int32_t length = icu::CaseMap::toTitle("", options, nullptr, source.getBuffer(),
        source.length(), out.data(), int32_t(out.size()), nullptr, status);
    // On overflow ICU still returns the full length needed, so one retry at that size is enough.
    // The result then has no room for a closing NUL, which is only a warning, and the string is
    // built from the explicit length.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        status = U_ZERO_ERROR;
        out.resize(std::size_t(length));
        length = icu::CaseMap::toTitle("", options, nullptr, source.getBuffer(), source.length(),
            out.data(), int32_t(out.size()), nullptr, status);
    }
    if (U_FAILURE(status))
        return text.toString();
    return QString(reinterpret_cast<const QChar*>(out.data()), length);
}

} // namespace vexmor::detail
