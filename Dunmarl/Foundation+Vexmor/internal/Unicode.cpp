#include "Unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <vector>

namespace vexmor::detail {

bool isWhitespace(char32_t c)
{
    if (c < 0x80)
        return c == 0x20 || c == 0x09;
    return u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool isWhitespaceOrNewline(char32_t c)
{
    if (c < 0x80)
        return c == 0x20 || (c >= 0x09 && c <= 0x0D);
    if (c == 0x85)
        return true;
    const int8_t type = u_charType(UChar32(c));
    return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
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

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(false, reinterpret_cast<const UChar*>(text.utf16()),
                              int32_t(text.size()));
}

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

QString folded(QStringView text, FoldOptions options)
{
    if (isAscii(text)) {
        QString out = text.toString();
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

} // namespace vexmor::detail
