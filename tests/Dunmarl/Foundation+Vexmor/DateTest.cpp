/*
 * Checks parsing dates from text, writing them by pattern or by locale style, and formatting a
 * length of time. Results depend on the process's time zone, so tests that compare local times
 * first set TZ through a scoped guard and build their expected values while it is alive. Parsing
 * reports failure as an empty optional, while an unknown style throws.
 */
#include "Dunmarl/Foundation+Vexmor/Date.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <cmath>
#include <ctime>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// Runs a test in a time zone of its own, far from UTC, so that a formatter left in UTC shows.
class ScopedTimeZone {
public:
    // The initialisers save the old TZ before the body overwrites it. tzset() makes the C library
    // read the new value. TZ belongs to the whole process, so guards must not overlap on different
    // threads.
    explicit ScopedTimeZone(const char* zone)
        : had_(qEnvironmentVariableIsSet("TZ"))
        , old_(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    // Puts TZ back as it was, also when a failed ASSERT leaves the test early. A variable that was
    // unset is removed again, because an empty TZ does not mean the same as none.
    ~ScopedTimeZone()
    {
        if (had_)
            qputenv("TZ", old_);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    bool had_;
    QByteArray old_;
};

// Uses the zone in force at the call, so call it while the intended ScopedTimeZone is alive.
QDateTime localMidnight(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(0, 0), Qt::LocalTime);
}

QDateTime utc(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute), Qt::UTC);
}

TEST(DateTest, PreprocessorDateIsMidnightOfThatDayInTheCurrentZone)
{
    // The same calendar day starts at a different instant in each zone: midnight on 25 December
    // 2014 is 05:00 UTC that day in New York, but 18:30 UTC on the 24th in Kolkata.
    for (const char* zone : { "UTC", "America/New_York", "Asia/Kolkata", "Pacific/Kiritimati" }) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        EXPECT_EQ(dateWithPreprocessorDate("Dec 25 2014"), localMidnight(2014, 12, 25));
        // __DATE__ pads a one-digit day with a second blank.
        EXPECT_EQ(dateWithPreprocessorDate("Mar  5 2015"), localMidnight(2015, 3, 5));
        // simplified() turns the double blank before a one-digit day into one, so that the single
        // blank in the pattern matches.
        const QDate built
            = QDate::fromString(QString::fromLatin1(__DATE__).simplified(), u"MMM d yyyy");
        ASSERT_TRUE(built.isValid());
        EXPECT_EQ(dateWithPreprocessorDate(__DATE__),
            localMidnight(built.year(), built.month(), built.day()));
    }
}

TEST(DateTest, ParsingFailsOnTextThatDoesNotMatch)
{
    const char* const texts[] = {
        "Dez 25 2014", // German month
        "December 25", // no year
        "Feb 30 2014", // no such day
        "Dec 25 2014 12:00", // text left over
        "25 Dec 2014", "",
        "Dec 25 2014\xFF", // not UTF-8
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(dateWithPreprocessorDate(text).has_value());
    }
    EXPECT_FALSE(dateWithPreprocessorDate(nullptr).has_value());
    EXPECT_FALSE(dateWithString(std::optional<QString>(), u"MMM d yyyy").has_value());
    // Empty text does not count as a match even for an empty pattern.
    EXPECT_FALSE(dateWithString(u"", u"").has_value());
}

TEST(DateTest, ParsingUsesTheGivenLocaleAndEnglishByDefault)
{
    ScopedTimeZone tz("Europe/Berlin");
    EXPECT_EQ(dateWithString(u"Mar 3 2015", u"MMM d yyyy"), localMidnight(2015, 3, 3));
    // Locale names are taken with an underscore, as here, or with a hyphen, as in the French case.
    EXPECT_EQ(
        dateWithString(u"Dez. 24 2014"_s, u"MMM d yyyy", u"de_DE"), localMidnight(2014, 12, 24));
    EXPECT_EQ(
        dateWithString(u"24 décembre 2014", u"d MMMM yyyy", u"fr-FR"), localMidnight(2014, 12, 24));
    // A given locale replaces English instead of adding to it, so the English month name is
    // refused here.
    EXPECT_FALSE(dateWithString(u"Dec 24 2014", u"MMM d yyyy", u"de_DE").has_value());

    // Time fields are read in the current zone too.
    EXPECT_EQ(dateWithString(u"2014-12-25 13:45:30", u"yyyy-MM-dd HH:mm:ss"),
        QDateTime(QDate(2014, 12, 25), QTime(13, 45, 30), Qt::LocalTime));
    // An offset in the text overrides the current zone: this is 13:45 UTC, which is 14:45 in
    // Berlin. QDateTime compares instants, so the two sides may be held in different zones.
    EXPECT_EQ(dateWithString(u"2014-12-25 13:45 +0000", u"yyyy-MM-dd HH:mm Z"),
        utc(2014, 12, 25, 13, 45));
}

TEST(DateTest, FormatWritesEnglishInTheCurrentZone)
{
    ScopedTimeZone tz("Asia/Kolkata"); // UTC+05:30
    const QDateTime noon = utc(2014, 12, 25, 12, 0);
    EXPECT_EQ(stringUsingFormat(noon, u"EEEE, MMMM d, yyyy HH:mm"),
        u"Thursday, December 25, 2014 17:30"_s);
    EXPECT_EQ(stringUsingFormat(noon, u"EEE d MMM yy h:mm a"), u"Thu 25 Dec 14 5:30 PM"_s);
    // Quoted letters are copied as they are, while a bare D is the day of the year: 365 - 6 = 359
    // for 25 December in a common year.
    EXPECT_EQ(stringUsingFormat(noon, u"'day' D"), u"day 359"_s);
    // An invalid date gives empty text, whereas an absent one, on the next line, gives no value at
    // all.
    EXPECT_EQ(stringUsingFormat(QDateTime(), u"yyyy"), QString());
    EXPECT_FALSE(stringUsingFormat(std::optional<QDateTime>(), u"yyyy").has_value());

    // What is written reads back as the same point in time.
    const QDateTime back
        = *dateWithString(stringUsingFormat(noon, u"MMM d yyyy HH:mm:ss"), u"MMM d yyyy HH:mm:ss");
    // The text "Dec 25 2014 17:30:00" carries no offset, so the round trip holds only because both
    // calls run in the same zone.
    EXPECT_EQ(back, noon);
}

TEST(DateTest, StylesFollowTheLocale)
{
    ScopedTimeZone tz("Asia/Kolkata");
    const QDateTime noon = utc(2014, 12, 25, 12, 0);
    const QLocale us(u"en_US"_s);
    const QLocale de(u"de_DE"_s);
    EXPECT_EQ(stringUsingDateStyle(noon, DateStyle::Short, DateStyle::None, us), u"12/25/14"_s);
    EXPECT_EQ(stringUsingDateStyle(noon, DateStyle::Short, DateStyle::None, de), u"25.12.14"_s);
    EXPECT_EQ(
        stringUsingDateStyle(noon, DateStyle::Long, DateStyle::None, us), u"December 25, 2014"_s);
    EXPECT_EQ(stringUsingDateStyle(noon, DateStyle::Full, DateStyle::None, de),
        u"Donnerstag, 25. Dezember 2014"_s);
    EXPECT_EQ(stringUsingDateStyle(noon, DateStyle::None, DateStyle::Short, de), u"17:30"_s);
    // Only the start of the date and the digits of the time are checked, which leaves the text
    // joining them free to vary.
    const QString both = stringUsingDateStyle(noon, DateStyle::Medium, DateStyle::Short, us);
    EXPECT_TRUE(both.startsWith(u"Dec 25, 2014")) << both.toStdString();
    EXPECT_TRUE(both.contains(u"5:30")) << both.toStdString();
    EXPECT_EQ(stringUsingDateStyle(noon, DateStyle::None, DateStyle::None, us), QString());

    // Without a locale the system's is used; under the tests' C locale that is plain English.
    EXPECT_EQ(stringUsingDateStyle(noon, DateStyle::Long, DateStyle::None),
        stringUsingDateStyle(noon, DateStyle::Long, DateStyle::None, QLocale::system()));
    // The comparison above would also pass if both strings were empty; this rules that out.
    EXPECT_FALSE(stringUsingDateStyle(noon, DateStyle::Long, DateStyle::None).isEmpty());

    EXPECT_THROW(
        (void)stringUsingDateStyle(noon, DateStyle(5), DateStyle::None, us), std::invalid_argument);
    EXPECT_FALSE(
        stringUsingDateStyle(std::optional<QDateTime>(), DateStyle::Short, DateStyle::Short)
            .has_value());
}

TEST(DateTest, FormattedTimeCountsWholeMinutesAndSeconds)
{
    struct Case {
        double seconds;
        QString expected;
    };
    // Fractions are cut toward zero: 125.5 gives 2 minutes and 5 seconds. Both parts carry the
    // sign, so -90 is "-1m -30s", but -0.5 becomes a plain "0s". Below one minute in size the
    // minutes are left out. For 1e12 + 40, 16666666667 minutes make 1000000000020 seconds, which
    // leaves 20.
    const Case cases[] = {
        { 0, u"0s"_s },
        { 59.9, u"59s"_s },
        { 60, u"1m 0s"_s },
        { 125.5, u"2m 5s"_s },
        { 3600, u"60m 0s"_s },
        { -30, u"-30s"_s },
        { -90, u"-1m -30s"_s },
        { -0.5, u"0s"_s },
        { 119.999, u"1m 59s"_s },
        // Past the point where minutes * 60 leaves 32 bits.
        { 2147483700, u"35791395m 0s"_s },
        { 1e12 + 40, u"16666666667m 20s"_s },
        { -2147483700, u"-35791395m 0s"_s },
        { std::numeric_limits<double>::quiet_NaN(), u"0s"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(formattedTimeFromTimeInterval(c.seconds), c.expected);
    }
    // Infinity has no exact expected text; the call just has to return something that is not
    // empty.
    EXPECT_FALSE(formattedTimeFromTimeInterval(std::numeric_limits<double>::infinity()).isEmpty());
}

} // namespace
