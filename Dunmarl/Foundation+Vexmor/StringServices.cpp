// The string operations that reach the application: translations and resources.
#include "String.h"

#include "Dunmarl/Bundle.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace vexmor {

QString localized(QStringView key)
{
    const QByteArray source = key.toUtf8();
    const QString translation = QCoreApplication::translate("Localizable", source.constData());
    // Without a translation Qt hands back the key decoded from UTF-8; give the key itself.
    return translation == QString::fromUtf8(source) ? key.toString() : translation;
}

std::optional<QString> resourcePath(QStringView name)
{
    if (name.isEmpty() || name.startsWith(u'/'))
        return std::nullopt;
    for (QStringView component : name.split(u'/'))
        if (component == u"..")
            return std::nullopt;
    const QString path = QString(mainBundleResourcesPath() + u'/').append(name);
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return path;
}

std::optional<QUrl> resourceURL(QStringView name)
{
    const auto path = resourcePath(name);
    if (!path)
        return std::nullopt;
    return QUrl::fromLocalFile(*path);
}

} // namespace vexmor
