// The window in the language of the locale, with the catalogues that the build makes.
#include "core/Translations.h"
#include "gui/AppDelegate.h"
#include "gui/MainWindow.h"
#include "gui/PathControl.h"
#include "gui/StatusLine.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Runs the real window once per row, against a fresh folder and names file, and checks that the
// status line and a Cancel button appear in the row's language. The translations are set up before
// the delegate and window, then both paths are set and choose() is called before the texts are
// read.
TEST(TranslatedWindowTest, TheStatusLineSpeaksTheLanguageOfTheLocale)
{
    struct Row {
        const char* locale;
        QByteArray names;
        QString status;
        QString cancel;
    };
    // A repeated new name is skipped: "a\nb\na" gives 3 entries with 1 skipped, "a\na\na" gives 2
    // skipped. The French rows thus cover the singular and plural of both messages.
    const Row rows[] = {
        { "fr_FR.UTF-8", "a", u"1 entrée sera renommée."_s, u"Annuler"_s },
        { "fr_FR.UTF-8", "a\nb", u"2 entrées seront renommées."_s, u"Annuler"_s },
        { "fr_FR.UTF-8", "a\nb\na", u"3 entrées\u00a0; 1 sera ignorée (voir Détails)."_s,
            u"Annuler"_s },
        { "fr_FR.UTF-8", "a\na\na", u"3 entrées\u00a0; 2 seront ignorées (voir Détails)."_s,
            u"Annuler"_s },
        { "de_DE.UTF-8", "a\nb\na", u"3 Einträge; 1 wird übersprungen (siehe Details)."_s,
            u"Abbrechen"_s },
        { "C.UTF-8", "a", u"1 entry will be renamed."_s, u"Cancel"_s },
        { "C.UTF-8", "a\nb\na", u"3 entries; 1 will be skipped (see Details)."_s, u"Cancel"_s },
    };
    for (const Row& row : rows) {
        // The copy is needed because replace() changes the array in place and the row is const.
        SCOPED_TRACE(
            std::string(row.locale) + " " + QByteArray(row.names).replace('\n', ' ').toStdString());
        testsupport::TempFolder root;
        ASSERT_TRUE(root.mkdir("photos"));
        // Makes one file per name, so the counts match: "a\nb\na" has 2 line breaks, so i runs
        // from 0 to 2.
        for (qsizetype i = 0; i <= row.names.count('\n'); ++i)
            ASSERT_TRUE(root.touch("photos/IMG_" + QByteArray::number(i) + ".jpg"));
        ASSERT_TRUE(root.touch("names.txt", row.names + '\n'));
        ::setenv("HOME", root.path().constData(), 1);
        ASSERT_TRUE(root.mkdir("state"));
        ::setenv("XDG_STATE_HOME", root.path("state").constData(), 1);

        // Starts empty rather than from the system environment, so LANG is the only variable in
        // it.
        QProcessEnvironment environment;
        environment.insert(u"LANG"_s, QString::fromUtf8(row.locale));
        const vuvavir::Translations translations(
            vuvavir::messageLanguages(environment), QStringLiteral(VUVAVIR_TRANSLATIONS_DIR));
        vuvavir::AppDelegate delegate;
        vuvavir::MainWindow window(&delegate);
        delegate.applicationDidFinishLaunching();
        window.show();
        delegate.dirPathControl()->setURL(
            QUrl::fromLocalFile(QFile::decodeName(root.path("photos"))));
        delegate.txtPathControl()->setURL(
            QUrl::fromLocalFile(QFile::decodeName(root.path("names.txt"))));
        delegate.choose();
        EXPECT_EQ(window.statusLine()->message(), row.status);
        bool cancelShown = false;
        for (const QPushButton* button : window.findChildren<QPushButton*>())
            cancelShown = cancelShown || button->text() == row.cancel;
        EXPECT_TRUE(cancelShown);
    }
}

} // namespace
