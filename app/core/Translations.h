// The program in the user's language: its catalogues (share/vuvavir/translations/vuvavir_LANG.qm)
// loaded for the language that the locale asks for, with English, the language of the sources,
// when there is none.
//
//     QApplication app(argc, argv);
//     const vuvavir::Translations translations;   // the window's texts follow LANG from here on
//
// The languages are looked for as gettext looks for them: none at all when the messages locale
// (LC_ALL, else LC_MESSAGES, else LANG) is C or POSIX, so that LC_ALL=C gives the English texts
// that scripts read; otherwise each language that LANGUAGE lists (de:fr), then the messages
// locale's own (de_DE.UTF-8 looks for de_DE, then de). English in that list ends the search.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QByteArray>
#include <QByteArrayView>

#include <initializer_list>
#include <memory>
#include <vector>

class QCoreApplication;
class QTranslator;

namespace vuvavir {

// The languages to look for, best first, in the form of the catalogues' names (de_DE, de); empty
// for a C or POSIX locale and when the environment names no locale.
[[nodiscard]] QStringList messageLanguages(
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment());

// The folder of the program's catalogues: "translations" in its resources folder.
[[nodiscard]] QString translationsPath();

// A translated text as UTF-8, with each of its %1 to %9 replaced by the argument of that number as
// bytes, as they are: paths and names on disk need not be UTF-8, and QString::arg would change
// them. All are replaced in one pass, so an argument that holds "%2" stays as it is; a number
// without an argument stays too.
//
//     withBytes(Text::tr("cannot open the folder %1: %2"), { path, reason })
[[nodiscard]] QByteArray withBytes(
    const QString& text, std::initializer_list<QByteArrayView> arguments);

// Installs the catalogue of the first language that has one into the application, with Qt's own
// catalogue of that language where it is installed (the texts of Qt's dialogs), for as long as it
// lives; always, beneath them, the English one, which gives the English texts their plural forms
// ("1 entry", "2 entries") and is compiled in. The command line runs before there is an
// application object: then it makes a QCoreApplication, which the catalogues are installed into,
// and which it ends with them.
class Translations {
public:
    // For the user's locale, from the program's folder of catalogues.
    Translations();
    // For the given languages, from the given folder.
    Translations(const QStringList& languages, const QString& directory);
    ~Translations();
    Translations(const Translations&) = delete;
    Translations& operator=(const Translations&) = delete;

    // The language whose catalogue was installed (de_DE, fr), or empty for English.
    [[nodiscard]] QString language() const { return language_; }

private:
    void install(const QStringList& languages, const QString& directory);

    int argc_ = 1;
    char* argv_[2] = {};
    std::unique_ptr<QCoreApplication> application_;
    std::vector<std::unique_ptr<QTranslator>> translators_;
    QString language_;
};

} // namespace vuvavir
