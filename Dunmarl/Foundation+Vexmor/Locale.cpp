/*
 * Turns two-letter language codes into three-letter ones by binary search in a constant table
 * sorted by the two-letter code. The list functions send each entry through that lookup and keep
 * the entry itself when the lookup finds nothing. The overload without arguments only supplies the
 * system's list to the other one. Nothing is cached and there is no mutable state here, so each
 * call works from its arguments or from what Qt reports at that moment.
 */
#include "Locale.h"

#include <QLocale>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace vexmor {

namespace {

// Both arrays have room for the closing NUL, so twoLetter can be read as a C string in the search.
// Storing the characters in the row itself lets the whole table be a compile-time constant without
// pointers.
struct LanguageCode {
    char twoLetter[3];
    char threeLetter[4];
};

// Every ISO 639-1 code with its ISO 639-2 code, sorted by the two-letter code. Languages with
// a bibliographic and a terminology code take the bibliographic one (de: ger, not deu);
// Croatian and Serbian have had hrv and srp since 2008, and bh is the collective bih.
constexpr LanguageCode kLanguageCodes[] = {
    { "aa", "aar" },
    { "ab", "abk" },
    { "ae", "ave" },
    { "af", "afr" },
    { "ak", "aka" },
    { "am", "amh" },
    { "an", "arg" },
    { "ar", "ara" },
    { "as", "asm" },
    { "av", "ava" },
    { "ay", "aym" },
    { "az", "aze" },
    { "ba", "bak" },
    { "be", "bel" },
    { "bg", "bul" },
    { "bh", "bih" },
    { "bi", "bis" },
    { "bm", "bam" },
    { "bn", "ben" },
    { "bo", "tib" },
    { "br", "bre" },
    { "bs", "bos" },
    { "ca", "cat" },
    { "ce", "che" },
    { "ch", "cha" },
    { "co", "cos" },
    { "cr", "cre" },
    { "cs", "cze" },
    { "cu", "chu" },
    { "cv", "chv" },
    { "cy", "wel" },
    { "da", "dan" },
    { "de", "ger" },
    { "dv", "div" },
    { "dz", "dzo" },
    { "ee", "ewe" },
    { "el", "gre" },
    { "en", "eng" },
    { "eo", "epo" },
    { "es", "spa" },
    { "et", "est" },
    { "eu", "baq" },
    { "fa", "per" },
    { "ff", "ful" },
    { "fi", "fin" },
    { "fj", "fij" },
    { "fo", "fao" },
    { "fr", "fre" },
    { "fy", "fry" },
    { "ga", "gle" },
    { "gd", "gla" },
    { "gl", "glg" },
    { "gn", "grn" },
    { "gu", "guj" },
    { "gv", "glv" },
    { "ha", "hau" },
    { "he", "heb" },
    { "hi", "hin" },
    { "ho", "hmo" },
    { "hr", "hrv" },
    { "ht", "hat" },
    { "hu", "hun" },
    { "hy", "arm" },
    { "hz", "her" },
    { "ia", "ina" },
    { "id", "ind" },
    { "ie", "ile" },
    { "ig", "ibo" },
    { "ii", "iii" },
    { "ik", "ipk" },
    { "io", "ido" },
    { "is", "ice" },
    { "it", "ita" },
    { "iu", "iku" },
    { "ja", "jpn" },
    { "jv", "jav" },
    { "ka", "geo" },
    { "kg", "kon" },
    { "ki", "kik" },
    { "kj", "kua" },
    { "kk", "kaz" },
    { "kl", "kal" },
    { "km", "khm" },
    { "kn", "kan" },
    { "ko", "kor" },
    { "kr", "kau" },
    { "ks", "kas" },
    { "ku", "kur" },
    { "kv", "kom" },
    { "kw", "cor" },
    { "ky", "kir" },
    { "la", "lat" },
    { "lb", "ltz" },
    { "lg", "lug" },
    { "li", "lim" },
    { "ln", "lin" },
    { "lo", "lao" },
    { "lt", "lit" },
    { "lu", "lub" },
    { "lv", "lav" },
    { "mg", "mlg" },
    { "mh", "mah" },
    { "mi", "mao" },
    { "mk", "mac" },
    { "ml", "mal" },
    { "mn", "mon" },
    { "mr", "mar" },
    { "ms", "may" },
    { "mt", "mlt" },
    { "my", "bur" },
    { "na", "nau" },
    { "nb", "nob" },
    { "nd", "nde" },
    { "ne", "nep" },
    { "ng", "ndo" },
    { "nl", "dut" },
    { "nn", "nno" },
    { "no", "nor" },
    { "nr", "nbl" },
    { "nv", "nav" },
    { "ny", "nya" },
    { "oc", "oci" },
    { "oj", "oji" },
    { "om", "orm" },
    { "or", "ori" },
    { "os", "oss" },
    { "pa", "pan" },
    { "pi", "pli" },
    { "pl", "pol" },
    { "ps", "pus" },
    { "pt", "por" },
    { "qu", "que" },
    { "rm", "roh" },
    { "rn", "run" },
    { "ro", "rum" },
    { "ru", "rus" },
    { "rw", "kin" },
    { "sa", "san" },
    { "sc", "srd" },
    { "sd", "snd" },
    { "se", "sme" },
    { "sg", "sag" },
    { "si", "sin" },
    { "sk", "slo" },
    { "sl", "slv" },
    { "sm", "smo" },
    { "sn", "sna" },
    { "so", "som" },
    { "sq", "alb" },
    { "sr", "srp" },
    { "ss", "ssw" },
    { "st", "sot" },
    { "su", "sun" },
    { "sv", "swe" },
    { "sw", "swa" },
    { "ta", "tam" },
    { "te", "tel" },
    { "tg", "tgk" },
    { "th", "tha" },
    { "ti", "tir" },
    { "tk", "tuk" },
    { "tl", "tgl" },
    { "tn", "tsn" },
    { "to", "ton" },
    { "tr", "tur" },
    { "ts", "tso" },
    { "tt", "tat" },
    { "tw", "twi" },
    { "ty", "tah" },
    { "ug", "uig" },
    { "uk", "ukr" },
    { "ur", "urd" },
    { "uz", "uzb" },
    { "ve", "ven" },
    { "vi", "vie" },
    { "vo", "vol" },
    { "wa", "wln" },
    { "wo", "wol" },
    { "xh", "xho" },
    { "yi", "yid" },
    { "yo", "yor" },
    { "za", "zha" },
    { "zh", "chi" },
    { "zu", "zul" },
};
// Breaks the build when a row is dropped or doubled by an edit. It says nothing about order: a new
// row must be put in its sorted place by hand, or the binary search may miss it and its
// neighbours.
static_assert(std::size(kLanguageCodes) == 184);

} // namespace

std::optional<QString> languageCode3Letter(QStringView twoLetterCode)
{
    // Counts UTF-16 units, and must come before the two reads below, which need both positions to
    // exist. An empty view and "zh-Hans" both leave here.
    if (twoLetterCode.size() != 2)
        return std::nullopt;
    const char16_t a = twoLetterCode[0].unicode();
    const char16_t b = twoLetterCode[1].unicode();
    // Besides turning away capitals, this makes the narrowing to char below lossless. Without it
    // U+0165 would be cut to 0x65, the letter e, and "d" followed by that character would be taken
    // for "de".
    if (a < u'a' || a > u'z' || b < u'a' || b > u'z')
        return std::nullopt;
    // The closing 0 is needed because the comparisons below build a string_view from a bare
    // pointer and look for the end themselves.
    const char key[3] = { char(a), char(b), 0 };
    // Finds the first row whose code is not less than the key, which is the match if there is one
    // and otherwise the place where it would stand.
    const auto* entry = std::lower_bound(std::begin(kLanguageCodes), std::end(kLanguageCodes), key,
        [](const LanguageCode& e, const char* k) { return std::string_view(e.twoLetter) < k; });
    // The end must be tested before entry is read: "zz" sorts after the last row, "zu", and lands
    // there. "xx" lands on "yi" instead, so the code has to be compared as well.
    if (entry == std::end(kLanguageCodes) || std::string_view(entry->twoLetter) != key)
        return std::nullopt;
    // The explicit length leaves the closing NUL out of the string.
    return QString::fromLatin1(entry->threeLetter, 3);
}

QStringList preferredLanguages3Letter(const QStringList& preferredLanguages)
{
    QStringList out;
    // Exactly one entry goes out for each one that comes in, so this single allocation is enough.
    out.reserve(preferredLanguages.size());
    for (const QString& language : preferredLanguages)
        out.append(languageCode3Letter(language).value_or(language));
    return out;
}

QStringList preferredLanguages3Letter()
{
    // Asks Qt again on each call, so a caller that needs a stable list should keep the result.
    return preferredLanguages3Letter(QLocale::system().uiLanguages());
}

} // namespace vexmor
