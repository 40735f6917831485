/*
 * Checks how the program picks its language and puts its messages into it, from the environment
 * down to the text on standard error. Each test walks a table of rows and names the failing row
 * through SCOPED_TRACE. The first three call the library in this process: locale variables become
 * an ordered list of languages, the list selects a catalogue, and raw bytes fill the placeholders
 * of a translated text. The last starts the built executable and sees these steps working
 * together. The catalogue folder and the executable's path come in as macros that must be defined
 * when this is compiled.
 */
#include "core/Translations.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Starts from an empty environment, so the locale of the machine running the tests can't reach a
// row. If a name is given twice, the later value replaces the earlier one.
QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char*, const char*>> vars)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : vars)
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return environment;
}

// Order matters in the expected lists: a name with a territory comes before its bare language, so
// "fr_BE:pt:de" gives fr_BE, fr, pt, de. An empty list means the built-in English. In
// "pt:en_GB:de" the search stops at en_GB, so de is dropped although it is listed.
TEST(TranslationsTest, TheLanguagesFollowTheMessagesLocaleAsGettextDoes)
{
    struct Row {
        const char* label;
        QProcessEnvironment environment;
        QStringList languages;
    };
    const Row rows[] = {
        { "nothing set", environmentOf({}), {} },
        { "LANG", environmentOf({ { "LANG", "de_DE.UTF-8" } }), { u"de_DE"_s, u"de"_s } },
        { "a modifier", environmentOf({ { "LANG", "fr_FR@euro" } }), { u"fr_FR"_s, u"fr"_s } },
        { "a bare language", environmentOf({ { "LANG", "fr" } }), { u"fr"_s } },
        { "LC_MESSAGES before LANG",
            environmentOf({ { "LANG", "de_DE.UTF-8" }, { "LC_MESSAGES", "fr_CA.UTF-8" } }),
            { u"fr_CA"_s, u"fr"_s } },
        { "LC_ALL before both",
            environmentOf({ { "LANG", "de_DE.UTF-8" }, { "LC_MESSAGES", "fr_FR.UTF-8" },
                { "LC_ALL", "de_AT.UTF-8" } }),
            { u"de_AT"_s, u"de"_s } },
        // Scripts set LC_ALL=C for English whatever LANGUAGE says.
        { "C", environmentOf({ { "LC_ALL", "C" }, { "LANGUAGE", "de" } }), {} },
        { "C.UTF-8", environmentOf({ { "LC_ALL", "C.UTF-8" }, { "LANG", "de_DE.UTF-8" } }), {} },
        { "POSIX", environmentOf({ { "LANG", "POSIX" }, { "LANGUAGE", "fr" } }), {} },
        { "LANGUAGE's list instead of the locale's",
            environmentOf({ { "LANG", "de_DE.UTF-8" }, { "LANGUAGE", "fr_BE:pt:de" } }),
            { u"fr_BE"_s, u"fr"_s, u"pt"_s, u"de"_s } },
        { "English in the list ends it",
            environmentOf({ { "LANG", "de_DE.UTF-8" }, { "LANGUAGE", "pt:en_GB:de" } }),
            { u"pt"_s } },
        { "an English locale", environmentOf({ { "LANG", "en_US.UTF-8" } }), {} },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        EXPECT_EQ(vuvavir::messageLanguages(row.environment), row.languages);
    }
}

// The catalogues that the build makes, where the program finds them.
const QString kCatalogues = QStringLiteral(VUVAVIR_TRANSLATIONS_DIR);

// The lookup happens at the call, so the result shows which translator is installed at that
// moment. Without one, translate() returns the source text "Cancel".
QString cancel()
{
    return QCoreApplication::translate("vuvavir::MainWindow", "Cancel");
}

// A language without a catalogue is passed over: pt, fr_FR, fr ends at fr. If none in the list has
// one, language() is empty and the text stays English.
TEST(TranslationsTest, TheFirstLanguageWithACatalogueIsInstalledWhileItLives)
{
    struct Row {
        QStringList languages;
        QString language;
        QString text;
    };
    const Row rows[] = {
        { { u"de_DE"_s, u"de"_s }, u"de"_s, u"Abbrechen"_s },
        { { u"pt"_s, u"fr_FR"_s, u"fr"_s }, u"fr"_s, u"Annuler"_s },
        { { u"pt_BR"_s, u"pt"_s }, QString(), u"Cancel"_s },
        { {}, QString(), u"Cancel"_s },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.languages.join(u':').toStdString());
        {
            // The inner block ends this object's life before the last check of the row, which
            // expects English again. It needs a name, since a temporary would be gone before
            // cancel() runs.
            const vuvavir::Translations translations(row.languages, kCatalogues);
            EXPECT_EQ(translations.language(), row.language);
            EXPECT_EQ(cancel(), row.text);
        }
        EXPECT_EQ(cancel(), u"Cancel"_s);
    }
}

TEST(TranslationsTest, BytesStandInATranslatedTextAsTheyAre)
{
    struct Row {
        QString text;
        QByteArray first;
        QByteArray second;
        QByteArray expected;
    };
    // The bytes ff fe are not valid UTF-8 and would be lost on a trip through QString. Inserted
    // values are not scanned again: "%1 und %2" with "%2" and "x" gives "%2 und x", where
    // replacing one after the other would give "x und x". A %3 without a value and a lone percent
    // sign stay as written.
    const Row rows[] = {
        { u"Ordner %1: %2"_s, "/tmp/d", "weg", "Ordner /tmp/d: weg" },
        { u"%2 avant %1"_s, "a", "b", "b avant a" },
        { u"\u00AB%1\u00BB"_s, "\xff\xfe", "", "\xc2\xab\xff\xfe\xc2\xbb" },
        { u"%1 und %2"_s, "%2", "x", "%2 und x" },
        { u"%1 %3 100%"_s, "a", "b", "a %3 100%" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(vuvavir::withBytes(row.text, { row.first, row.second }), row.expected);
    }
}

// The program itself, as a terminal starts it, under the locale of each row.
TEST(TranslationsTest, TheCommandLineSpeaksTheLanguageOfTheLocaleWithItsPluralForms)
{
    using ::testing::HasSubstr;
    // The names file holds one name per line, so "a\nb\n" counts as two. The texts in said are
    // fragments to be found in standard error, not the whole output.
    struct Row {
        std::vector<std::pair<QString, QString>> environment;
        int entries;
        QByteArray names;
        std::vector<std::string> said;
    };
    // The two counts differ in every row, and the surplus picks the wording: 3 entries against
    // "a\n" leave 2 entries without a name, 1 entry against "a\nb\n" leaves 1 name without an
    // entry. Singular and plural are thus both exercised.
    const Row rows[] = {
        { { { u"LANG"_s, u"de_DE.UTF-8"_s } }, 3, "a\n",
            { "vuvavir: Der Ordner hat 3 Dateien, aber die Namensdatei nennt 1 Namen. \u00BBapply"
              "\u00AB w\u00FCrde nichts umbenennen.\n",
                " hat 3 Eintr\u00E4ge, und die Namensdatei ",
                " nennt 1 Namen; 2 Eintr\u00E4ge "
                "haben keinen Namen:\n",
                "  Eintrag 3: IMG_3.jpg\n" } },
        { { { u"LANG"_s, u"de_DE.UTF-8"_s } }, 1, "a\nb\n",
            { "vuvavir: Der Ordner hat 1 Datei, aber die Namensdatei nennt 2 Namen.",
                " hat 1 Eintrag, und die Namensdatei ",
                " nennt 2 Namen; 1 Name hat keinen "
                "Eintrag:\n" } },
        { { { u"LANG"_s, u"de_DE.UTF-8"_s } }, 2, "a\n", { "; 1 Eintrag hat keinen Namen:\n" } },
        { { { u"LC_MESSAGES"_s, u"fr_FR.UTF-8"_s }, { u"LANG"_s, u"de_DE.UTF-8"_s } }, 3, "a\n",
            { "vuvavir: Le dossier contient 3 fichiers, mais le fichier de noms liste 1 nom. "
              "\u00AB\u00A0apply\u00A0\u00BB ne renommerait rien.\n",
                "\u00A0; 2 entr\u00E9es n\u2019ont pas de nom\u00A0:\n" } },
        // English stays as it was, the fixed "1 files" too; C wins over LANGUAGE.
        { { { u"LC_ALL"_s, u"C"_s }, { u"LANGUAGE"_s, u"de"_s } }, 1, "a\nb\n",
            { "vuvavir: Directory has 1 files but file lists 2 names. Apply would rename "
              "nothing.\n",
                " has 1 entry and the names file ", " lists 2 names; 1 name has no entry:\n" } },
        { { { u"LANG"_s, u"en_GB.UTF-8"_s } }, 3, "a\n",
            { "vuvavir: Directory has 3 files but file lists 1 names. Apply would rename "
              "nothing.\n",
                "lists 1 name; 2 entries have no name:\n" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(
            row.environment.front().second.toStdString() + " " + std::to_string(row.entries));
        // A new folder for each row keeps the files of an earlier row out of the count. The names
        // file lies beside photos, not in it, for the same reason.
        testsupport::TempFolder root;
        ASSERT_TRUE(root.mkdir("photos"));
        for (int i = 1; i <= row.entries; ++i)
            ASSERT_TRUE(root.touch("photos/IMG_" + QByteArray::number(i) + ".jpg"));
        ASSERT_TRUE(root.touch("names.txt", row.names));
        // The rest of the system environment is kept for the program to start with, but the four
        // locale variables go first. An inherited LC_ALL, for instance, would override a row that
        // sets only LANG.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE" })
            environment.remove(QString::fromUtf8(name));
        for (const auto& [name, value] : row.environment)
            environment.insert(name, value);
        QProcess program;
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VUVAVIR_EXECUTABLE),
            { u"check"_s, QFile::decodeName(root.path("photos")),
                QFile::decodeName(root.path("names.txt")) });
        // False if the program did not start or ran longer than 20 seconds. The assertion then
        // leaves the whole test, so later rows are not run.
        ASSERT_TRUE(program.waitForFinished(20000));
        // A mismatch between the counts is reported through the exit code as well, whatever the
        // language.
        EXPECT_EQ(program.exitCode(), 1);
        const std::string said = program.readAllStandardError().toStdString();
        for (const std::string& part : row.said)
            EXPECT_THAT(said, HasSubstr(part));
    }
}

} // namespace
