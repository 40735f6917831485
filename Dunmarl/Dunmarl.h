// The services object of a running application, and the process-wide handles it publishes.
//
// A program creates exactly one services object at launch, on the main thread:
//
//     vexmor::Dunmarl* services = vexmor::Dunmarl::create();   // also stored in vexmor::vx
//     QString prefs = vx->prefsPath();   // ~/Library/Preferences/<identifier>.plist, expanded
//
// Creating it makes sure the application's support folder exists, stores it in `vx` and fills the
// shared handles below, each once. Every property is computed anew at each read from the
// program's information dictionary (see Bundle.h) and the file system; nothing is cached.
#pragma once

#include "Dunmarl/GuiExport.h"
#include "Dunmarl/SharedHandles.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <optional>

class QSettings;
class QDBusConnection;

namespace DUNMARL_GUI_EXPORT vexmor {

enum class SupportLink : std::uint8_t; // SupportLinks.h

class Dunmarl : public QObject {
    Q_OBJECT
public:
    // Constructs the one services object. A second call is a programming error: it throws
    // std::logic_error before it touches anything, and the first object stays in `vx`.
    static Dunmarl* create();
    ~Dunmarl() override;

    // The bundle identifier, "CFBundleName" and "CFBundleShortVersionString", as they stand.
    [[nodiscard]] std::optional<QString> appID() const;
    [[nodiscard]] std::optional<QString> appName() const;
    [[nodiscard]] std::optional<QString> appVersionString() const;
    // The leading decimal integer of "CFBundleVersion" ("1.2.3" gives 1), clamped to 32 bits;
    // 0 without digits or without the key.
    [[nodiscard]] qint32 appVersion() const;

    // "~/Library/Preferences/<appID>.plist" with "~" expanded, and its file URL.
    [[nodiscard]] QString prefsPath() const;
    [[nodiscard]] QUrl prefsURL() const;
    // The names in "~/Library/Logs/DiagnosticReports/" that begin with appName, ignoring case
    // and diacritics, in listing order; absent when that folder cannot be read.
    [[nodiscard]] std::optional<QStringList> appCrashLogs() const;

    // The resources folder (see Bundle.h), the documents and desktop folders (XDG).
    [[nodiscard]] QString resDir() const;
    [[nodiscard]] QUrl resURL() const;
    [[nodiscard]] QString docDir() const;
    [[nodiscard]] QUrl docURL() const;
    [[nodiscard]] QString deskDir() const;
    [[nodiscard]] QUrl deskURL() const;
    // The application's own support folder: the XDG data folder ($XDG_DATA_HOME, by default
    // ~/.local/share) with appName appended; absent without an appName.
    [[nodiscard]] std::optional<QString> suppDir() const;
    [[nodiscard]] std::optional<QUrl> suppURL() const;

    // Opens one of the application's support links (a mail or a product page, see SupportLinks.h)
    // through the shared workspace; a value without a link opens nothing. Called on the main
    // thread, like any interface action.
    void openURL(SupportLink choice) const;

private:
    Dunmarl();
};

namespace DUNMARL_GUI_NO_EXPORT detail {
// The leading decimal integer of a text: whitespace skipped, one optional sign, the digits up to
// the first non-digit; clamped to the 32-bit range; 0 without digits.
[[nodiscard]] qint32 versionNumber(QStringView text);
} // namespace detail

// The services object; null before it is created.
extern Dunmarl* vx;
// The shared handles, filled by the services object's creation and only read afterwards.
extern QSettings* userDefaults;
extern FileManager* fileManager;
extern NotificationCenter* notificationCenter;
extern FontManager* fontManager;
extern QDBusConnection* distributedNotificationCenter;
extern Workspace* workspace;
extern QCoreApplication* application;
extern ProcessInfo* processInfo;

} // namespace vexmor
