/*
 * Reads the program's property list and locates its resources folder. The list is opened and
 * parsed again at each lookup, so a path set through setMainBundleInfoFile takes effect at the
 * next call. The resources lookup takes the folder's name from that dictionary unless the
 * environment gives the whole path.
 */
#include "Bundle.h"

#include "Dunmarl/Foundation+Vexmor/internal/PropertyList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

QString& infoFile()
{
    static QString path = u":/Info.plist"_s;
    return path;
}

} // namespace

void detail::setMainBundleInfoFile(const QString& path)
{
    infoFile() = path.isEmpty() ? u":/Info.plist"_s : path;
}

QVariantMap mainBundleInfo()
{
    QFile file(infoFile());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const auto value = detail::readPropertyList(file.readAll());
    // A list whose root is not a dictionary also ends up as an empty map.
    return value ? value->toMap() : QVariantMap();
}

std::optional<QString> mainBundleInfoString(const QString& key)
{
    const QVariantMap info = mainBundleInfo();
    const auto it = info.constFind(key);
    if (it == info.cend())
        return std::nullopt;
    // A value with no text form gives an empty string, not an absent one.
    return it->toString();
}

QString mainBundleResourcesPath()
{
    const QString fromEnvironment = qEnvironmentVariable("DUNMARL_RESOURCES_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    QString name = mainBundleInfo().value(u"CFBundleName"_s).toString().toLower();
    if (name.isEmpty())
        name = QCoreApplication::applicationName();
    const QString beside
        = QDir::cleanPath(QCoreApplication::applicationDirPath() + u"/../share/"_s + name);
    if (QFileInfo(beside).isDir())
        return beside;
    const QString found = QStandardPaths::locate(
        QStandardPaths::GenericDataLocation, name, QStandardPaths::LocateDirectory);
    // When neither place has the folder, the caller still gets the path beside the program.
    return found.isEmpty() ? beside : QDir::cleanPath(found);
}

} // namespace vexmor
