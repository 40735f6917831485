/*
 * Passes requests about files, notifications, fonts, opening documents and the running process on
 * to Qt and the system, keeping no state of its own here.
 */
#include "SharedHandles.h"

#include "Dunmarl/Foundation+Vexmor/String.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QProcessEnvironment>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <unistd.h>

namespace vexmor {

bool FileManager::createDirectoryAtPath(const QString& path, bool intermediate) const
{
    QDir dir;
    // mkpath creates missing parents and succeeds when the directory already exists; mkdir creates
    // only the last component and fails if it exists.
    return intermediate ? dir.mkpath(path) : dir.mkdir(path);
}

bool FileManager::moveItemAtURL(const QUrl& from, const QUrl& to, int* error) const
{
    // RENAME_NOREPLACE makes the existence check and the move one atomic step, so an existing
    // target gives EEXIST and stays intact. A move to another file system fails with EXDEV;
    // nothing is copied.
    const int status = ::renameat2(AT_FDCWD, nativePath(from).constData(), AT_FDCWD,
        nativePath(to).constData(), RENAME_NOREPLACE);
    // `error` may be null; on success it receives 0.
    if (error)
        *error = status == 0 ? 0 : errno;
    return status == 0;
}

bool FileManager::fileExistsAtPath(const QString& path) const
{
    return fileExists(path);
}

void NotificationCenter::postNotificationName(
    const QString& name, QObject* object, const QVariantMap& userInfo)
{
    // Directly connected receivers run before this call returns.
    emit posted(name, object, userInfo);
}

QStringList FontManager::availableFontFamilies() const
{
    return QFontDatabase::families();
}

QStringList FontManager::availableMembersOfFontFamily(const QString& family) const
{
    return QFontDatabase::styles(family);
}

bool Workspace::openURL(const QUrl& url) const
{
    // True does not prove that the document was actually opened.
    return QDesktopServices::openUrl(url);
}

bool Workspace::openFile(const QString& path) const
{
    return QDesktopServices::openUrl(fileURL(path));
}

QString ProcessInfo::operatingSystemVersionString() const
{
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + u' '
        + QSysInfo::kernelVersion() + u')';
}

QStringList ProcessInfo::arguments() const
{
    // Needs a live QCoreApplication.
    return QCoreApplication::arguments();
}

QVariantMap ProcessInfo::environment() const
{
    QVariantMap out;
    // A snapshot: later changes to the environment do not reach the returned map.
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& key : env.keys())
        out.insert(key, env.value(key));
    return out;
}

qint64 ProcessInfo::processIdentifier() const
{
    return qint64(::getpid());
}

QString ProcessInfo::hostName() const
{
    return QSysInfo::machineHostName();
}

} // namespace vexmor
