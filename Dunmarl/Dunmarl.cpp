/*
 * Builds the services object and answers its questions about names, versions and folders. The
 * constructor makes the support folder, publishes the object in vx and then fills the shared
 * handles one by one, so code that reads a handle has to run after create() has returned. The
 * getters keep no results: names and versions come from the bundle's dictionary at each call,
 * folders from the standard paths, and most URL getters wrap the matching path getter.
 */
#include "Dunmarl.h"

#include "Dunmarl/Bundle.h"
#include "Dunmarl/Foundation+Vexmor/Array.h"
#include "Dunmarl/Foundation+Vexmor/Preferences.h"
#include "Dunmarl/Foundation+Vexmor/String.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"
#include "Dunmarl/makeString.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <limits>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace vexmor {

Dunmarl* vx = nullptr;
QSettings* userDefaults = nullptr;
FileManager* fileManager = nullptr;
NotificationCenter* notificationCenter = nullptr;
FontManager* fontManager = nullptr;
QDBusConnection* distributedNotificationCenter = nullptr;
Workspace* workspace = nullptr;
QCoreApplication* application = nullptr;
ProcessInfo* processInfo = nullptr;

namespace {

QString firstStandardPath(QStandardPaths::StandardLocation location)
{
    const QStringList paths = QStandardPaths::standardLocations(location);
    // Qt lists the user's writable folder first when it can determine one, so the front entry is
    // the one wanted; an empty list gives an empty string.
    return paths.isEmpty() ? QString() : expanded(paths.front());
}

} // namespace

namespace detail {

qint32 versionNumber(QStringView text)
{
    // The clamp works on 64 bits, before the narrowing, so that "3000000000" gives 2147483647
    // instead of wrapping to a negative number.
    return qint32(std::clamp<qint64>(integerValue(text), std::numeric_limits<qint32>::min(),
        std::numeric_limits<qint32>::max()));
}

} // namespace detail

Dunmarl* Dunmarl::create()
{
    // Checked before the constructor runs, since that would overwrite vx and the shared handles.
    if (vx)
        throw std::logic_error("Dunmarl::create: the services object exists already; a second "
                               "one is not created");
    return new Dunmarl();
}

Dunmarl::Dunmarl()
{
    // Without an application name there is no support URL and no folder is made. The shared
    // fileManager is still null at this point, hence the temporary one.
    if (const auto support = suppURL(); support && !fileExists(*support))
        FileManager().createDirectoryAtPath(path(*support), true);
    // From here on create() throws, even while the handles below are still being filled.
    vx = this;
    client = new SystemLogConnection();
    userDefaults = new QSettings(prefsPath(), preferencesFormat());
    fileManager = new FileManager();
    notificationCenter = new NotificationCenter();
    fontManager = new FontManager();
    // sessionBus() returns a connection by value, so a copy on the heap gives the handle something
    // lasting to point to.
    distributedNotificationCenter = new QDBusConnection(QDBusConnection::sessionBus());
    workspace = new Workspace();
    // Borrowed, not created here: it stays null if the program has not constructed its application
    // object yet.
    application = QCoreApplication::instance();
    processInfo = new ProcessInfo();
}

// The services object lives until the process ends; should a program destroy it anyway, the
// handles stay valid for code that still runs, and `vx` no longer names it.
Dunmarl::~Dunmarl()
{
    if (vx == this)
        vx = nullptr;
}

std::optional<QString> Dunmarl::appID() const
{
    return mainBundleInfoString(u"CFBundleIdentifier"_s);
}

std::optional<QString> Dunmarl::appName() const
{
    return mainBundleInfoString(u"CFBundleName"_s);
}

std::optional<QString> Dunmarl::appVersionString() const
{
    return mainBundleInfoString(u"CFBundleShortVersionString"_s);
}

qint32 Dunmarl::appVersion() const
{
    return detail::versionNumber(mainBundleInfoString(u"CFBundleVersion"_s).value_or(QString()));
}

QString Dunmarl::prefsPath() const
{
    return standardPreferencesPath();
}

QUrl Dunmarl::prefsURL() const
{
    return fileURL(prefsPath());
}

std::optional<QStringList> Dunmarl::appCrashLogs() const
{
    const auto names = dirContents(expanded(u"~/Library/Logs/DiagnosticReports/"_s));
    const auto name = appName();
    return filteredUsingPredicateString(
        names, u"self BEGINSWITH[cd] %@", name ? QVariant(*name) : QVariant());
}

QString Dunmarl::resDir() const
{
    return mainBundleResourcesPath();
}

QUrl Dunmarl::resURL() const
{
    return fileURL(resDir());
}

QString Dunmarl::docDir() const
{
    return firstStandardPath(QStandardPaths::DocumentsLocation);
}

QUrl Dunmarl::docURL() const
{
    return fileURL(docDir());
}

QString Dunmarl::deskDir() const
{
    return firstStandardPath(QStandardPaths::DesktopLocation);
}

QUrl Dunmarl::deskURL() const
{
    return fileURL(deskDir());
}

std::optional<QString> Dunmarl::suppDir() const
{
    const auto name = appName();
    if (!name)
        return std::nullopt;
    return firstStandardPath(QStandardPaths::GenericDataLocation) + u'/' + *name;
}

std::optional<QUrl> Dunmarl::suppURL() const
{
    const auto name = appName();
    const QString base = firstStandardPath(QStandardPaths::GenericDataLocation);
    // An empty base would leave only the name to build a URL from, so it counts as no folder.
    if (!name || base.isEmpty())
        return std::nullopt;
    return add(fileURL(base), *name);
}

} // namespace vexmor
