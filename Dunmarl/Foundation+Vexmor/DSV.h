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

#include <concepts>
#include <optional>
#include <utility>

namespace DUNMARL_CORE_EXPORT vexmor {

template <class T>
concept DSVTextReceiver = std::same_as<T, QString>;

// The rows of the text, each the list of its fields in order, as described above; absent text
// gives an absent result. Each field is a string of its own, in one allocation of its exact size.
[[nodiscard]] QList<QStringList> parsedDSVWithDelimiter(QStringView text, QStringView delimiter);

// Exported for the templates below; no interface of its own.
namespace support {
QList<QStringList> parsedDSVOfTextHandedOver(QString&& text, QStringView delimiter);
}

// The same rows of a text handed over (a temporary, or std::move of a string no longer needed).
// When its storage is its own (not shared with another string, nor a literal's), the fields are
// made inside that storage instead of one allocation each: far less memory and time for a large
// text. They then share the storage as copies of one string do, changing one copies it first, and
// the storage lives as long as any of them: a few fields kept from a large text keep all of it
// (copy them, QString(field.constData(), field.size()), to let it go).
template <class Text>
requires std::same_as<Text, QString> // a QString rvalue only; an lvalue is read as a view
[[nodiscard]] QList<QStringList> parsedDSVWithDelimiter(Text&& text, QStringView delimiter)
{
    return support::parsedDSVOfTextHandedOver(std::move(text), delimiter);
}

VEXMOR_PROPAGATE_ABSENT(parsedDSVWithDelimiter, DSVTextReceiver)

// As the form above for a text handed over; absent text gives an absent result.
template <class Text, class Delimiter>
requires std::same_as<Text, std::optional<QString>> && std::convertible_to<Delimiter, QStringView>
[[nodiscard]] std::optional<QList<QStringList>> parsedDSVWithDelimiter(
    Text&& text, Delimiter&& delimiter)
{
    if (!text)
        return std::nullopt;
    return support::parsedDSVOfTextHandedOver(std::move(*text), QStringView(delimiter));
}

} // namespace vexmor
