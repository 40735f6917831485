#include "Dunmarl/Foundation+Vexmor/Preferences.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"
#include "Dunmarl/Foundation+Vexmor/internal/PropertyList.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDateTime>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// A home folder of its own for each test, so every test starts from a store without a file.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ::setenv("HOME", home.path().constData(), 1);
        ASSERT_TRUE(home.touch("Info.plist",
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                               "<dict><key>CFBundleIdentifier</key>"
                               "<string>org.example.prefs</string>"
                               "</dict></plist>\n"));
        detail::setMainBundleInfoFile(QFile::decodeName(home.path("Info.plist")));
        file = home.path("Library/Preferences/org.example.prefs.plist");
    }
    void TearDown() override { detail::setMainBundleInfoFile(QString()); }

    // What another program sees in the file.
    QVariantMap onDisk() const
    {
        const auto value = detail::readPropertyList(testsupport::readFile(file));
        return value ? value->toMap() : QVariantMap();
    }

    testsupport::TempFolder home;
    QByteArray file;
};

TEST_F(PreferencesTest, ThePreferencesFileIsNamedAfterTheIdentifier)
{
    EXPECT_EQ(standardPreferencesPath(), QFile::decodeName(file));
    EXPECT_FALSE(QFile::exists(QFile::decodeName(file)));
    setDefaultInt(u"count"_s, 3);
    EXPECT_EQ(onDisk(), (QVariantMap { { u"count"_s, qint64(3) } }));
}

TEST_F(PreferencesTest, TypedReadsOfEachStoredKind)
{
    struct Case {
        const char* name;
        QVariant stored;
        std::optional<QString> string;
        qint64 integer;
        float real;
    };
    const Case cases[] = {
        { "text", u"hello"_s, u"hello"_s, 0, 0 },
        { "digits then text", u"12abc"_s, u"12abc"_s, 12, 12 },
        { "spaced negative", u" -3"_s, u" -3"_s, -3, -3 },
        { "decimal text", u"2.9"_s, u"2.9"_s, 2, 2.9f },
        { "too large text", u"99999999999999999999"_s, u"99999999999999999999"_s,
          std::numeric_limits<qint64>::max(), 1e20f },
        { "integer", 5, u"5"_s, 5, 5 },
        { "real", 2.5, u"2.5"_s, 2, 2.5f },
        { "negative real", -2.5, u"-2.5"_s, -2, -2.5f },
        { "true", true, u"1"_s, 1, 1 },
        { "false", false, u"0"_s, 0, 0 },
        { "bytes", QByteArray("5"), std::nullopt, 0, 0 },
        { "list", QVariantList { 1 }, std::nullopt, 0, 0 },
        { "date", QDateTime::fromSecsSinceEpoch(5, Qt::UTC), std::nullopt, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setDefaultObject(u"key"_s, c.stored);
        EXPECT_EQ(defaultString(u"key"_s), c.string);
        EXPECT_EQ(defaultInt(u"key"_s), c.integer);
        EXPECT_EQ(defaultFloat(u"key"_s), c.real);
    }

    setDefaultInt(u"number"_s, 2);
    EXPECT_EQ(defaultFloat(u"number"_s), 2.0f);
    setDefaultString(u"text"_s, u"x"_s);
    EXPECT_FALSE(defaultArray(u"text"_s).has_value());
    EXPECT_FALSE(defaultDict(u"text"_s).has_value());
    EXPECT_FALSE(defaultURL(u"number"_s).has_value());
    setDefaultFloat(u"float"_s, 0.1f);
    EXPECT_EQ(defaultFloat(u"float"_s), 0.1f);
    setDefaultObject(u"huge"_s, 1e300);
    EXPECT_EQ(defaultInt(u"huge"_s), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(std::isinf(defaultFloat(u"huge"_s)));
    setDefaultObject(u"nan"_s, std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(defaultInt(u"nan"_s), 0);
}

TEST_F(PreferencesTest, MissingKeysAndRemoval)
{
    EXPECT_EQ(defaultInt(u"never"_s), 0);
    EXPECT_EQ(defaultFloat(u"never"_s), 0.0f);
    EXPECT_FALSE(defaultObject(u"never"_s).has_value());
    EXPECT_FALSE(defaultString(u"never"_s).has_value());
    EXPECT_FALSE(defaultURL(u"never"_s).has_value());

    setDefaultInt(u"count"_s, 3);
    EXPECT_EQ(defaultInt(u"count"_s), 3);
    setDefaultString(u"count"_s, std::nullopt);
    EXPECT_FALSE(defaultObject(u"count"_s).has_value());
    for (const auto& remove : std::vector<std::function<void()>> {
             [] { setDefaultObject(u"k"_s, std::nullopt); },
             [] { setDefaultObject(u"k"_s, QVariant()); },
             [] { setDefaultArray(u"k"_s, std::nullopt); },
             [] { setDefaultDict(u"k"_s, std::nullopt); },
             [] { setDefaultURL(u"k"_s, std::nullopt); },
             [] { setDefaultURL(u"k"_s, QUrl()); } }) {
        setDefaultString(u"k"_s, u"v"_s);
        remove();
        EXPECT_FALSE(defaultObject(u"k"_s).has_value());
    }
    EXPECT_EQ(onDisk(), QVariantMap());

    // An absent key reads as nothing and writes nothing.
    const std::optional<QString> absent;
    setDefaultInt(absent, 4);
    EXPECT_EQ(defaultInt(absent), 0);
    EXPECT_FALSE(defaultObject(absent).has_value());
    EXPECT_EQ(onDisk(), QVariantMap());

    // Keys are case-sensitive; slashes at the ends and doubled ones are dropped.
    setDefaultInt(u"Case"_s, 1);
    EXPECT_EQ(defaultInt(u"case"_s), 0);
    setDefaultInt(u"/group//item/"_s, 9);
    EXPECT_EQ(defaultInt(u"group/item"_s), 9);
}

TEST_F(PreferencesTest, ListsDictionariesAndLocations)
{
    const QVariantList list { u"a"_s, qint64(1), QVariantMap { { u"x"_s, true } } };
    setDefaultArray(u"list"_s, list);
    EXPECT_EQ(defaultArray(u"list"_s), list);
    setDefaultArray(u"names"_s, QStringList { u"a"_s, u"b"_s });
    EXPECT_EQ(defaultArray(u"names"_s), (QVariantList { u"a"_s, u"b"_s }));
    const QVariantMap dict { { u"n"_s, 2.5 }, { u"d"_s, QByteArray("\x00\xff", 2) } };
    setDefaultDict(u"dict"_s, dict);
    EXPECT_EQ(defaultDict(u"dict"_s), dict);
    EXPECT_FALSE(defaultArray(u"dict"_s).has_value());

    const QUrl odd = fileURLFromNativePath(home.path("caf\xE9 #1"));
    const QUrl web(u"https://www.example.com/a?b=c"_s);
    for (const QUrl& url : { odd, web }) {
        setDefaultURL(u"url"_s, url);
        EXPECT_EQ(defaultURL(u"url"_s), url);
    }
    EXPECT_EQ(onDisk().value(u"url"_s), u"https://www.example.com/a?b=c"_s);
    setDefaultString(u"url"_s, u"~/Documents/a b"_s);
    EXPECT_EQ(defaultURL(u"url"_s), QUrl::fromLocalFile(home.qpath() + u"/Documents/a b"_s));
    setDefaultString(u"url"_s, u"/srv/data"_s);
    EXPECT_EQ(defaultURL(u"url"_s), QUrl::fromLocalFile(u"/srv/data"_s));
    setDefaultString(u"url"_s, u"not a location"_s);
    EXPECT_FALSE(defaultURL(u"url"_s).has_value());
}

TEST_F(PreferencesTest, ValuesAPropertyListCannotHoldAreRefused)
{
    setDefaultString(u"key"_s, u"kept"_s);
    EXPECT_THROW(setDefaultObject(u"key"_s, QPoint(1, 2)), std::invalid_argument);
    EXPECT_THROW(setDefaultString(u"key"_s, u"bell\a"_s), std::invalid_argument);
    EXPECT_THROW(setDefaultString(u"key"_s, QString(QChar(0xD800))), std::invalid_argument);
    EXPECT_THROW(setDefaultArray(u"key"_s, QVariantList { QVariant::fromValue(QPoint()) }),
                 std::invalid_argument);
    EXPECT_THROW(setDefaultDict(u"key"_s, QVariantMap { { u"\x01"_s, 1 } }), std::invalid_argument);
    EXPECT_THROW(setDefaultObject(u"key"_s, QDateTime()), std::invalid_argument);
    EXPECT_THROW(setDefaultInt(u"\x02"_s, 1), std::invalid_argument);
    EXPECT_THROW(setDefaultInt(QString(), 1), std::invalid_argument);
    EXPECT_THROW(setDefaultInt(u"//"_s, 1), std::invalid_argument);
    EXPECT_EQ(defaultString(u"key"_s), u"kept"_s);
    EXPECT_EQ(onDisk(), (QVariantMap { { u"key"_s, u"kept"_s } }));
    EXPECT_FALSE(defaultObject(QString()).has_value());
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptBesideTheNewOne)
{
    ASSERT_TRUE(home.mkdir("Library"));
    ASSERT_TRUE(home.mkdir("Library/Preferences"));
    const QByteArray damaged = "<plist><dict><key>count</key><integer>7</inte";
    ASSERT_TRUE(testsupport::writeFile(file, damaged));

    EXPECT_EQ(defaultInt(u"count"_s), 0);
    setDefaultInt(u"fresh"_s, 1);
    EXPECT_EQ(onDisk(), (QVariantMap { { u"fresh"_s, qint64(1) } }));
    EXPECT_EQ(testsupport::readFile(file + ".unreadable"), damaged);
}

TEST_F(PreferencesTest, FilesOfOtherProgramsAreRead)
{
    ASSERT_TRUE(home.mkdir("Library"));
    ASSERT_TRUE(home.mkdir("Library/Preferences"));
    ASSERT_TRUE(testsupport::writeFile(
        file,
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist SYSTEM \"PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>_welcome_asked</key>\n\t<integer>7</integer>\n"
        "\t<key>big</key>\n\t<integer>18446744073709551615</integer>\n"
        "\t<key>ratio</key>\n\t<real>-infinity</real>\n"
        "\t<key>when</key>\n\t<date>2015-01-02T10:11:12Z</date>\n"
        "\t<key>blob</key>\n\t<data>\n\tAAH/\n\t</data>\n"
        "</dict>\n</plist>\n"));
    EXPECT_EQ(defaultInt(u"_welcome_asked"_s), 7);
    EXPECT_EQ(defaultObject(u"big"_s), QVariant(std::numeric_limits<quint64>::max()));
    EXPECT_EQ(defaultInt(u"big"_s), std::numeric_limits<qint64>::max());
    EXPECT_EQ(defaultFloat(u"ratio"_s), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(defaultObject(u"when"_s),
              QVariant(QDateTime(QDate(2015, 1, 2), QTime(10, 11, 12), Qt::UTC)));
    EXPECT_EQ(defaultObject(u"blob"_s), QVariant(QByteArray("\x00\x01\xff", 3)));
}

TEST_F(PreferencesTest, AnotherPropertyListReaderReadsTheFile)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    ASSERT_FALSE(python.isEmpty()) << "python3 (tools/install-deps.sh) reads the file back";

    setDefaultString(u"text"_s, u"a\r\nb <&> \"é\" \U0001F600"_s);
    setDefaultInt(u"count"_s, -9007199254740993);
    setDefaultFloat(u"ratio"_s, 0.5f);
    setDefaultObject(u"flag"_s, true);
    setDefaultObject(u"when"_s, QDateTime(QDate(2015, 1, 2), QTime(10, 11, 12, 999), Qt::UTC));
    setDefaultObject(u"blob"_s, QByteArray("\x00\xff", 2));
    setDefaultArray(u"list"_s, QVariantList { u"x"_s, qint64(1) });
    setDefaultDict(u"dict"_s, QVariantMap { { u"k\r"_s, false } });
    setDefaultURL(u"url"_s, QUrl(u"https://www.example.com/a b"_s));

    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"PYTHONIOENCODING"_s, u"utf-8"_s);
    reader.setProcessEnvironment(environment);
    reader.start(python,
                 { u"-c"_s,
                   u"import plistlib, sys\n"
                   "with open(sys.argv[1], 'rb') as f:\n"
                   "    d = plistlib.load(f)\n"
                   "for k in sorted(d):\n"
                   "    print(repr(k), repr(d[k]))\n"_s,
                   QFile::decodeName(file) });
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().constData();
    EXPECT_EQ(QString::fromUtf8(reader.readAllStandardOutput()),
              u"'blob' b'\\x00\\xff'\n"
              "'count' -9007199254740993\n"
              "'dict' {'k\\r': False}\n"
              "'flag' True\n"
              "'list' ['x', 1]\n"
              "'ratio' 0.5\n"
              "'text' 'a\\r\\nb <&> \"é\" \U0001F600'\n"
              "'url' 'https://www.example.com/a%20b'\n"
              "'when' datetime.datetime(2015, 1, 2, 10, 11, 12)\n"_s);
}

TEST_F(PreferencesTest, WritesFromManyThreadsAllArrive)
{
    constexpr int threads = 4;
    constexpr int perThread = 8;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([t] {
            for (int i = 0; i < perThread; ++i) {
                const QString key = u"t%1_%2"_s.arg(t).arg(i);
                setDefaultInt(key, t * 100 + i);
                (void)defaultInt(u"t0_0"_s);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    const QVariantMap stored = onDisk();
    EXPECT_EQ(stored.size(), threads * perThread);
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(defaultInt(u"t%1_%2"_s.arg(t).arg(i)), t * 100 + i);
}

using PreferencesDeathTest = PreferencesTest;

TEST_F(PreferencesDeathTest, AWriteSurvivesAnAbruptEndOfTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test from the start, with a home of its own: it is told this one (and
    // keeps it when it passes this line itself).
    ::setenv("VEXMOR_TEST_PARENT_HOME", home.path().constData(), 0);
    EXPECT_EXIT(
        {
            ::setenv("HOME", ::getenv("VEXMOR_TEST_PARENT_HOME"), 1);
            setDefaultInt(u"count"_s, 41);
            ::_exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    ::unsetenv("VEXMOR_TEST_PARENT_HOME");
    EXPECT_EQ(onDisk(), (QVariantMap { { u"count"_s, qint64(41) } }));
}

} // namespace
