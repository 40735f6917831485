/*
 * Turns the locale variables into an ordered list of languages and installs the first catalogue
 * found for them, then Qt's own for that language. Qt asks the translator installed last first, so
 * the English one, installed as the application object starts, answers only for texts that the
 * later ones lack. Without an application object nothing can be installed, which is why the
 * default constructor makes one when needed. Message arguments that are raw bytes are filled in
 * separately, on the UTF-8 form of the text.
 */
#include "Translations.h"

#include "Dunmarl/Bundle.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

// "de_DE.UTF-8@euro" as a catalogue's language: "de_DE".
QString withoutCodesetAndModifier(QString locale)
{
    // Cuts at whichever mark comes first: in "de_DE.UTF-8@euro" they stand at 5 and 11, so 5
    // characters stay.
    qsizetype end = locale.size();
    for (const char16_t mark : { u'.', u'@' })
        if (const qsizetype at = locale.indexOf(mark); at >= 0 && at < end)
            end = at;
    locale.truncate(end);
    return locale;
}

// The variables that choose the messages' language, alone: the whole environment is not needed.
QProcessEnvironment localeEnvironment()
{
    QProcessEnvironment environment;
    for (const char* name : { "LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE" })
        if (const char* value = std::getenv(name))
            environment.insert(QString::fromLatin1(name), QString::fromLocal8Bit(value));
    return environment;
}

bool isEnglish(const QString& language)
{
    return language == u"en"_s || language.startsWith(u"en_"_s);
}

// Installs the catalogue `directory`/`name`_`language`.qm when there is one.
std::unique_ptr<QTranslator> loaded(
    const QString& directory, const QString& name, const QString& language)
{
    const QString file = directory + u'/' + name + u'_' + language + u".qm"_s;
    if (!QFileInfo(file).isFile())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    // A translator that fails here is destroyed with its pointer on return.
    if (!translator->load(file) || !QCoreApplication::installTranslator(translator.get()))
        return nullptr;
    return translator;
}

// English's plural forms, beneath every other catalogue, in each application object of a program on
// the engine from its start (its tests too): the English texts with a count, and the texts that a
// catalogue lacks.
void installEnglish()
{
    // The application object owns it, so it stays for the whole run; only a failed one is deleted
    // by hand.
    auto* english = new QTranslator(QCoreApplication::instance());
    if (!english->load(u":/i18n/vuvavir_en.qm"_s) || !QCoreApplication::installTranslator(english))
        delete english;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installEnglish)

QStringList messageLanguages(const QProcessEnvironment& environment)
{
    QString locale;
    // A variable set to nothing counts as unset: an empty LC_ALL lets LC_MESSAGES decide.
    for (const QString& name : { u"LC_ALL"_s, u"LC_MESSAGES"_s, u"LANG"_s }) {
        locale = environment.value(name);
        if (!locale.isEmpty())
            break;
    }
    const QString base = withoutCodesetAndModifier(locale);
    // Tested before LANGUAGE is read, so a C locale wins over it; "C.UTF-8" has become "C" by now.
    if (base.isEmpty() || base == u"C"_s || base == u"POSIX"_s)
        return {};
    const QString listed = environment.value(u"LANGUAGE"_s);
    QStringList languages;
    // The locale itself is an entry only when LANGUAGE is empty.
    for (const QString& entry : listed.isEmpty() ? QStringList { locale } : listed.split(u':')) {
        const QString language = withoutCodesetAndModifier(entry);
        if (language.isEmpty())
            continue;
        // English needs no catalogue to be found, so what follows it is not wanted: "fr:en:de"
        // gives fr alone.
        if (isEnglish(language))
            break;
        const QString withoutTerritory = language.section(u'_', 0, 0);
        // "de_DE:de_AT" gives de_DE, de, de_AT: the second "de" is already listed.
        for (const QString& candidate : { language, withoutTerritory })
            if (!languages.contains(candidate))
                languages.append(candidate);
    }
    return languages;
}

QString translationsPath()
{
    return vexmor::mainBundleResourcesPath() + u"/translations"_s;
}

QByteArray withBytes(const QString& text, std::initializer_list<QByteArrayView> arguments)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // One digit is read, so "%12" is argument 1 followed by "2"; a "%" that ends the text gets
        // -1 and is copied. Going byte by byte is sound because UTF-8 uses no ASCII byte inside a
        // longer character.
        const qsizetype number = i + 1 < utf8.size() ? utf8[i + 1] - '0' : -1;
        if (c == '%' && number >= 1 && number <= 9 && size_t(number) <= arguments.size()) {
            out += arguments.begin()[number - 1];
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

Translations::Translations()
{
    static char program[] = "vuvavir";
    // Qt keeps referring to argc and argv while the application lives, so both are members
    // declared before it and outlive it.
    argv_[0] = program;
    if (!QCoreApplication::instance())
        application_ = std::make_unique<QCoreApplication>(argc_, argv_);
    const QStringList languages = messageLanguages(localeEnvironment());
    install(languages, languages.isEmpty() ? QString() : translationsPath());
}

Translations::Translations(const QStringList& languages, const QString& directory)
{
    install(languages, directory);
}

// The translators leave the application as they are destroyed, before it ends.
Translations::~Translations() = default;

void Translations::install(const QStringList& languages, const QString& directory)
{
    if (!QCoreApplication::instance())
        return;
    for (const QString& language : languages) {
        if (auto translator = loaded(directory, u"vuvavir"_s, language)) {
            translators_.push_back(std::move(translator));
            language_ = language;
            break;
        }
    }
    // Without a catalogue of the program's own, Qt's is left out too, so that its dialogs do not
    // speak another language than the window.
    if (language_.isEmpty())
        return;
    // Qt's own texts (the buttons and labels of its dialogs), from its installed catalogues.
    const QString qt = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString& language : { language_, language_.section(u'_', 0, 0) }) {
        if (auto translator = loaded(qt, u"qtbase"_s, language)) {
            translators_.push_back(std::move(translator));
            break;
        }
    }
}

} // namespace vuvavir
