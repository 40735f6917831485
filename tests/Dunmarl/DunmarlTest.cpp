/*
 * Checks the services object: what its construction creates and fills in, and how its properties
 * follow the information dictionary and the home folder. The fixture points HOME at a folder of
 * its own and writes a property list there, which the code under test then reads. Construction
 * works once per process, so the cases about it run in child processes and report through their
 * exit code. The remaining cases share one object from services(), which works because the
 * properties are computed anew at each read. Two groups stand apart: the parsing of version
 * numbers and the search for crash logs.
 */
#include "Dunmarl/Dunmarl.h"

#include "Dunmarl/Bundle.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QSettings>

#include <cstdlib>

using namespace Qt::StringLiterals;
using namespace vexmor;
using ::testing::ElementsAre;

namespace {

// Entries are joined in the given order and are not escaped, so keys and values must be free of
// XML markup such as < or &. Each value becomes a string element, even a version number.
QByteArray infoPlist(const QList<std::pair<const char*, const char*>>& entries)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n";
    for (const auto& [key, value] : entries)
        xml += QByteArray("<key>") + key + "</key><string>" + value + "</string>\n";
    return xml + "</dict></plist>\n";
}

// A home folder of its own, and an information dictionary written into it.
class ServicesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The XDG variables are cleared below because they would otherwise take precedence over
        // HOME and lead the tests into the real user's folders.
        ASSERT_TRUE(home.isValid());
        ::setenv("HOME", home.path().constData(), 1);
        ::unsetenv("XDG_DATA_HOME");
        ::unsetenv("XDG_DOCUMENTS_DIR");
        useInfo(
            { { "CFBundleName", "Vuvavir" }, { "CFBundleIdentifier", "org.example.vuvavir-test" },
                { "CFBundleShortVersionString", "2.5" }, { "CFBundleVersion", "245" } });
    }
    // The path set by useInfo() outlives the fixture object, so it is cleared here rather than
    // left pointing into this test's folder.
    void TearDown() override { detail::setMainBundleInfoFile(QString()); }

    // May be called again within a test: it overwrites the same file and names it anew. A failed
    // assertion leaves only this helper, not the calling test.
    void useInfo(const QList<std::pair<const char*, const char*>>& entries)
    {
        ASSERT_TRUE(home.touch("Info.plist", infoPlist(entries)));
        detail::setMainBundleInfoFile(QFile::decodeName(home.path("Info.plist")));
    }
    QString homePath() const { return home.qpath(); }

    testsupport::TempFolder home;
};

// Construction can happen once per process, so each case that constructs runs in a process of
// its own.
class ServicesDeathTest : public ServicesTest { };

TEST_F(ServicesDeathTest, ConstructionCreatesTheSupportFolderAndFillsTheHandles)
{
    // The threadsafe style starts the test program again for the child, which repeats SetUp and
    // the test body up to EXPECT_EXIT. The child therefore has a home folder of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            Dunmarl* services = Dunmarl::create();
            const bool made = QFileInfo(homePath() + u"/.local/share/Vuvavir"_s).isDir();
            const bool handles = vx == services && client && userDefaults && fileManager
                && notificationCenter && fontManager && distributedNotificationCenter && workspace
                && application == QCoreApplication::instance() && processInfo;
            // A second construction throws before it does anything.
            QSettings* before = userDefaults;
            bool threw = false;
            try {
                (void)Dunmarl::create();
            } catch (const std::logic_error&) {
                // Only the exit code reaches the parent, so the outcome is kept in flags that are
                // combined into 0 or 1 at the end.
                threw = true;
            }
            const bool second = threw && vx == services && userDefaults == before;
            std::exit(made && handles && second ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ServicesDeathTest, AnExistingSupportFolderIsLeftAsItIs)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs these lines as well, so the folder and its file exist in the child's own home
    // before construction.
    ASSERT_TRUE(QDir().mkpath(homePath() + u"/.local/share/Vuvavir"_s));
    ASSERT_TRUE(home.touch(".local/share/Vuvavir/keep", "kept"));
    EXPECT_EXIT(
        {
            Dunmarl::create();
            std::exit(
                testsupport::readFile(home.path(".local/share/Vuvavir/keep")) == "kept" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(ServicesDeathTest, WithoutABundleNameNothingIsCreated)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Replaces the dictionary from SetUp with one that has an identifier but no name, so there is
    // nothing to call the support folder.
    useInfo({ { "CFBundleIdentifier", "org.example.nameless" } });
    EXPECT_EXIT(
        {
            Dunmarl* services = Dunmarl::create();
            const bool absent
                = !services->suppDir() && !services->suppURL() && !services->appName();
            const bool nothing = !QFileInfo::exists(homePath() + u"/.local/share"_s);
            std::exit(absent && nothing ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The properties are computed from the bundle and the file system; a services object made here
// once serves every case of this process.
Dunmarl& services()
{
    // Reuses an object that already exists, since a second create() throws; the static keeps the
    // choice for later calls.
    static Dunmarl* instance = vx ? vx : Dunmarl::create();
    return *instance;
}

TEST_F(ServicesTest, IdentityAndLocations)
{
    Dunmarl& s = services();
    EXPECT_EQ(s.appID(), u"org.example.vuvavir-test"_s);
    EXPECT_EQ(s.appName(), u"Vuvavir"_s);
    EXPECT_EQ(s.appVersionString(), u"2.5"_s);
    // The number comes from CFBundleVersion, not from the "2.5" of the short version string.
    // Further down, with only a short version of "3.0" left, it is 0 and not 3.
    EXPECT_EQ(s.appVersion(), 245);
    EXPECT_EQ(s.prefsPath(), homePath() + u"/Library/Preferences/org.example.vuvavir-test.plist"_s);
    EXPECT_EQ(s.prefsURL(), QUrl::fromLocalFile(s.prefsPath()));
    EXPECT_EQ(s.suppDir(), homePath() + u"/.local/share/Vuvavir"_s);
    EXPECT_EQ(s.suppURL(), QUrl::fromLocalFile(homePath() + u"/.local/share/Vuvavir"_s));
    EXPECT_EQ(s.docDir(), homePath() + u"/Documents"_s);
    EXPECT_EQ(s.deskDir(), homePath() + u"/Desktop"_s);
    EXPECT_EQ(s.docURL(), QUrl::fromLocalFile(s.docDir()));
    EXPECT_EQ(s.resURL(), QUrl::fromLocalFile(s.resDir()));

    // Nothing is cached: a changed dictionary shows at the next read.
    useInfo({ { "CFBundleShortVersionString", "3.0" } });
    EXPECT_EQ(s.appVersionString(), u"3.0"_s);
    EXPECT_FALSE(s.appName().has_value());
    EXPECT_EQ(s.appVersion(), 0);
    // Without an identifier the file is named after the identity the program gave Qt.
    QCoreApplication::setOrganizationDomain(u"example.org"_s);
    // The domain is turned round, so example.org gives the prefix org.example. and the application
    // name follows it.
    EXPECT_EQ(s.prefsPath(),
        homePath() + u"/Library/Preferences/org.example."_s + QCoreApplication::applicationName()
            + u".plist"_s);
    // The domain is process-wide, so it is emptied again for the tests that run later.
    QCoreApplication::setOrganizationDomain(QString());
}

TEST(ServicesVersionTest, LeadingInteger)
{
    // Leading blanks and one sign are accepted, then digits up to the first other character, so
    // "1.2.3" gives 1. A sign must touch its digits, and values outside 32 bits stop at the
    // nearest limit.
    const std::pair<QString, qint32> cases[] = {
        { u"245"_s, 245 },
        { u"1.2.3"_s, 1 },
        { u"  7b"_s, 7 },
        { u"beta"_s, 0 },
        { u""_s, 0 },
        { u"-12x"_s, -12 },
        { u"+3"_s, 3 },
        { u"99999999999"_s, 2147483647 },
        { u"-99999999999"_s, -2147483647 - 1 },
        { u"- 1"_s, 0 },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(detail::versionNumber(text), expected);
    }
}

TEST_F(ServicesTest, CrashLogsOfThisApplication)
{
    Dunmarl& s = services();
    // Without a reports folder the result is absent, not an empty list.
    EXPECT_FALSE(s.appCrashLogs().has_value());
    const QString reports = homePath() + u"/Library/Logs/DiagnosticReports"_s;
    ASSERT_TRUE(QDir().mkpath(reports));
    for (const char* name : { "vuvavir_2015-01-02-101112_host.crash", "VUVAVIR.hang",
             "MyVuvavir_x.crash", "V\xC3\xBCvavir.diag", "other.crash" })
        ASSERT_TRUE(home.touch(QByteArray("Library/Logs/DiagnosticReports/") + name));
    const auto logs = s.appCrashLogs();
    ASSERT_TRUE(logs.has_value());
    QStringList sorted = *logs;
    // Sorting makes the comparison independent of the order in which the folder is listed.
    sorted.sort();
    EXPECT_EQ(sorted,
        (QStringList { u"VUVAVIR.hang"_s, u"V\u00FCvavir.diag"_s,
            u"vuvavir_2015-01-02-101112_host.crash"_s }));
}

} // namespace
