/*
 * Compares the two-letter to three-letter language code mapping with an installed reference list,
 * with hand-written lists, and with what Qt reports for a chosen environment. Where a language has
 * two three-letter codes, the bibliographic one is expected, so German is "ger" and French is
 * "fre". The last test starts this same program again as a child process, and an environment
 * variable tells the child which half of the test to run.
 */
#include "Dunmarl/Foundation+Vexmor/Locale.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <set>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

TEST(LocaleTest, EveryTwoLetterCodeAgreesWithTheIsoCodesData)
{
    // The ISO 639-2 list of Debian's iso-codes package, a source kept apart from ours.
    const QString path = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, u"iso-codes/json/iso_639-2.json"_s);
    if (path.isEmpty())
        GTEST_SKIP() << "iso-codes/json/iso_639-2.json is not installed (package iso-codes)";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonArray entries
        = QJsonDocument::fromJson(file.readAll()).object().value(u"639-2").toArray();
    ASSERT_FALSE(entries.isEmpty());

    // Gathers the codes the reference data vouches for, so that the letter loops further down know
    // which pairs must stay unmapped.
    std::set<QString> known;
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        const QString twoLetter = entry.value(u"alpha_2").toString();
        if (twoLetter.isEmpty())
            continue;
        // Where there are two codes, the data gives the terminology code as alpha_3 and the
        // bibliographic one beside it.
        const QString expected = entry.contains(u"bibliographic")
            ? entry.value(u"bibliographic").toString()
            : entry.value(u"alpha_3").toString();
        SCOPED_TRACE(twoLetter.toStdString());
        EXPECT_EQ(languageCode3Letter(twoLetter), expected);
        known.insert(twoLetter);
    }
    EXPECT_EQ(known.size(), 184u);

    // No other pair of letters is in the table.
    for (char16_t a = u'a'; a <= u'z'; ++a) {
        // 26 * 26 gives 676 pairs; without the 184 known ones, 492 must yield no value.
        for (char16_t b = u'a'; b <= u'z'; ++b) {
            const QString code = QString(QChar(a)) + QChar(b);
            if (!known.count(code)) {
                EXPECT_FALSE(languageCode3Letter(code).has_value()) << code.toStdString();
            }
        }
    }
}

TEST(LocaleTest, OnlyWholeLowerCaseCodesAreMapped)
{
    struct Case {
        QStringList languages;
        QStringList expected;
    };
    // Entries that are not mapped pass through unchanged and in place, so "en-GB" stays while "pt"
    // beside it becomes "por". Duplicates and empty strings are kept too.
    const Case cases[] = {
        { { u"de"_s, u"en"_s, u"fr"_s }, { u"ger"_s, u"eng"_s, u"fre"_s } },
        { { u"en-GB"_s, u"zh-Hans"_s, u"pt"_s }, { u"en-GB"_s, u"zh-Hans"_s, u"por"_s } },
        { { u"EN"_s, u"De"_s }, { u"EN"_s, u"De"_s } },
        { { u"de"_s, u"de"_s }, { u"ger"_s, u"ger"_s } },
        { { u"hr"_s, u"sr"_s, u"bh"_s, u"kw"_s }, { u"hrv"_s, u"srp"_s, u"bih"_s, u"cor"_s } },
        { { u"eng"_s, u"xx"_s, u"e"_s, u""_s, u"C"_s, u"en_US"_s },
            { u"eng"_s, u"xx"_s, u"e"_s, u""_s, u"C"_s, u"en_US"_s } },
        { {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.languages.join(u' ').toStdString());
        EXPECT_EQ(preferredLanguages3Letter(c.languages), c.expected);
    }
}

// Qt reads the system's languages once per process, so the check runs in a child process of
// this test program with LANGUAGE and LANG set.
TEST(LocaleTest, SystemListComesFromTheEnvironment)
{
    // Only the parent half below sets this variable. The return at the end of this branch keeps
    // the child from starting a child of its own.
    if (qEnvironmentVariableIsSet("DUNMARL_LOCALE_CHILD")) {
        const QStringList languages = preferredLanguages3Letter();
        ASSERT_FALSE(languages.isEmpty());
        EXPECT_EQ(languages.front(), u"ger"_s);
        const qsizetype french = languages.indexOf(u"fre"_s);
        const qsizetype brazilian = languages.indexOf(u"pt-BR"_s);
        // indexOf gives -1 for a missing entry, so this also fails if French is absent.
        EXPECT_GT(french, 0);
        EXPECT_GT(brazilian, french);
        EXPECT_EQ(languages.size(), QLocale::system().uiLanguages().size());
        return;
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL and LC_MESSAGES outrank LANG, so inherited values would hide the language set here.
    environment.remove(u"LC_ALL"_s);
    environment.remove(u"LC_MESSAGES"_s);
    environment.insert(u"LANGUAGE"_s, u"de:fr:pt_BR"_s);
    environment.insert(u"LANG"_s, u"de_DE.UTF-8"_s);
    environment.insert(u"DUNMARL_LOCALE_CHILD"_s, u"1"_s);
    QProcess child;
    child.setProcessEnvironment(environment);
    // Merging the channels puts the child's error output into the failure message as well.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
        { u"--gtest_filter=LocaleTest.SystemListComesFromTheEnvironment"_s });
    // This is false on a timeout after 60 seconds and also when the child could not start.
    ASSERT_TRUE(child.waitForFinished(60'000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAll().toStdString();
}

} // namespace
