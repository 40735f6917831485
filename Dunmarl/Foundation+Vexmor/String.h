// Text and path operations on QString.
//
// Splitting and trimming use three fixed character sets: whitespace (general category Zs and the
// tab), newline (U+000A to U+000D, U+0085, U+2028, U+2029) and their union. Every single separator
// splits, so empty pieces are kept:
//
//     lines(u"a\r\nb"_s);                      // {"a", "", "b"}
//     trimmedOfWhitespaceAndNewlines(u"\n x \t"_s);  // "x"
//
// Searching (contains, countOccurencesOfString, replaced, split) is case-sensitive and treats
// canonically equivalent text as equal: a precomposed letter matches its decomposed form, and a
// match never ends before a combining mark that belongs to its last character. Text that a search
// leaves alone comes back exactly as it was; only a character that a match cuts through is given in
// its decomposed form.
//
//     escaped(u"a b&c"_s);                     // "a%20b&c"
//     encoded(u"a b&c"_s);                     // "a%20b%26c"
//     titlecaseString(u"pride and prejudice"_s);   // "Pride and Prejudice"
//
// Lengths and indexes count UTF-16 code units. Each operation also takes a std::optional<QString>:
// absent in, absent (or false, or zero) out.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QVariantMap>

#include <cstdint>
#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

// True when `needle` occurs in `text`; case-sensitive, canonically equivalent sequences match
// (a precomposed letter matches its decomposed form), and a match never ends inside a character
// with combining marks. An empty needle is never found.
[[nodiscard]] bool contains(QStringView text, QStringView needle);

// Pieces between the characters of the whitespace set, empty pieces included.
[[nodiscard]] QStringList words(QStringView text);
// Pieces between the characters of the newline set; CR LF is two separators.
[[nodiscard]] QStringList lines(QStringView text);
// The text without whitespace-set characters at either end.
[[nodiscard]] QString trimmedOfWhitespace(QStringView text);
// The text without whitespace-and-newline characters at either end.
[[nodiscard]] QString trimmedOfWhitespaceAndNewlines(QStringView text);

// A leading "~" becomes the home folder ($HOME), "~name" the home folder of user name; any other
// text, or an unknown user, comes back unchanged.
[[nodiscard]] QString expanded(QStringView path);
// A file location for the path; a relative path counts from the current working folder.
[[nodiscard]] QUrl fileURL(QStringView path);
// True when an item exists at the path, following symbolic links (a dangling link is false).
[[nodiscard]] bool fileExists(QStringView path);
// The names of the folder's direct children, hidden ones included, in the order the file system
// lists them; absent when the folder cannot be listed.
[[nodiscard]] std::optional<QStringList> dirContents(QStringView path);

// Tests and searches

// True when any character of the text is a decimal digit of any script (general category Nd):
// "a1" is true, "-" and "" are false.
[[nodiscard]] bool isIntegerNumber(QStringView text);
// True when any character of the text is a decimal digit, "," or ".", or a character of the
// grouping or decimal separator of the locale (QLocale()) at the first call in the process; that
// set is built once and never follows later changes of the locale.
[[nodiscard]] bool isFloatNumber(QStringView text);
// The number of non-overlapping occurrences of `needle`, found from left to right ("aa" occurs
// twice in "aaaa", once in "aaa"); 0 for an empty needle.
[[nodiscard]] std::uint64_t countOccurencesOfString(QStringView text, QStringView needle);
// As contains(text, needle); with `insensitive` the comparison also ignores case (full Unicode case
// folding, locale-independent).
[[nodiscard]] bool contains(QStringView text, QStringView needle, bool insensitive);
// True when one of the strings occurs in the text (as contains); false for an empty or absent list.
[[nodiscard]] bool containsAny(QStringView text, const QStringList& needles);
[[nodiscard]] bool containsAny(QStringView text, const std::optional<QStringList>& needles);

// Conversions

// The text itself.
[[nodiscard]] QString stringValue(const QString& text);
// The number at the start of the text, read as "12", "-1.5", ".5e3": leading whitespace and
// newlines are skipped, the decimal point is always "."; 0 when no number starts the text, and
// plus or minus infinity when it is too large for a double.
[[nodiscard]] double numberValue(QStringView text);
// The integer at the start of the text, read as "12abc" gives 12 and " -3" gives -3: leading
// whitespace is skipped, then one optional sign and the digits up to the first non-digit
// ("2.9" gives 2); saturated at the limits of qint64; 0 when no digit starts the text.
[[nodiscard]] qint64 integerValue(QStringView text);
// The text parsed strictly as a URL; absent for empty or malformed text (spaces, bad escapes).
[[nodiscard]] std::optional<QUrl> URL(QStringView text);
// A copy of the text that shares no storage with it.
[[nodiscard]] QString mutableObject(QStringView text);
[[nodiscard]] QString immutableObject(QStringView text);
// Hexadecimal text to bytes, two characters per byte, each pair read as the C library's strtol
// does in base 16 (so "zz" is 0x00, "1z" 0x01 and "-1" 0xFF); a last unpaired character is
// ignored. The text counts up to its first NUL. "0aFf" gives 0A FF, "abc" gives AB, "" nothing.
[[nodiscard]] QByteArray dataFromHexString(QStringView text);

// Transforms

// The first `maximum` code units of the text, or the text itself when it is not longer. A cut that
// would separate the two halves of a surrogate pair is made before the pair instead.
[[nodiscard]] QString clamp(QStringView text, std::uint64_t maximum);
// Every non-overlapping occurrence of `search`, from left to right, replaced by `replacement`;
// an empty search string changes nothing.
[[nodiscard]] QString replaced(QStringView text, QStringView search, QStringView replacement);
// The pieces between occurrences of `separator`, empty pieces included; one piece, the whole text,
// when it does not occur or is empty.
[[nodiscard]] QStringList split(QStringView text, QStringView separator);
// Percent-encoding of the text's UTF-8 bytes, each encoded byte as "%" and two upper-case hex
// digits. `escaped` keeps ASCII letters and digits, - _ . ! ~ * ' ( ) and ; / ? : @ & = + $ , as
// they are, so a URL keeps its structure; `encoded` keeps only ASCII letters and digits and
// - _ . ~, so the result can stand as one value in a query. A lone surrogate, which has no UTF-8
// form, is encoded as U+FFFD (%EF%BF%BD).
[[nodiscard]] QString escaped(QStringView text);
[[nodiscard]] QString encoded(QStringView text);

// Multiple replacement: every search string replaced by its own replacement at once, so that text
// produced by one replacement is never searched again for another search string:
//
//     const QVariantMap swap { { u"+"_s, u"-"_s }, { u"-"_s, u"+"_s } };
//     stringByReplacingMultipleStrings(u"+-"_s, swap);   // "-+"
//
// Search strings are found as replaced() finds them. Pairs are taken in the given order (a
// QVariantMap in its key order): each search string claims its occurrences in the original text
// from left to right, except those that share a character with an occurrence claimed before it;
// so where occurrences of two search strings overlap (two words sharing a space, or one search
// string inside another), the earlier pair is replaced and the later is not. Every claimed
// occurrence is then replaced by its pair's replacement, and nothing else changes.

// Pairs in list order; an empty search string is skipped.
[[nodiscard]] QString stringByReplacingMultipleStrings(
    QStringView text, const QList<QPair<QString, QString>>& replacements);
// Pairs in the map's key order (sorted by UTF-16 code units); a pair with an empty key, or whose
// value is not a string (a null QVariant, nullptr, a number), is skipped. An empty or absent map
// gives the text unchanged.
[[nodiscard]] QString stringByReplacingMultipleStrings(
    QStringView text, const QVariantMap& replacements);
[[nodiscard]] QString stringByReplacingMultipleStrings(
    QStringView text, const std::optional<QVariantMap>& replacements);

// Case

// English title case: every word capitalised (see below), then the small words a, an, and, as,
// at, but, by, en, for, if, in, of, on, or, nor, the, to, v, via, vs, up and it set in lower case
// where they stand between two spaces. The first and last word keep their capital, and so does a
// small word beside a tab, a line break or punctuation. Of two small words in a row the first is
// always lowered, the second only when it sorts before the first ("A Matter of The Heart", but
// "The Man in a Hurry"). Capitalising gives the first character of each word its Unicode title case
// and the rest lower case, locale-independent; words are delimited by spaces, tabs and line breaks
// and also by punctuation ("rock-and-roll" becomes "Rock-And-Roll"), not by an apostrophe
// inside a word ("don't" becomes "Don't").
[[nodiscard]] QString titlecaseString(QStringView text);
// The first character in upper case, every other one in lower case ("hELLO wORLD" gives
// "Hello world"); locale-independent Unicode mappings, which may change the length ("ß" gives
// "SS"). A character beyond the Basic Multilingual Plane counts as one character.
[[nodiscard]] QString propercaseString(QStringView text);

// Normalisation and folding, locale-independent

// The canonical decomposition (NFD): canonically equivalent texts ("\u00E9" and "e\u0301") get
// the same one, and ASCII text is its own.
[[nodiscard]] QString decomposedStringWithCanonicalMapping(QStringView text);
// The text under the full Unicode case folding, canonically decomposed, so that two texts that
// differ only in letter case or canonical form give the same one ("Stra\u00DFE" and "STRASSE" both
// give "strasse"). Meant for comparing, never for showing.
[[nodiscard]] QString caseFoldedString(QStringView text);

// Application package and services (images by name and the size of text in a font are in
// AppKit+Vexmor/StringDrawing.h, downloads in Download.h)

// The program's translation of the text as a key, from the translators installed in the
// application (context "Localizable"); the key itself when none has one.
[[nodiscard]] QString localized(QStringView key);
// The path of the item that `name` (a file name with extension, or a relative path) names in the
// resources folder (mainBundleResourcesPath()); absent when there is none, and for an empty or
// absolute name or one with a ".." component, which would lead out of the folder.
[[nodiscard]] std::optional<QString> resourcePath(QStringView name);
// The same lookup as a file location.
[[nodiscard]] std::optional<QUrl> resourceURL(QStringView name);
VEXMOR_PROPAGATE_ABSENT(contains, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(words, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(lines, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(trimmedOfWhitespace, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(trimmedOfWhitespaceAndNewlines, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(expanded, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(fileURL, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(fileExists, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(dirContents, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(isIntegerNumber, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(isFloatNumber, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(countOccurencesOfString, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(containsAny, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(stringValue, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(numberValue, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(integerValue, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(URL, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(mutableObject, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(immutableObject, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(dataFromHexString, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(clamp, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(replaced, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(split, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(escaped, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(encoded, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(stringByReplacingMultipleStrings, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(titlecaseString, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(propercaseString, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(decomposedStringWithCanonicalMapping, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(caseFoldedString, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(localized, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(resourcePath, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(resourceURL, StringReceiver)

// A QString converts both to QStringView and to QUrl; these exact overloads keep a call on a
// path string unambiguous when URL.h is included too.
[[nodiscard]] inline bool fileExists(const QString& path)
{
    return fileExists(QStringView(path));
}
[[nodiscard]] inline std::optional<QStringList> dirContents(const QString& path)
{
    return dirContents(QStringView(path));
}

} // namespace vexmor
