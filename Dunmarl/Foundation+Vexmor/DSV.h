// Delimiter-separated values (comma-, semicolon-, tab-separated and the like) read into rows of
// fields, in one pass from left to right.
//
//     parsedDSVWithDelimiter(u"name,size\n\"a, b\",12\r\n"_s, u",");
//     // {{"name", "size"}, {"a, b", "12"}}
//
// The rules:
// - A delimiter outside quotes ends a field, even an empty one, and the blanks (tabs and space
//   separators) right after it are skipped. Blanks anywhere else stay in the field: at the start
//   of a line, at the end of a field, between a closing quote and the next delimiter.
// - Any run of line breaks (LF, CR, VT, FF, NEL, U+2028, U+2029) outside quotes ends the row, so
//   CR LF and blank lines make one break. A field that is empty when its row ends is dropped, so a
//   line that ends with a delimiter has no empty last field; a row without fields is dropped.
// - A double quote opens or closes quoting anywhere in a field and is not part of its text
//   (a"b"c gives abc). Inside quotes the delimiter and line breaks are text and "" stands for one
//   quote. A quote that is never closed takes the rest of the input into the field.
// - With the tab as delimiter two tabs in a row make one break: the second is a skipped blank.
// - An empty delimiter splits nothing: each line gives one field.
// - A delimiter of several characters ends a field only where the whole of it stands; one of its
//   characters anywhere else is ordinary text of the field (with ";;" as delimiter, a;b;;c gives
//   "a;b" and "c"). Line breaks and the quote are looked at before the delimiter, so a delimiter
//   that begins with one of them never matches; one that holds them further on is taken whole.
// No input is rejected. An empty input, or one of line breaks only, gives no rows.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

template <class T>
concept DSVTextReceiver = std::same_as<T, QString>;

// The rows of the text, each the list of its fields in order, as described above; absent text
// gives an absent result.
[[nodiscard]] QList<QStringList> parsedDSVWithDelimiter(QStringView text, QStringView delimiter);

VEXMOR_PROPAGATE_ABSENT(parsedDSVWithDelimiter, DSVTextReceiver)

} // namespace vexmor
