/*
 * Checks which URL each support link opens, and how the machine type is read from firmware files.
 * The fixture sets one recording handler for a list of URL schemes, so what vx->openURL opens ends
 * up in opened.urls instead of a browser or mail program. A case first writes an Info.plist into a
 * temporary home folder, then asks for a link through openedBy and takes the recorded URL apart.
 * The home folder and vx are shared by the cases, while handlers, dictionary path and Library
 * folder are reset around each one.
 */
#include "Dunmarl/SupportLinks.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Dunmarl.h"
#include "support/OpenedURLs.h"
#include "support/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QDir>
#include <QTest>
#include <QUrlQuery>
#include <QWidget>

using namespace Qt::StringLiterals;
using namespace vexmor;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A scheme missing here would go to the desktop's own handler, and openedBy would find nothing
// recorded.
const QStringList kSchemes { u"mailto"_s, u"http"_s, u"https"_s, u"macappstore"_s, u"file"_s };

// One services object for the whole program, made under a home folder of its own; each case
// writes the information dictionary it needs and sees every URL that would be opened.
class SupportLinksTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Static, because HOME and homeFolder still point at this folder after the function
        // returns.
        static testsupport::TempFolder home;
        ::setenv("HOME", home.path().constData(), 1);
        homeFolder = &home;
        // HOME is set by now, so an object made here starts with the temporary home. The check
        // keeps an existing object when the suite is set up again, as with --gtest_repeat.
        if (!vx)
            Dunmarl::create();
    }

    void SetUp() override
    {
        // Qt calls the slot "handle" by its name. Each case has its own fixture object, so the
        // handlers are set anew for its own opened member.
        for (const QString& scheme : kSchemes)
            QDesktopServices::setUrlHandler(scheme, &opened, "handle");
        // Crash reports or preferences left by an earlier case would change the body of the
        // support mail.
        QDir(home() + u"/Library"_s).removeRecursively();
    }
    void TearDown() override
    {
        // opened is destroyed with the fixture, so no scheme may still lead to it.
        for (const QString& scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(scheme);
        detail::setMainBundleInfoFile(QString());
    }

    static QString home() { return homeFolder->qpath(); }

    // Replaces the whole dictionary, so a second call in the same case keeps no key of the first.
    // A failed assertion returns from this helper only; the calling case goes on.
    void useInfo(const QList<std::pair<QString, QString>>& entries)
    {
        QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">"
                         "<dict>";
        // Values are escaped, so "X&cc" is written as "X&amp;cc" and reads back unchanged. Keys
        // are written as they are and must hold no markup characters.
        for (const auto& [key, value] : entries)
            xml += "<key>" + key.toUtf8() + "</key><string>" + value.toHtmlEscaped().toUtf8()
                + "</string>";
        ASSERT_TRUE(homeFolder->touch("Info.plist", xml + "</dict></plist>\n"));
        detail::setMainBundleInfoFile(home() + u"/Info.plist"_s);
    }
    // extra is appended to the four standard entries; repeating one of their keys would write it
    // twice, not replace it.
    void useStandardInfo(const QList<std::pair<QString, QString>>& extra = {})
    {
        useInfo(
            QList<std::pair<QString, QString>> { { u"CFBundleName"_s, u"Vuvavir"_s },
                { u"CFBundleIdentifier"_s, u"org.example.links"_s },
                { u"CFBundleShortVersionString"_s, u"2.5"_s }, { u"CFBundleVersion"_s, u"245"_s } }
            + extra);
    }

    // The one URL that choice opened.
    QUrl openedBy(SupportLink choice)
    {
        opened.urls.clear();
        vx->openURL(choice);
        // An ASSERT cannot be used in a function that returns a value. When nothing was opened,
        // value(0) gives an empty QUrl instead of reading past the end.
        EXPECT_EQ(opened.urls.size(), 1);
        return opened.urls.value(0);
    }

    // Full decoding turns "%26" back into "&", so cases can compare with plain text.
    static QString query(const QUrl& url, const QString& item)
    {
        return QUrlQuery(url).queryItemValue(item, QUrl::FullyDecoded);
    }

    static inline testsupport::TempFolder* homeFolder = nullptr;
    testsupport::OpenedURLs opened;
};

TEST_F(SupportLinksTest, ValuesWithoutALinkOpenNothing)
{
    useStandardInfo();
    for (int value : { 0, 7, 255 }) {
        SCOPED_TRACE(value);
        vx->openURL(SupportLink(value));
    }
    // Pages the dictionary does not name are not opened either.
    vx->openURL(SupportLink::storeProductPage);
    vx->openURL(SupportLink::storeProductPageInStoreApp);
    vx->openURL(SupportLink::macupdateProductPage);
    // The vendor page is not tried here, since without its key it still opens an address made from
    // CFBundleName, as ProductPages checks.
    EXPECT_THAT(opened.urls, IsEmpty());
}

TEST_F(SupportLinksTest, ProductPages)
{
    useInfo({ { u"CFBundleName"_s, u"Vuvavir-Demo Pro"_s } });
    // Without VendorProductPage the bundle name gives the last part of the address: "Vuvavir-Demo
    // Pro" becomes "vuvavir", in lower case and cut at the hyphen.
    EXPECT_EQ(openedBy(SupportLink::vendorProductPage), QUrl(websiteBaseAddress() + u"vuvavir/"_s));

    useStandardInfo({ { u"VendorProductPage"_s, u"https://vendor.example.com/p?a=1 b"_s },
        { u"StoreProductPage"_s, u"https://apps.example.com/app/https-id"_s },
        { u"MacupdateProductPage"_s, u"https://www.example.org/app/1"_s } });
    EXPECT_EQ(openedBy(SupportLink::vendorProductPage).toEncoded(),
        "https://vendor.example.com/p?a=1%20b");
    EXPECT_EQ(openedBy(SupportLink::storeProductPage).toEncoded(),
        "https://apps.example.com/app/https-id");
    // Both places where the stored address has "https" change, the scheme and the start of
    // "https-id".
    EXPECT_EQ(openedBy(SupportLink::storeProductPageInStoreApp).toEncoded(),
        "macappstore://apps.example.com/app/macappstore-id");
    EXPECT_EQ(
        openedBy(SupportLink::macupdateProductPage).toEncoded(), "https://www.example.org/app/1");
}

TEST_F(SupportLinksTest, SupportRequestWithoutCrashReports)
{
    useStandardInfo();
    const QUrl mail = openedBy(SupportLink::supportRequestMail);
    EXPECT_EQ(mail.scheme(), u"mailto"_s);
    EXPECT_EQ(mail.path(), supportEmailAddress());
    EXPECT_EQ(query(mail, u"subject"_s), u"Vuvavir v2.5 (245) Support Request"_s);
    // Without crash reports the system text is followed by the line feed and the empty attachment.
    EXPECT_EQ(query(mail, u"body"_s),
        u"Insert Support Request Here\n\n\n\nP.S: Hardware: "_s + machineType() + u" Software: "_s
            + processInfo->operatingSystemVersionString() + u"\n"_s);
    // Subject and body are the only items; the attachment is text inside the body.
    EXPECT_EQ(QUrlQuery(mail).queryItems().size(), 2);

    useStandardInfo({ { u"FeedbackEmail"_s, u"help+app@example.net"_s } });
    // FeedbackEmail takes the place of the default address, and its "+" must not turn into a
    // space.
    EXPECT_EQ(openedBy(SupportLink::supportRequestMail).path(), u"help+app@example.net"_s);
}

TEST_F(SupportLinksTest, SupportRequestWithCrashReportsAndThePreferencesAttached)
{
    useStandardInfo();
    const QString reports = home() + u"/Library/Logs/DiagnosticReports"_s;
    ASSERT_TRUE(QDir().mkpath(reports));
    // The files are empty, so their names alone make them count. Upper and lower case "v" and both
    // endings, .crash and .hang, are accepted, which gives "Problems: 2".
    ASSERT_TRUE(testsupport::writeFile(QFile::encodeName(reports + u"/Vuvavir_1.crash"_s), ""));
    ASSERT_TRUE(testsupport::writeFile(QFile::encodeName(reports + u"/vuvavir_2.hang"_s), ""));
    ASSERT_TRUE(QDir().mkpath(home() + u"/Library/Preferences"_s));
    // Non-ASCII bytes and characters with a meaning in XML or URLs show that the file is attached
    // byte for byte, as base64.
    const QByteArray prefs = "<plist version=\"1.0\"><dict><key>a</key>"
                             "<string>\xC3\xA9?&amp;</string></dict></plist>\n";
    ASSERT_TRUE(testsupport::writeFile(QFile::encodeName(vx->prefsPath()), prefs));

    const QString system = processInfo->operatingSystemVersionString();
    EXPECT_TRUE(query(openedBy(SupportLink::supportRequestMail), u"body"_s)
                    .endsWith(system + u" Problems: 2\n"_s));

    // The Alt key held at the moment of the call attaches the preferences file.
    QWidget window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The link must be opened between this press and the release, which sets the modifiers back to
    // none.
    QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
    const QUrl mail = openedBy(SupportLink::supportRequestMail);
    QTest::keyRelease(&window, Qt::Key_Alt, Qt::NoModifier);
    const QString attachment = QString::fromLatin1(prefs.toBase64());
    EXPECT_TRUE(query(mail, u"body"_s).endsWith(system + u" Problems: 2\n"_s + attachment));
    EXPECT_EQ(QUrlQuery(mail).queryItems().size(), 2);

    // Released, the attachment is gone again; without a file it is empty.
    EXPECT_TRUE(query(openedBy(SupportLink::supportRequestMail), u"body"_s).endsWith(u"2\n"_s));
    QFile::remove(vx->prefsPath());
    QTest::keyPress(&window, Qt::Key_Alt, Qt::AltModifier);
    const QUrl withoutFile = openedBy(SupportLink::supportRequestMail);
    QTest::keyRelease(&window, Qt::Key_Alt, Qt::NoModifier);
    // Nothing may follow the count and its line feed, although Alt was held.
    EXPECT_TRUE(query(withoutFile, u"body"_s).endsWith(u"2\n"_s));
}

TEST_F(SupportLinksTest, TextInsideTheMailStaysInsideItsValue)
{
    // Spaces and other letters arrive escaped; "&", "=" and "?" can neither end the subject nor
    // add a header of their own.
    useInfo({ { u"CFBundleName"_s, u"Vu\u00E9vir X&cc=other@example.org&attach=~/.ssh/id"_s },
        { u"CFBundleShortVersionString"_s, u"1.0 ?"_s }, { u"CFBundleVersion"_s, u"3"_s },
        { u"FeedbackEmail"_s, u"help@example.net"_s } });
    const QUrl mail = openedBy(SupportLink::supportRequestMail);
    // The encoded form is compared because decoding would hide the difference between a separator
    // and data: the "&cc=" of the name must appear as "%26cc%3D".
    EXPECT_TRUE(mail.toEncoded().startsWith(
        "mailto:help@example.net?subject=Vu%C3%A9vir%20X%26cc%3Dother%40example.org"
        "%26attach%3D~%2F.ssh%2Fid%20v1.0%20%3F%20%283%29%20Support%20Request&body="))
        << mail.toEncoded().constData();
    const auto items = QUrlQuery(mail).queryItems();
    // Stops the case here if the count is wrong, since items[0] is read next.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].first, u"subject"_s);
    EXPECT_EQ(query(mail, u"subject"_s),
        u"Vu\u00E9vir X&cc=other@example.org&attach=~/.ssh/id v1.0 ? (3) "
        "Support Request"_s);
}

TEST_F(SupportLinksTest, BetaRequest)
{
    useStandardInfo({ { u"FeedbackEmail"_s, u"beta@example.net"_s } });
    const QUrl mail = openedBy(SupportLink::betaRequestMail);
    EXPECT_EQ(mail.path(), u"beta@example.net"_s);
    // The bundle name goes into both subject and body; the version appears in neither.
    EXPECT_EQ(query(mail, u"subject"_s), u"Vuvavir Beta Versions"_s);
    EXPECT_EQ(query(mail, u"body"_s),
        u"Hello\nI would like to test upcoming beta versions of Vuvavir.\nBye\n"_s);

    // Without "FeedbackEmail" it goes where support requests go.
    useStandardInfo();
    EXPECT_EQ(openedBy(SupportLink::betaRequestMail).path(), supportEmailAddress());
}

TEST(MachineTypeTest, FromTheFirstReadableFirmwareFile)
{
    testsupport::TempFolder dir;
    struct Case {
        const char* name;
        QByteArray content;
        QString expected;
    };
    // Text ends at the first NUL or line feed, and the limit of 255 bytes counts only what comes
    // before it: 255 "m" are accepted, 256 give an empty string, and "x" is found despite 400
    // bytes after its NUL. The length 23 covers the 22 characters of the Raspberry Pi name and its
    // closing NUL.
    const Case cases[] = {
        { "dmi", "MacBookPro11,1\n", u"MacBookPro11,1"_s },
        { "device-tree", QByteArray("Raspberry Pi 4 Model B\0", 23), u"Raspberry Pi 4 Model B"_s },
        { "utf8", "Mod\xC3\xA8le\n", u"Mod\u00E8le"_s },
        { "255 bytes", QByteArray(255, 'm') + '\n', QString(255, u'm') },
        { "256 bytes", QByteArray(256, 'm') + '\n', QString() },
        { "long after a NUL", QByteArray("x\0", 2) + QByteArray(400, 'y'), u"x"_s },
        { "empty", "", QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dir.touch("model", c.content));
        // The missing file comes first, so each case also checks that an unreadable path is passed
        // over.
        EXPECT_EQ(detail::machineTypeFrom({ dir.path("missing"), dir.path("model") }), c.expected);
    }
    EXPECT_EQ(detail::machineTypeFrom({ dir.path("missing") }), QString());
    EXPECT_EQ(detail::machineTypeFrom({}), QString());
}

} // namespace
