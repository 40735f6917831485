#include "core/Translations.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QProcessEnvironment environmentOf(std::initializer_list<std::pair<const char*, const char*>> vars)
{
    QProcessEnvironment environment;
    for (const auto& [name, value] : vars)
        environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
    return environment;
}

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

QString cancel()
{
    return QCoreApplication::translate("vuvavir::MainWindow", "Cancel");
}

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

} // namespace
