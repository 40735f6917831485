// Dates (QDateTime) parsed from text and formatted as text, and durations as minutes and seconds.
//
// Patterns are Unicode date patterns ("MMM d yyyy", "yyyy-MM-dd HH:mm:ss", "EEEE"), read by ICU.
// Every call builds its own formatter in the system's current time zone (the TZ variable, else the
// system setting), so the functions may run on any thread at once.
//
//     dateWithPreprocessorDate(__DATE__);                        // the build day, 00:00 local time
//     stringUsingFormat(date, u"EEE, d MMM yyyy");               // "Thu, 25 Dec 2014", always
//     English stringUsingDateStyle(date, DateStyle::Short, DateStyle::None);   // in the user's
//     locale formattedTimeFromTimeInterval(125.5);                      // "2m 5s"
//
// Dates come back in UTC (they are points in time; the zone only matters for reading and writing
// them as text). Functions that take a date also take a std::optional<QDateTime>: absent in,
// absent out.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

template <class T>
concept DateReceiver = std::same_as<T, QDateTime>;
template <class T>
concept DateTextReceiver = std::same_as<T, QString>;

// The amount of a date or a time that stringUsingDateStyle writes.
enum class DateStyle : unsigned { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

// The date that `text` gives when read with `format` in the locale `localeIdentifier` ("en_US",
// "de-CH"); absent when the text does not match the whole pattern or names a day that does not
// exist (February 30), and for an empty text. Runs of blanks count as one blank and letter case
// does not matter. A pattern without time fields gives 00:00 of that day.
[[nodiscard]] std::optional<QDateTime> dateWithString(
    QStringView text, QStringView format, QStringView localeIdentifier);
// The same in "en_US", so that English month and day names are read whatever the user's language.
[[nodiscard]] std::optional<QDateTime> dateWithString(QStringView text, QStringView format);
// The date of the preprocessor's __DATE__ text ("Dec 25 2014", or "Dec  5 2014" with the padding
// blank), read with "MMM d yyyy" in "en_US"; absent for a null pointer, text that is not UTF-8 or
// text of another form.
[[nodiscard]] std::optional<QDateTime> dateWithPreprocessorDate(const char* utf8);

// The date written with `format` in "en_US" (never the user's locale), so names are English. An
// invalid QDateTime gives the empty string.
[[nodiscard]] QString stringUsingFormat(const QDateTime& date, QStringView format);
// The date written in the user's locale (QLocale::system()) with its date and time styles;
// DateStyle::None leaves that part out, and both None give the empty string, as does an invalid
// QDateTime. A style outside the enumeration throws std::invalid_argument.
[[nodiscard]] QString stringUsingDateStyle(
    const QDateTime& date, DateStyle dateStyle, DateStyle timeStyle);
// The same in the given locale.
[[nodiscard]] QString stringUsingDateStyle(
    const QDateTime& date, DateStyle dateStyle, DateStyle timeStyle, const QLocale& locale);

// "%im %is" of the whole minutes and the whole seconds left over, or "%is" below one minute:
// 125.5 gives "2m 5s", 59.9 "59s", 3600 "60m 0s" (no hours), -90 "-1m -30s". Fractions are cut
// off, never rounded. Minutes are counted in 64 bits, not 32, so intervals of 68 years and more
// still come out right; NaN counts as 0 and values beyond the 64-bit range are held at its ends.
[[nodiscard]] QString formattedTimeFromTimeInterval(double seconds);

VEXMOR_PROPAGATE_ABSENT(dateWithString, DateTextReceiver)
VEXMOR_PROPAGATE_ABSENT(stringUsingFormat, DateReceiver)
VEXMOR_PROPAGATE_ABSENT(stringUsingDateStyle, DateReceiver)

} // namespace vexmor
