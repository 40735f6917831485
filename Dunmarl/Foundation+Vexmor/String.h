// Text and path operations on QString.
//
// Splitting and trimming use three fixed character sets: whitespace (general category Zs and the
// tab), newline (U+000A to U+000D, U+0085, U+2028, U+2029) and their union. Every single separator
// splits, so empty pieces are kept:
//
//     lines(u"a\r\nb"_s);                      // {"a", "", "b"}
//     trimmedOfWhitespaceAndNewlines(u"\n x \t"_s);  // "x"
//
// Each operation also takes a std::optional<QString>: absent in, absent (or false) out.
#pragma once

#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace vexmor {

template <class T>
concept StringReceiver = std::same_as<T, QString>;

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

VEXMOR_PROPAGATE_ABSENT(contains, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(words, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(lines, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(trimmedOfWhitespace, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(trimmedOfWhitespaceAndNewlines, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(expanded, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(fileURL, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(fileExists, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(dirContents, StringReceiver)

} // namespace vexmor
