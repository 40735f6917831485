// A string as the key of a user preference: each typed value is one call on the key.
//
//     setDefaultInt(u"launchCount"_s, defaultInt(u"launchCount"_s) + 1);   // 0 before the first
//     setDefaultString(u"lastFolder"_s, std::nullopt);                    // removes the key
//
// The store is the application's preferences file, standardPreferencesPath(), an XML property
// list that any property-list reader can read (QSettings on preferencesFormat()). It is the file
// of the shared handle `userDefaults`, but these functions open the store anew at every call and
// need no services object. The store may be used from any thread; a write is in the
// file by the time the call returns, so it survives any end of the process.
//
// Keys are case-sensitive and used as they are, except that the store reads "/" as a separator
// of groups: leading, trailing and repeated slashes are dropped ("/a//b/" is "a/b"). A key that is
// empty after that reads as absent or 0.
//
// Writing a value the property list cannot hold (a kind other than text, numbers, truth values,
// dates, bytes and lists and dictionaries of these; an invalid date, or one outside the years 1
// to 9999 in UTC; text with a control character other than tab, line feed and carriage return, or
// with U+FFFE, U+FFFF or a lone surrogate, in the value or in the key; lists and dictionaries
// nested more than 511 deep), or writing under an empty key, throws std::invalid_argument and
// leaves the store as it was. An absent key reads as absent or 0 and writes nothing.
//
// A preferences file that is not a property list with a dictionary at the top reads as an empty
// store, with one warning of the logging category dunmarl.preferences; its bytes are kept beside
// it as "<file>.unreadable" before the next write replaces it. The reader takes what
// property-list writers write and refuses the rest: a well-formed XML document with exactly one
// value in <plist>, and only comments and white space between elements and after </plist>; dates
// only as "2015-01-02T10:11:12Z"; data as padded base64; containers nested at most 512 deep. A
// <real> too small for a double reads as 0, one too large as infinity of its sign.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QSettings>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

// The path of the application's preferences file: "~/Library/Preferences/<identifier>.plist"
// with "~" expanded. The identifier is "CFBundleIdentifier" of the information dictionary
// (Bundle.h); a program without one is known by the identity it gives Qt: the organisation
// domain's labels in reverse order, then the application name ("org.example.Tool" for the domain
// "example.org" and the name "Tool"), or the application name alone without a domain. Qt's
// application name is the program file's name until the program sets one.
[[nodiscard]] QString standardPreferencesPath();

// The QSettings format of the preferences file (registered with Qt on first use), for a program
// that opens the store itself: QSettings(standardPreferencesPath(), preferencesFormat()). Text
// that XML cannot carry is left out of the file (it stays in memory for the run); a file that is
// not a property list reads as empty with QSettings::FormatError, and a file that cannot be
// opened reads as empty and is never written (QSettings::AccessError).
[[nodiscard]] QSettings::Format preferencesFormat();

// The stored value of any kind, as a property list gives it back: text, qint64 (quint64 above
// its range), double, bool, QDateTime (UTC, whole seconds), QByteArray, QVariantList,
// QVariantMap. Absent when the key has no value.
[[nodiscard]] std::optional<QVariant> defaultObject(QStringView key);
// Stores the value in that same form (an int reads back as qint64, a float as double, a
// QStringList as a QVariantList); an absent or invalid value removes the key.
void setDefaultObject(QStringView key, const std::optional<QVariant>& value);

// A stored text; a stored number reads as its text ("5", "2.5"), a truth value as "1" or "0";
// absent for any other kind and for no value.
[[nodiscard]] std::optional<QString> defaultString(QStringView key);
// Stores the text; absent removes the key.
void setDefaultString(QStringView key, const std::optional<QString>& value);

// A stored list; absent for another kind and for no value.
[[nodiscard]] std::optional<QVariantList> defaultArray(QStringView key);
// Stores the list; absent removes the key.
void setDefaultArray(QStringView key, const std::optional<QVariantList>& value);
void setDefaultArray(QStringView key, const QStringList& value);

// A stored dictionary; absent for another kind and for no value.
[[nodiscard]] std::optional<QVariantMap> defaultDict(QStringView key);
// Stores the dictionary; absent removes the key.
void setDefaultDict(QStringView key, const std::optional<QVariantMap>& value);

// A stored location: what setDefaultURL wrote, or, for a stored text, the file location of a path
// ("/..." or "~/...", "~" expanded) or the URL the text spells (with a scheme); absent for other
// text, other kinds and no value.
[[nodiscard]] std::optional<QUrl> defaultURL(QStringView key);
// Stores the location as its fully encoded URL text ("file:///home/a/b%20c"), so that any
// byte of a file name survives; an absent or empty location removes the key.
void setDefaultURL(QStringView key, const std::optional<QUrl>& value);

// A stored number or numeric text as an integer: a real is truncated toward zero (NaN is 0),
// a text is read up to its first non-digit ("12abc" gives 12, " -3" gives -3, "2.9" gives 2),
// out-of-range values saturate, true is 1 and false 0. 0 for no value and any other kind.
[[nodiscard]] qint64 defaultInt(QStringView key);
void setDefaultInt(QStringView key, qint64 value);

// A stored number or numeric text as a float (a text read as numberValue of String.h reads it),
// true is 1 and false 0; 0 for no value and any other kind.
[[nodiscard]] float defaultFloat(QStringView key);
// Stores the number (as a real; it reads back as the same float).
void setDefaultFloat(QStringView key, float value);

VEXMOR_PROPAGATE_ABSENT(defaultObject, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(setDefaultObject, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(defaultString, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(setDefaultString, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(defaultArray, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(setDefaultArray, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(defaultDict, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(setDefaultDict, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(defaultURL, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(setDefaultURL, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(defaultInt, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(setDefaultInt, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(defaultFloat, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(setDefaultFloat, StringReceiver)

} // namespace vexmor
