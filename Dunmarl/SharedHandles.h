// The process-wide service objects that the services object publishes at launch. The connection to
// the system log, which the library's core writes through, is in Log.h.
//
// Where Qt has a shared object of its own it is used as it is (the application object, the
// session bus for notifications between processes, QSettings for preferences); the small classes
// below stand in where it has none. Each is created once and lives until the process ends.
#pragma once

#include "Dunmarl/GuiExport.h"
#include "Dunmarl/Log.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <optional>

class QApplication;
class QCoreApplication;
class QDBusConnection;
class QSettings;

namespace DUNMARL_GUI_EXPORT vexmor {

// File operations on whole items. A move never replaces an existing item.
class FileManager {
public:
    // Creates the folder, with every missing parent when `intermediate`; true when it exists now.
    bool createDirectoryAtPath(const QString& path, bool intermediate) const;
    // Moves an item; fails (false, with the errno value in `error`) when the destination exists.
    bool moveItemAtURL(const QUrl& from, const QUrl& to, int* error = nullptr) const;
    // Whether an item exists at the path, following symbolic links.
    [[nodiscard]] bool fileExistsAtPath(const QString& path) const;
};

// Notifications inside the process: observers connect to `posted`.
class NotificationCenter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void postNotificationName(
        const QString& name, QObject* object = nullptr, const QVariantMap& userInfo = {});
signals:
    void posted(const QString& name, QObject* object, const QVariantMap& userInfo);
};

// The installed font families and their styles.
class FontManager {
public:
    [[nodiscard]] QStringList availableFontFamilies() const;
    [[nodiscard]] QStringList availableMembersOfFontFamily(const QString& family) const;
};

// Opens locations and files with the desktop's default handler (QDesktopServices, whose URL
// handlers let a test see what would be opened).
class Workspace {
public:
    bool openURL(const QUrl& url) const;
    bool openFile(const QString& path) const;
};

// Facts about the running process.
class ProcessInfo {
public:
    [[nodiscard]] QString operatingSystemVersionString() const;
    [[nodiscard]] QStringList arguments() const;
    [[nodiscard]] QVariantMap environment() const;
    [[nodiscard]] qint64 processIdentifier() const;
    [[nodiscard]] QString hostName() const;
};

} // namespace vexmor
