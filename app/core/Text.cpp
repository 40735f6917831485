/*
 * Decomposes and case-folds text through ICU, with a shortcut for pure ASCII, which decomposition
 * leaves unchanged. Text is copied between Qt and ICU as UTF-16 code units. Case folding
 * decomposes both before and after the fold, and text that ICU fails to normalize comes back as it
 * was.
 */
#include "Text.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vuvavir {

namespace {

bool isAscii(QStringView text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

icu::UnicodeString toIcu(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

const icu::Normalizer2* nfd()
{
    UErrorCode status = U_ZERO_ERROR;
    // Looked up on the first call only; ICU owns the instance, so it must not be deleted.
    static const icu::Normalizer2* instance = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) || instance ? instance : nullptr;
}

} // namespace

QString decomposed(QStringView text)
{
    const icu::Normalizer2* n = nfd();
    if (isAscii(text) || !n)
        return text.toString();
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString out = n->normalize(toIcu(text), status);
    return U_SUCCESS(status) ? fromIcu(out) : text.toString();
}

QString caseFolded(QStringView text)
{
    if (isAscii(text)) {
        QString out = text.toString();
        // 'A' (0x41) becomes 'a' (0x61).
        for (QChar& c : out)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 0x20);
        return out;
    }
    icu::UnicodeString work = toIcu(decomposed(text));
    work.foldCase(U_FOLD_CASE_DEFAULT);
    // Folding can give characters that decompose further.
    return decomposed(fromIcu(work));
}

} // namespace vuvavir
