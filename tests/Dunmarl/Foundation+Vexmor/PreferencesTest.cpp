/*
 * Tests the functions that store and read preferences, and the property list reader and writer
 * they rest on. A fixture test gets a new home folder and an Info.plist whose identifier names the
 * preferences file. It then writes values through the setters and checks them with the typed
 * getters, by parsing the file directly, or from a child process that starts without the parent's
 * state. The property list tests skip the store and hand text and values straight to the parser
 * and writer. HOME and the info file decide where the file lies, so both must be set before a test
 * touches a preference.
 */
#include "Dunmarl/Foundation+Vexmor/Preferences.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"
#include "Dunmarl/Foundation+Vexmor/internal/PropertyList.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTimeZone>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;
using namespace vexmor;

// Failures show values as QDebug writes them.
void PrintTo(const QVariant& value, std::ostream* out)
{
    QString text;
    // The temporary QDebug is destroyed at the end of this statement, which flushes its stream, so
    // text is complete when the next line reads it.
    QDebug(&text) << value;
    *out << text.toStdString();
}

namespace {

// Lists nested `depth` deep, the outermost counting as 1.
QVariantList nestedLists(int depth)
{
    QVariantList list;
    // Starts from an empty list, which is depth 1, and wraps it depth - 1 times: 3 gives [[[]]].
    // The explicit QVariant makes the old list an element of the new one; bare braces around a
    // list could be taken as a copy that adds no level.
    for (int i = 1; i < depth; ++i)
        list = QVariantList { QVariant(list) };
    return list;
}

// The same nesting as nestedLists, but as XML: 2 gives <array><array></array></array>, which has
// to parse to nestedLists(2).
QByteArray nestedArrays(int depth)
{
    return QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth);
}

// A home folder of its own for each test, so every test starts from a store without a file.
class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // home folder that was not made.
        ASSERT_TRUE(home.isValid());
        ::setenv("HOME", home.path().constData(), 1);
        ASSERT_TRUE(home.touch("Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
            "<dict><key>CFBundleIdentifier</key>"
            "<string>org.example.prefs</string>"
            "</dict></plist>\n"));
        detail::setMainBundleInfoFile(QFile::decodeName(home.path("Info.plist")));
        // Only the path is worked out here. Library/Preferences does not exist yet: the first
        // write has to create it, and a test that plants a file makes both folders itself.
        file = home.path("Library/Preferences/org.example.prefs.plist");
    }
    // The parent home variable has to go because it is set without overwriting: left in place, it
    // would send the child of a later test to this test's folder. HOME is not put back, as each
    // SetUp sets it anew.
    void TearDown() override
    {
        detail::setMainBundleInfoFile(QString());
        ::unsetenv("VEXMOR_TEST_PARENT_HOME");
    }

    // Runs `check` in a new process that opens this test's store from its file, as the next start
    // of the program does; the test fails unless `check` returns true. The child runs the test from
    // the start with a home of its own and is told this one, which it keeps when it passes here.
    void inAnotherProcess(bool (*check)())
    {
        // The threadsafe style starts the test program again for the child instead of only
        // forking, so nothing the parent's store holds in memory can answer for the file.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        ::setenv("VEXMOR_TEST_PARENT_HOME", home.path().constData(), 0);
        // The statement runs only in the child, after the child has run the test body up to here
        // in its own home; HOME is switched before check so that the store's path leads to the
        // parent's file. _exit skips destructors and exit handlers, which leaves the result of
        // check as the only thing that decides the status. A crash in check fails the test too,
        // without ending the parent.
        EXPECT_EXIT(
            {
                ::setenv("HOME", ::getenv("VEXMOR_TEST_PARENT_HOME"), 1);
                ::_exit(check() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }

    // What another program sees in the file.
    QVariantMap onDisk() const
    {
        // Goes around the store, so a value that was only kept in memory does not show up. Bytes
        // that do not parse, or a top value that is no dictionary, give an empty map, so comparing
        // with an empty map does not prove that the file is valid.
        const auto value = detail::readPropertyList(testsupport::readFile(file));
        return value ? value->toMap() : QVariantMap();
    }

    testsupport::TempFolder home;
    // Kept as native bytes and set in SetUp; Qt's file functions need it passed through
    // QFile::decodeName.
    QByteArray file;
};

TEST_F(PreferencesTest, ThePreferencesFileIsNamedAfterTheIdentifier)
{
    EXPECT_EQ(standardPreferencesPath(), QFile::decodeName(file));
    // Asking for the path must not create the file; it appears with the first write.
    EXPECT_FALSE(QFile::exists(QFile::decodeName(file)));
    setDefaultInt(u"count"_s, 3);
    EXPECT_EQ(onDisk(), (QVariantMap { { u"count"_s, qint64(3) } }));
}

TEST_F(PreferencesTest, WithoutAnIdentifierTheFileIsNamedAfterQtsIdentity)
{
    // A valid property list whose dictionary has no CFBundleIdentifier, which is what brings the
    // fallback name into use.
    ASSERT_TRUE(home.touch("Other.plist", "<plist version=\"1.0\"><dict/></plist>"));
    detail::setMainBundleInfoFile(QFile::decodeName(home.path("Other.plist")));
    // Organization domain and application name belong to the whole process, so they are saved here
    // and put back at the end for the tests that follow.
    const QString domain = QCoreApplication::organizationDomain();
    const QString name = QCoreApplication::applicationName();
    const QString folder = QFile::decodeName(home.path("Library/Preferences/"));
    // From here on the checks are EXPECTs, not ASSERTs, so a failure does not leave the function
    // before the identity is restored.
    QCoreApplication::setOrganizationDomain(u"example.org"_s);
    QCoreApplication::setApplicationName(u"Tool"_s);
    // The parts of the domain are reversed and the application name is appended: example.org and
    // Tool give org.example.Tool. With an empty domain the name stands alone, without a leading
    // dot.
    EXPECT_EQ(standardPreferencesPath(), folder + u"org.example.Tool.plist"_s);
    QCoreApplication::setOrganizationDomain(QString());
    EXPECT_EQ(standardPreferencesPath(), folder + u"Tool.plist"_s);
    setDefaultInt(u"count"_s, 3);
    EXPECT_EQ(defaultInt(u"count"_s), 3);
    EXPECT_TRUE(QFile::exists(folder + u"Tool.plist"_s));
    QCoreApplication::setOrganizationDomain(domain);
    QCoreApplication::setApplicationName(name);
}

TEST_F(PreferencesTest, TypedReadsOfEachStoredKind)
{
    struct Case {
        const char* name;
        QVariant stored;
        // Empty where a string read must find nothing, because the stored kind has no text form.
        std::optional<QString> string;
        qint64 integer;
        float real;
    };
    // Text is read as a number from its leading part: "12abc" gives 12, and " -3" gives -3 past
    // the space. Integer reads cut towards zero, so -2.5 gives -2 and not -3, and twenty nines
    // stop at the largest qint64 instead of wrapping. Truth values count as 1 and 0, also as
    // strings. Bytes are not taken for text: QByteArray("5") gives neither a string nor 5.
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
        // All cases share one key, so each write also has to replace a value of another kind.
        setDefaultObject(u"key"_s, c.stored);
        EXPECT_EQ(defaultString(u"key"_s), c.string);
        EXPECT_EQ(defaultInt(u"key"_s), c.integer);
        EXPECT_EQ(defaultFloat(u"key"_s), c.real);
    }

    setDefaultInt(u"number"_s, 2);
    EXPECT_EQ(defaultFloat(u"number"_s), 2.0f);
    setDefaultString(u"text"_s, u"x"_s);
    // Lists, dictionaries and locations are not converted from other kinds; a mismatch reads like
    // a missing key.
    EXPECT_FALSE(defaultArray(u"text"_s).has_value());
    EXPECT_FALSE(defaultDict(u"text"_s).has_value());
    EXPECT_FALSE(defaultURL(u"number"_s).has_value());
    setDefaultFloat(u"float"_s, 0.1f);
    // Compared exactly: 0.1f has no finite decimal form as short as it looks, and the stored real
    // must still give back the same float.
    EXPECT_EQ(defaultFloat(u"float"_s), 0.1f);
    setDefaultObject(u"huge"_s, 1e300);
    // 1e300 lies beyond both qint64 and float. The integer read stops at the limit, while the
    // float read becomes infinite.
    EXPECT_EQ(defaultInt(u"huge"_s), std::numeric_limits<qint64>::max());
    EXPECT_TRUE(std::isinf(defaultFloat(u"huge"_s)));
    setDefaultObject(u"nan"_s, std::numeric_limits<double>::quiet_NaN());
    // NaN has no integer value and converting it directly is undefined in C++, so the read has to
    // catch it and give 0.
    EXPECT_EQ(defaultInt(u"nan"_s), 0);
}

TEST_F(PreferencesTest, MissingKeysAndRemoval)
{
    // The number getters return plain values, so a missing key looks the same as a stored 0; only
    // the getters that return an optional can tell them apart.
    EXPECT_EQ(defaultInt(u"never"_s), 0);
    EXPECT_EQ(defaultFloat(u"never"_s), 0.0f);
    EXPECT_FALSE(defaultObject(u"never"_s).has_value());
    EXPECT_FALSE(defaultString(u"never"_s).has_value());
    EXPECT_FALSE(defaultURL(u"never"_s).has_value());

    setDefaultInt(u"count"_s, 3);
    EXPECT_EQ(defaultInt(u"count"_s), 3);
    // An empty optional removes the key whatever kind it holds: here the string setter removes an
    // integer.
    setDefaultString(u"count"_s, std::nullopt);
    EXPECT_FALSE(defaultObject(u"count"_s).has_value());
    // Each setter removes on an empty optional, and an invalid QVariant or an empty QUrl counts as
    // no value too. The key is written again before each removal, so each one has something to
    // remove.
    for (const auto& remove :
        std::vector<std::function<void()>> { [] { setDefaultObject(u"k"_s, std::nullopt); },
            [] { setDefaultObject(u"k"_s, QVariant()); },
            [] { setDefaultArray(u"k"_s, std::nullopt); },
            [] { setDefaultDict(u"k"_s, std::nullopt); },
            [] { setDefaultURL(u"k"_s, std::nullopt); }, [] { setDefaultURL(u"k"_s, QUrl()); } }) {
        setDefaultString(u"k"_s, u"v"_s);
        remove();
        EXPECT_FALSE(defaultObject(u"k"_s).has_value());
    }
    // The removals must reach the file as well, not only later reads in this process.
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
    // The key is normalized before it is used: "/group//item/" becomes "group/item", so both
    // spellings name one entry.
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
    // The length is given because the bytes begin with a NUL, which would end a plain C string at
    // length 0.
    const QVariantMap dict { { u"n"_s, 2.5 }, { u"d"_s, QByteArray("\x00\xff", 2) } };
    setDefaultDict(u"dict"_s, dict);
    EXPECT_EQ(defaultDict(u"dict"_s), dict);
    EXPECT_FALSE(defaultArray(u"dict"_s).has_value());

    // The byte E9 alone is not valid UTF-8, and an unescaped # would start a fragment. The
    // location has to carry the native bytes of the name through the store unchanged.
    const QUrl odd = fileURLFromNativePath(home.path("caf\xE9 #1"));
    const QUrl web(u"https://www.example.com/a?b=c"_s);
    for (const QUrl& url : { odd, web }) {
        setDefaultURL(u"url"_s, url);
        EXPECT_EQ(defaultURL(u"url"_s), url);
    }
    // A location is stored as plain text, so a string written by other means can be read as a
    // location too, as the next lines do.
    EXPECT_EQ(onDisk().value(u"url"_s), u"https://www.example.com/a?b=c"_s);
    // A leading ~ stands for the home folder and an absolute path becomes a file URL, while text
    // that is neither a path nor a URL gives nothing.
    setDefaultString(u"url"_s, u"~/Documents/a b"_s);
    EXPECT_EQ(defaultURL(u"url"_s), QUrl::fromLocalFile(home.qpath() + u"/Documents/a b"_s));
    setDefaultString(u"url"_s, u"/srv/data"_s);
    EXPECT_EQ(defaultURL(u"url"_s), QUrl::fromLocalFile(u"/srv/data"_s));
    setDefaultString(u"url"_s, u"not a location"_s);
    EXPECT_FALSE(defaultURL(u"url"_s).has_value());
}

TEST_F(PreferencesTest, ValuesAPropertyListCannotHoldAreRefused)
{
    // Stored first to show that a refused write changes nothing: after all the throws below, both
    // the store and the file must still hold this value and no other key.
    setDefaultString(u"key"_s, u"kept"_s);
    EXPECT_THROW(setDefaultObject(u"key"_s, QPoint(1, 2)), std::invalid_argument);
    EXPECT_THROW(setDefaultString(u"key"_s, u"bell\a"_s), std::invalid_argument);
    // Half of a surrogate pair has no UTF-8 form. Control characters such as the bell above are
    // not allowed in XML 1.0, not even escaped.
    EXPECT_THROW(setDefaultString(u"key"_s, QString(QChar(0xD800))), std::invalid_argument);
    // The check goes into lists and dictionaries, down to the dictionary keys, and does not stop
    // at the outer value.
    EXPECT_THROW(setDefaultArray(u"key"_s, QVariantList { QVariant::fromValue(QPoint()) }),
        std::invalid_argument);
    EXPECT_THROW(setDefaultDict(u"key"_s, QVariantMap { { u"\x01"_s, 1 } }), std::invalid_argument);
    // This is a valid QVariant that holds an invalid date, so it is refused; an invalid QVariant
    // would remove the key instead.
    EXPECT_THROW(setDefaultObject(u"key"_s, QDateTime()), std::invalid_argument);
    EXPECT_THROW(setDefaultInt(u"\x02"_s, 1), std::invalid_argument);
    EXPECT_THROW(setDefaultInt(QString(), 1), std::invalid_argument);
    // Once its slashes are dropped this key is empty, and an empty key cannot be written. Reading
    // one gives nothing and does not throw.
    EXPECT_THROW(setDefaultInt(u"//"_s, 1), std::invalid_argument);
    EXPECT_EQ(defaultString(u"key"_s), u"kept"_s);
    EXPECT_EQ(onDisk(), (QVariantMap { { u"key"_s, u"kept"_s } }));
    EXPECT_FALSE(defaultObject(QString()).has_value());

    // The file's dictionary is one level: a list 511 deep is the deepest that it holds.
    EXPECT_THROW(setDefaultArray(u"deep"_s, nestedLists(512)), std::invalid_argument);
    setDefaultArray(u"deep"_s, nestedLists(511));
    EXPECT_EQ(onDisk().value(u"deep"_s), QVariant(nestedLists(511)));
}

TEST_F(PreferencesTest, AnUnreadableFileIsKeptBesideTheNewOne)
{
    ASSERT_TRUE(home.mkdir("Library"));
    ASSERT_TRUE(home.mkdir("Library/Preferences"));
    // The text breaks off inside a closing tag, after a complete key and number. The 7 must not be
    // picked out of it: a file counts as a whole or not at all.
    const QByteArray damaged = "<plist><dict><key>count</key><integer>7</inte";
    ASSERT_TRUE(testsupport::writeFile(file, damaged));

    EXPECT_EQ(defaultInt(u"count"_s), 0);
    setDefaultInt(u"fresh"_s, 1);
    EXPECT_EQ(onDisk(), (QVariantMap { { u"fresh"_s, qint64(1) } }));
    // Compared byte for byte, so the old file has to be set aside as it was and not written anew.
    EXPECT_EQ(testsupport::readFile(file + ".unreadable"), damaged);
}

TEST(PropertyListTest, ReadsWhatWritersWriteAndRefusesTheRest)
{
    // Wraps a body in a correct frame, so that a refusal can only come from the body.
    const auto plist = [](const QByteArray& body) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body
            + "</plist>\n";
    };
    const QDateTime when(QDate(2015, 1, 2), QTime(10, 11, 12), Qt::UTC);
    struct Case {
        const char* name;
        QByteArray text;
        std::optional<QVariant> value; // absent: refused
    };
    // The data element in the first case spans lines of 60 and 4 characters, which give 45 and 3
    // bytes; the white space around them does not count. Its -0.0 is expected as 0.0 because the
    // two compare equal, so the sign is checked in the next test. Reals out of range become zero
    // or infinity and are not refused. The cases with a NUL byte pass explicit lengths, 37 and 20,
    // because the text would otherwise end at the NUL.
    const Case cases[] = {
        // As a common writer lays a file out.
        { "indented file with a document type",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<!DOCTYPE plist PUBLIC \"-//Example//DTD PLIST 1.0//EN\" "
            "\"https://www.example.com/DTDs/PropertyList-1.0.dtd\">\n"
            "<plist version=\"1.0\">\n<dict>\n"
            "\t<key>a</key>\n\t<real>-0.0</real>\n"
            "\t<key>b</key>\n\t<date>2015-01-02T10:11:12Z</date>\n"
            "\t<key>c</"
            "key>\n\t<data>\n\tAAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8gISIjJCUmJygpKiss\n"
            "\tLS4v\n\t</data>\n"
            "\t<key>e</key>\n\t<data>\n\t</data>\n"
            "\t<key>f</key>\n\t<real>inf</real>\n"
            "\t<key>l</key>\n\t<array/>\n"
            "\t<key>t</key>\n\t<true/>\n"
            "</dict>\n</plist>\n",
            QVariantMap { { u"a"_s, 0.0 }, { u"b"_s, when },
                { u"c"_s,
                    QByteArray::fromHex("000102030405060708090a0b0c0d0e0f10111213141516171819"
                                        "1a1b1c1d1e1f202122232425262728292a2b2c2d2e2f") },
                { u"e"_s, QByteArray() }, { u"f"_s, std::numeric_limits<double>::infinity() },
                { u"l"_s, QVariantList() }, { u"t"_s, true } } },
        { "comments around values", plist("<!-- a --><array> <!-- b --> </array>") + "<!-- c -->\n",
            QVariantList() },
        { "empty truth value", plist("<false></false>"), false },
        { "first and last writable dates",
            plist("<array><date>0001-01-01T00:00:00Z</date><date>9999-12-31T23:59:59Z</date></"
                  "array>"),
            QVariantList { QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC),
                QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC) } },
        { "512 levels", plist(nestedArrays(512)), nestedLists(512) },
        { "reals beyond the range of a double",
            plist("<array><real>1e-400</real><real>-1E-400</real><real>1e400</real>"
                  "<real>-.5e999</real></array>"),
            QVariantList { 0.0, -0.0, std::numeric_limits<double>::infinity(),
                -std::numeric_limits<double>::infinity() } },
        // Refused.
        { "513 levels", plist(nestedArrays(513)), std::nullopt },
        { "fractional seconds", plist("<date>2015-01-02T10:11:12.500Z</date>"), std::nullopt },
        { "date without offset", plist("<date>2015-01-02T10:11:12</date>"), std::nullopt },
        { "date with an offset", plist("<date>2015-01-02T10:11:12+01:00</date>"), std::nullopt },
        { "zero offset", plist("<date>2015-01-02T10:11:12+00:00</date>"), std::nullopt },
        { "day only", plist("<date>2015-01-02</date>"), std::nullopt },
        { "spaces around a date", plist("<date> 2015-01-02T10:11:12Z </date>"), std::nullopt },
        { "no such day", plist("<date>2015-02-30T10:11:12Z</date>"), std::nullopt },
        { "hour 24", plist("<date>2015-01-02T24:00:00Z</date>"), std::nullopt },
        { "year 0", plist("<date>0000-12-31T00:00:00Z</date>"), std::nullopt },
        { "empty date", plist("<date></date>"), std::nullopt },
        { "text after the property list", plist("<string>a</string>") + "junk", std::nullopt },
        { "a second value", plist("<string>a</string><string>b</string>"), std::nullopt },
        { "no value", plist(""), std::nullopt },
        { "text between elements", plist("<array>x<string>a</string></array>"), std::nullopt },
        { "text in a dictionary", plist("<dict><key>k</key>x<true/></dict>"), std::nullopt },
        { "text beside the value", plist("x<true/>"), std::nullopt },
        { "data that is not base64", plist("<data>!!!</data>"), std::nullopt },
        { "data without padding", plist("<data>AAE</data>"), std::nullopt },
        { "padding inside data", plist("<data>AA==AAAA</data>"), std::nullopt },
        { "text in a truth value", plist("<true>x</true>"), std::nullopt },
        { "a digit in a truth value", plist("<false>0</false>"), std::nullopt },
        { "a key without a value", plist("<dict><key>k</key></dict>"), std::nullopt },
        { "an unknown element", plist("<number>1</number>"), std::nullopt },
        { "a real that is no number", plist("<real>1e</real>"), std::nullopt },
        // Not well-formed, though Qt's stream reader reads it.
        { "a NUL byte in an attribute name",
            QByteArray("<plist ver\0sion=\"1.0\"><true/></plist>", 37), std::nullopt },
        { "an attribute name starting with ~", "<plist ~version=\"1.0\"><true/></plist>",
            std::nullopt },
        { "an attribute name starting with ~ inside",
            plist("<array><string ~a=\"1\">x</string></array>"), std::nullopt },
        { "an invalid byte after the property list", plist("<true/>") + "\xff", std::nullopt },
        { "a NUL byte in a string", plist(QByteArray("<string>a\0b</string>", 20)), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Compares the optionals themselves: a refused text must give no value at all, which
        // differs from a value that is false, zero or empty.
        EXPECT_EQ(detail::readPropertyList(c.text), c.value);
    }
}

TEST(PropertyListTest, WritesNothingItCannotReadBack)
{
    // Looks at the sign bit because -0.0 == 0.0 holds, so a plain comparison would miss a lost
    // minus sign.
    EXPECT_TRUE(
        std::signbit(detail::readPropertyList(detail::writePropertyList(-0.0))->toDouble()));
    // Dates are writable from year 1 to 9999 in UTC. Half past midnight on 0001-01-01 at one hour
    // ahead of UTC is 23:30 of the day before, and so out of range. QDate has no year 0, which
    // makes the last day of year -1 the day before the first writable one.
    const QVariant unwritable[] = {
        QDateTime(),
        QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(-1, 12, 31), QTime(0, 0), Qt::UTC),
        QDateTime(QDate(1, 1, 1), QTime(0, 30), QTimeZone(3600)), // the year before 1 in UTC
        QVariantList { 1, QDateTime(QDate(12000, 1, 1), QTime(0, 0), Qt::UTC) },
        nestedLists(513),
    };
    for (const QVariant& value : unwritable) {
        SCOPED_TRACE(value.toString().toStdString());
        // The writer reports a value it cannot hold by returning no bytes, and propertyListValue
        // has to refuse the same values.
        EXPECT_TRUE(detail::writePropertyList(value).isEmpty());
        EXPECT_FALSE(detail::propertyListValue(value).has_value());
    }
    // Exactly at the limit: 512 levels go through writer and reader, where 513 were refused above.
    const QVariant deepest = nestedLists(512);
    EXPECT_EQ(detail::readPropertyList(detail::writePropertyList(deepest)), deepest);
}

TEST_F(PreferencesTest, FilesOfOtherProgramsAreRead)
{
    ASSERT_TRUE(home.mkdir("Library"));
    ASSERT_TRUE(home.mkdir("Library/Preferences"));
    ASSERT_TRUE(testsupport::writeFile(file,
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
    // 18446744073709551615 is the largest quint64 and does not fit a qint64. The untyped read
    // keeps it exact, while the integer read stops at the largest qint64.
    EXPECT_EQ(defaultObject(u"big"_s), QVariant(std::numeric_limits<quint64>::max()));
    EXPECT_EQ(defaultInt(u"big"_s), std::numeric_limits<qint64>::max());
    // The reader takes the long spelling of infinity as well as the inf used in the earlier test.
    EXPECT_EQ(defaultFloat(u"ratio"_s), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(defaultObject(u"when"_s),
        QVariant(QDateTime(QDate(2015, 1, 2), QTime(10, 11, 12), Qt::UTC)));
    EXPECT_EQ(defaultObject(u"blob"_s), QVariant(QByteArray("\x00\x01\xff", 3)));
}

TEST_F(PreferencesTest, AnotherPropertyListReaderReadsTheFile)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    ASSERT_FALSE(python.isEmpty()) << "python3 (tools/install-deps.sh) reads the file back";

    // An XML parser turns a raw CR LF into LF, so the carriage return only survives if the writer
    // escapes it; the dictionary key below tests the same for keys.
    setDefaultString(u"text"_s, u"a\r\nb <&> \"é\" \U0001F600"_s);
    // One below -2^53, which a double cannot hold, so a detour through floating point would show
    // as a changed last digit.
    setDefaultInt(u"count"_s, -9007199254740993);
    setDefaultFloat(u"ratio"_s, 0.5f);
    setDefaultObject(u"flag"_s, true);
    // Dates are stored in whole seconds: the 999 milliseconds are cut off, not rounded up to
    // 10:11:13.
    setDefaultObject(u"when"_s, QDateTime(QDate(2015, 1, 2), QTime(10, 11, 12, 999), Qt::UTC));
    setDefaultObject(u"blob"_s, QByteArray("\x00\xff", 2));
    setDefaultArray(u"list"_s, QVariantList { u"x"_s, qint64(1) });
    setDefaultDict(u"dict"_s, QVariantMap { { u"k\r"_s, false } });
    setDefaultURL(u"url"_s, QUrl(u"https://www.example.com/a b"_s));
    setDefaultObject(u"zero"_s, -0.0);

    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The output holds characters beyond ASCII and is decoded as UTF-8 below, so Python must not
    // choose its encoding from the locale.
    environment.insert(u"PYTHONIOENCODING"_s, u"utf-8"_s);
    reader.setProcessEnvironment(environment);
    // The keys are sorted to fix the order of the lines, and repr shows the type as well as the
    // value: True is not 1, and bytes carry a b.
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
        "'when' datetime.datetime(2015, 1, 2, 10, 11, 12)\n"
        "'zero' -0.0\n"_s);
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
                // The value tells thread and step apart, as in 205 for thread 2 and step 5. The
                // read after it mixes reads in among the writes of the other threads; its result
                // does not matter.
                setDefaultInt(key, t * 100 + i);
                (void)defaultInt(u"t0_0"_s);
            }
        });
    for (std::thread& worker : workers)
        worker.join();
    // Read after all threads are joined. If one write put back an older state of the file, keys of
    // another thread would be missing and there would be fewer than 4 * 8 = 32.
    const QVariantMap stored = onDisk();
    EXPECT_EQ(stored.size(), threads * perThread);
    for (int t = 0; t < threads; ++t)
        for (int i = 0; i < perThread; ++i)
            EXPECT_EQ(defaultInt(u"t%1_%2"_s.arg(t).arg(i)), t * 100 + i);
}

using PreferencesDeathTest = PreferencesTest;

// GoogleTest runs suites whose name ends in DeathTest before the others, which is why the fixture
// has this second name.
TEST_F(PreferencesDeathTest, AWriteSurvivesAnAbruptEndOfTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child runs this test from the start, with a home of its own: it is told this one (and
    // keeps it when it passes this line itself).
    ::setenv("VEXMOR_TEST_PARENT_HOME", home.path().constData(), 0);
    // _exit runs no destructors or exit handlers, so the value must be in the file by the time
    // setDefaultInt returns. Status 3 shows that the child got past the write.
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

TEST_F(PreferencesDeathTest, ADeeplyNestedFileReadsAsUnreadable)
{
    ASSERT_TRUE(home.mkdir("Library"));
    ASSERT_TRUE(home.mkdir("Library/Preferences"));
    // Well-formed, but far deeper than the 512 levels the reader allows. The count comes before
    // the deep part and must still read as missing.
    const QByteArray nested = "<plist version=\"1.0\"><dict><key>count</key><integer>7</integer>"
                              "<key>deep</key>"
        + nestedArrays(15000) + "</dict></plist>\n";
    ASSERT_TRUE(testsupport::writeFile(file, nested));

    inAnotherProcess([] {
        // Static because the message handler is a plain function pointer and cannot capture a
        // local variable.
        static int warnings = 0;
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            warnings += type == QtWarningMsg;
        });
        // Two reads but one warning: the unreadable file is reported once, not at each access.
        const bool empty = defaultInt(u"count"_s) == 0 && !defaultObject(u"deep"_s);
        return empty && warnings == 1;
    });
    // The child only read preferences, so opening the store is enough to set the file aside,
    // without a write.
    EXPECT_EQ(testsupport::readFile(file + ".unreadable"), nested);
}

TEST_F(PreferencesDeathTest, AFarDateIsRefusedAndTheOtherPreferencesStayReadable)
{
    setDefaultInt(u"count"_s, 7);
    // Year 10000, a year before 1, and a time in year 1 that falls before it in UTC. Each is tried
    // alone and inside a list.
    for (const QDateTime& far : { QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC),
             QDateTime(QDate(-44, 3, 15), QTime(12, 0), Qt::UTC),
             QDateTime(QDate(1, 1, 1), QTime(0, 30), QTimeZone(3600)) }) {
        SCOPED_TRACE(far.toString().toStdString());
        EXPECT_THROW(setDefaultObject(u"when"_s, far), std::invalid_argument);
        EXPECT_THROW(setDefaultArray(u"dates"_s, QVariantList { far }), std::invalid_argument);
    }
    setDefaultObject(u"last"_s, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));

    // The reader refuses a whole file for one bad date, so if one had been written, count would
    // read as 0 here. The last writable date is stored beside it to show that the limit itself is
    // allowed.
    inAnotherProcess([] {
        return defaultInt(u"count"_s) == 7 && !defaultObject(u"when"_s)
            && defaultObject(u"last"_s)
            == QVariant(QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC));
    });
}

TEST_F(PreferencesDeathTest, NegativeZeroReadsBackWithItsSign)
{
    setDefaultObject(u"zero"_s, -0.0);
    setDefaultFloat(u"float"_s, -0.0f);
    inAnotherProcess([] {
        const auto zero = defaultObject(u"zero"_s);
        // Zero of either sign equals 0, so the sign bit is checked separately, for the stored
        // double and for the float.
        return zero && zero->toDouble() == 0 && std::signbit(zero->toDouble())
            && std::signbit(defaultFloat(u"float"_s));
    });
}

} // namespace
