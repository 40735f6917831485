// XML property lists to and from QVariant: dict as QVariantMap, array as QVariantList, string,
// integer (qint64, or quint64 above its range), real (double), true/false (bool), date (QDateTime,
// UTC, whole seconds), data (QByteArray).
//
// The reader takes what property-list writers write and refuses the rest: a well-formed XML 1.0
// document (its names and characters checked where Qt's stream reader lets them through: a NUL
// byte, a name that starts with "~", a byte that is no UTF-8 after </plist>); exactly one value in
// <plist>, and after </plist> only comments and white space; between elements only white space
// and comments; dates only as "2015-01-02T10:11:12Z" (UTC, whole seconds, years 1 to 9999); data
// as padded base64, broken into lines or not; <true/> and <false/> empty; containers nested at
// most kMaximumPropertyListDepth deep. A <real> too small for a double reads as the zero of its
// sign and one too large as the infinity of its sign, as other readers give them. The writer writes
// nothing that the reader would refuse.
#pragma once

#include <QByteArray>
#include <QStringView>
#include <QVariant>

#include <optional>

namespace vexmor::detail {

// How deep arrays and dictionaries may nest, the outermost counting as 1; reading deeper input
// would exhaust the stack.
inline constexpr int kMaximumPropertyListDepth = 512;

// The value of an XML property list; absent when the text is not one.
[[nodiscard]] std::optional<QVariant> readPropertyList(const QByteArray& xml);
// An XML property list (version 1.0) holding `value`; property-list readers need no document
// type, so none is written. A carriage return is written as a character reference, so that it
// survives the line-end normalisation of XML readers; -0.0 is written as "-0". A kind that a
// property list has no element for is written as its text (QVariant::toString()). Empty when some
// text (a string, a key or such a text) holds a character that XML 1.0 cannot carry (a control
// character other than tab, line feed and carriage return, U+FFFE, U+FFFF or a lone surrogate),
// for a date that is invalid or outside the years 1 to 9999 in UTC, and for containers nested
// deeper than kMaximumPropertyListDepth.
[[nodiscard]] QByteArray writePropertyList(const QVariant& value);

// `value` in the form a property list gives it back after writing and reading, or absent when a
// property list cannot hold it (another kind, a date that writePropertyList refuses, text that XML
// cannot carry, at any depth, containers nested more than `depth` deep): every integer kind
// becomes qint64 (quint64 above its range), float becomes double, QStringList a QVariantList,
// QVariantHash a QVariantMap, a date UTC with whole seconds.
[[nodiscard]] std::optional<QVariant> propertyListValue(
    const QVariant& value, int depth = kMaximumPropertyListDepth);
// True when XML 1.0 can carry every character of the text.
[[nodiscard]] bool isXmlText(QStringView text);

} // namespace vexmor::detail

#include <QSettings>

namespace vexmor::detail {

// The QSettings format that keeps preferences as an XML property list (registered once, on first
// use): the top-level dictionary holds one entry per key. An entry whose text XML cannot carry is
// left out of the file (it stays in memory for the run). A file that is not a property list with
// a dictionary at the top reads as an empty store with QSettings::FormatError; its bytes are kept
// beside it as "<file>.unreadable" before the next write replaces it, so nothing of it is lost.
// A file that cannot be opened reads as empty and is never written (QSettings::AccessError).
[[nodiscard]] QSettings::Format propertyListSettingsFormat();

} // namespace vexmor::detail
