#include "Date.h"

#include "Dunmarl/makeString.h"

#include <QStringDecoder>
#include <QTimeZone>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

constexpr qsizetype kIcuMaxLength = std::numeric_limits<int32_t>::max();

// A read-only ICU view of the text; the text must outlive it and fit ICU's 32-bit lengths.
icu::UnicodeString icuView(QStringView text)
{
    return icu::UnicodeString(
        false, reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(QStringView identifier)
{
    // ICU takes "en_US" as well as "en-US".
    return icu::Locale(identifier.toUtf8().constData());
}

icu::Locale icuLocale(const QLocale& locale)
{
    if (locale.language() == QLocale::C)
        return icu::Locale("en_US_POSIX");
    QString name = QLocale::languageToCode(locale.language());
    if (locale.script() != QLocale::AnyScript)
        name += u'_' + QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        name += u'_' + QLocale::territoryToCode(locale.territory());
    return icuLocale(name);
}

// Each formatter reads the zone afresh, so a change of TZ shows in the next call (ICU's own
// default zone is read once per process).
void useSystemTimeZone(icu::DateFormat& formatter)
{
    if (icu::TimeZone* zone = icu::TimeZone::detectHostTimeZone())
        formatter.adoptTimeZone(zone);
}

QString formatted(const icu::DateFormat& formatter, const QDateTime& date)
{
    icu::UnicodeString out;
    formatter.format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

icu::DateFormat::EStyle icuStyle(DateStyle style)
{
    switch (style) {
    case DateStyle::None:
        return icu::DateFormat::kNone;
    case DateStyle::Short:
        return icu::DateFormat::kShort;
    case DateStyle::Medium:
        return icu::DateFormat::kMedium;
    case DateStyle::Long:
        return icu::DateFormat::kLong;
    case DateStyle::Full:
        return icu::DateFormat::kFull;
    }
    throw std::invalid_argument("stringUsingDateStyle: unknown date or time style");
}

// Truncation toward zero that is defined for every double: NaN is 0 and values beyond the
// 64-bit range are held at its ends.
qint64 truncated(double value)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (std::isnan(value))
        return 0;
    if (value >= limit)
        return std::numeric_limits<qint64>::max();
    if (value <= -limit)
        return std::numeric_limits<qint64>::min();
    return qint64(value);
}

} // namespace

std::optional<QDateTime> dateWithString(
    QStringView text, QStringView format, QStringView localeIdentifier)
{
    if (text.isEmpty() || text.size() > kIcuMaxLength || format.size() > kIcuMaxLength)
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icuView(format), icuLocale(localeIdentifier), status);
    if (U_FAILURE(status))
        return std::nullopt;
    useSystemTimeZone(formatter);
    // Strict about the calendar (no February 30 rolling over into March) and about numbers in
    // place of names, but loose about blanks: __DATE__ pads a day below 10 with a second blank.
    formatter.setLenient(false);
    formatter.setBooleanAttribute(UDAT_PARSE_ALLOW_WHITESPACE, true, status);
    if (U_FAILURE(status))
        return std::nullopt;

    const icu::UnicodeString input = icuView(text);
    icu::ParsePosition position(0);
    const UDate date = formatter.parse(input, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()
        || !std::isfinite(date))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(date)), QTimeZone::utc());
}

std::optional<QDateTime> dateWithString(QStringView text, QStringView format)
{
    return dateWithString(text, format, u"en_US");
}

std::optional<QDateTime> dateWithPreprocessorDate(const char* utf8)
{
    if (!utf8)
        return std::nullopt;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = decoder.decode(QByteArrayView(utf8));
    if (decoder.hasError())
        return std::nullopt;
    return dateWithString(text, u"MMM d yyyy");
}

QString stringUsingFormat(const QDateTime& date, QStringView format)
{
    if (!date.isValid() || format.size() > kIcuMaxLength)
        return QString();
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat formatter(icuView(format), icu::Locale("en_US"), status);
    if (U_FAILURE(status))
        return QString();
    useSystemTimeZone(formatter);
    return formatted(formatter, date);
}

QString stringUsingDateStyle(const QDateTime& date, DateStyle dateStyle, DateStyle timeStyle)
{
    return stringUsingDateStyle(date, dateStyle, timeStyle, QLocale::system());
}

QString stringUsingDateStyle(
    const QDateTime& date, DateStyle dateStyle, DateStyle timeStyle, const QLocale& locale)
{
    const icu::DateFormat::EStyle dates = icuStyle(dateStyle);
    const icu::DateFormat::EStyle times = icuStyle(timeStyle);
    if (!date.isValid() || (dates == icu::DateFormat::kNone && times == icu::DateFormat::kNone))
        return QString();
    std::unique_ptr<icu::DateFormat> formatter(
        icu::DateFormat::createDateTimeInstance(dates, times, icuLocale(locale)));
    if (!formatter)
        return QString();
    useSystemTimeZone(*formatter);
    return formatted(*formatter, date);
}

QString formattedTimeFromTimeInterval(double seconds)
{
    const qint64 minutes = truncated(seconds / 60.0);
    if (minutes == 0)
        return makeString("%llis", truncated(seconds));
    constexpr qint64 maxMinutes = std::numeric_limits<qint64>::max() / 60;
    // The whole minutes in seconds, as an integer while that fits.
    const double whole = (minutes <= maxMinutes && minutes >= -maxMinutes) ? double(minutes * 60)
                                                                           : double(minutes) * 60.0;
    return makeString("%llim %llis", minutes, truncated(seconds - whole));
}

} // namespace vexmor
