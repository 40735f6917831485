// JSON text (RFC 8259, UTF-8) to and from Qt values.
//
//     std::optional<QByteArray> bytes = JSONData(QVariantMap { { u"a"_s, 1 } });   // {"a":1}
//     std::optional<QVariantMap> dict = JSONDictionary(*bytes);                     // { a: 1 }
//
// Values map as follows, both ways:
//   object  <-> QVariantMap (string keys; a repeated key keeps its last value)
//   array   <-> QVariantList
//   string  <-> QString
//   integer <-> qlonglong, or qulonglong above the qlonglong range, exact; an integer beyond
//               64 bits reads as the nearest double
//   other numbers <-> double (one too large for a double does not read, one too small reads
//               as zero)
//   true, false <-> bool
//   null    <-> QVariant::fromValue(nullptr)
// The writer also takes QVariantHash (members in key order), QStringList, and the other integer
// and floating types; doubles are written in their shortest round-trip form and keep a ".0" or an
// exponent, so that they read back as doubles.
//
// Reading accepts exactly RFC 8259 JSON texts whose top level is an object or an array: no
// comments, no trailing commas, numbers only in the JSON grammar (not "2.", ".5", "+1", "01",
// "NaN"), only the JSON escapes, no raw control characters in strings, valid UTF-8 only, and no
// escaped lone surrogate. A UTF-8 byte-order mark before the text is skipped. Containers nest at
// most 512 deep, when reading and when writing.
//
// A failure gives absent and writes one line as a warning of the logging category dunmarl.json
// (which QT_LOGGING_RULES="dunmarl.json=false" silences):
//   "Error: JSON write fails! input %@ data %@ err %@"
//   "Error: JSON read fails! input %@ dict %@ err %@"
// with the receiver (bytes as a short hex dump), the result there was ("(null)" when none) and the
// reason ("(null)" when the text parsed but is of the wrong kind); a NUL character in the line
// shows as "\u0000", so the line is never cut short. An absent receiver gives absent and logs
// nothing. The readers also take an optional `error`: on a failure it receives the reason that the
// line shows, or, for a text of the wrong kind, "the top level is an array, not an object" (or the
// other way round), or, for absent bytes (a file that could not be read), "no data to read"; on
// success it is emptied. Whenever a reader gives absent, `error` holds a reason.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <concepts>
#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

template <class T>
concept JSONContainerReceiver = std::same_as<T, QVariantMap> || std::same_as<T, QVariantList>;

// Compact UTF-8 JSON text of the dictionary or list (no spaces or line breaks; "/" and non-ASCII
// characters as they are). Absent, with the write line logged, when something inside has no JSON
// form: another type (a date, bytes, an invalid QVariant), a NaN or infinite number, text with a
// lone surrogate, or nesting deeper than 512.
[[nodiscard]] std::optional<QByteArray> JSONData(const QVariantMap& dictionary);
[[nodiscard]] std::optional<QByteArray> JSONData(const QVariantList& list);

// The dictionary that the bytes hold as a JSON text whose top level is an object. Absent, with the
// read line logged, when the bytes are not such a text (empty, not JSON, a top-level array).
[[nodiscard]] std::optional<QVariantMap> JSONObject(
    const QByteArray& data, QString* error = nullptr);
// Exactly JSONObject.
[[nodiscard]] std::optional<QVariantMap> JSONDictionary(
    const QByteArray& data, QString* error = nullptr);
// The list that the bytes hold as a JSON text whose top level is an array; absent, with the read
// line logged, otherwise (a top-level object shows in the line as the dict).
[[nodiscard]] std::optional<QVariantList> JSONArray(
    const QByteArray& data, QString* error = nullptr);

VEXMOR_PROPAGATE_ABSENT(JSONData, JSONContainerReceiver)
// Absent bytes, as contents() gives for a file it cannot read: absent, nothing logged, and
// "no data to read" in `error`.
template <std::same_as<QByteArray> Bytes>
[[nodiscard]] std::optional<QVariantMap> JSONObject(
    const std::optional<Bytes>& data, QString* error = nullptr)
{
    if (data)
        return JSONObject(*data, error);
    if (error)
        *error = QStringLiteral("no data to read");
    return std::nullopt;
}
template <std::same_as<QByteArray> Bytes>
[[nodiscard]] std::optional<QVariantMap> JSONDictionary(
    const std::optional<Bytes>& data, QString* error = nullptr)
{
    return JSONObject(data, error);
}
template <std::same_as<QByteArray> Bytes>
[[nodiscard]] std::optional<QVariantList> JSONArray(
    const std::optional<Bytes>& data, QString* error = nullptr)
{
    if (data)
        return JSONArray(*data, error);
    if (error)
        *error = QStringLiteral("no data to read");
    return std::nullopt;
}

} // namespace vexmor
