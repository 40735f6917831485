// The running program as a bundle: its information dictionary and its resources folder.
//
// The information dictionary is the property list that the program compiles in as the Qt
// resource ":/Info.plist" (keys such as "CFBundleName" and "CFBundleVersion"). The resources
// folder is, in this order: the folder named by the environment variable DUNMARL_RESOURCES_DIR;
// share/<name> beside the program's own folder (an installed program in PREFIX/bin finds
// PREFIX/share/<name>, and a build tree stages its resources the same way); the first <name>
// folder of the XDG data folders. <name> is the bundle name in lower case, or the application
// name when the dictionary has none.
//
//     QString name = mainBundleInfo().value(u"CFBundleName"_s).toString();
//     QString icon = mainBundleResourcesPath() + u"/vuvavir.svg"_s;
#pragma once

#include "Dunmarl/CoreExport.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

// The information dictionary; empty when the program has none.
[[nodiscard]] QVariantMap mainBundleInfo();
// One entry of it as text, as it stands; absent when the key is missing.
[[nodiscard]] std::optional<QString> mainBundleInfoString(const QString& key);
// The resources folder as a path without a trailing slash (it need not exist).
[[nodiscard]] QString mainBundleResourcesPath();

namespace DUNMARL_CORE_NO_EXPORT detail {
// Reads the information dictionary from another file from now on (for tests; an empty path
// restores ":/Info.plist").
void setMainBundleInfoFile(const QString& path);
} // namespace detail

} // namespace vexmor
