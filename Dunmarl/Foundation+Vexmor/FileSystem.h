// File-system queries on paths (QString) and on locations (QUrl): alias files and their targets,
// sizes, a writability probe, recursive listings, a free name next to an existing one, reading a
// whole file. Opening a location is in AppKit+Vexmor/Workspace.h, downloading one in Download.h.
//
// An alias file is a symbolic link; its target is the item the link finally leads to. Sizes come
// from lstat(2), so a symbolic link counts with the length of its own text and is never followed.
//
//     QString next = uniqueFile(u"/home/ann/report.txt"_s);  // ".../report-0.txt" if taken
//     quint64 bytes = directorySize(u"/home/ann/photos"_s);    // every file below, at any depth
//     std::optional<QStringList> all = dirContentsRecursive(u"/home/ann/photos"_s); // "sub/a.jpg"
//
// The existence tests, shallow listings and reads of String.h and URL.h work alongside these.
// Every operation also takes an absent receiver: absent, false or 0 out. None reports an error;
// failures are absent, false or 0. A location that is not a file location has no item: it is not
// an alias, its sizes are 0, it cannot be listed or probed.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"
#include "Dunmarl/Foundation+Vexmor/String.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

// Paths (a relative path counts from the current working folder)

// True when the item at the path is a symbolic link, whether or not its target exists.
[[nodiscard]] bool fileIsAlias(QStringView path);
// The absolute path, with every symbolic link resolved, of the item the link at the path leads
// to (through a chain of links too); absent when the item is no symbolic link or its target is
// missing or unreachable (a loop).
[[nodiscard]] std::optional<QString> fileAliasTarget(QStringView path);
// The size in bytes of the item itself: a file's length, a symbolic link's text length, a
// folder's own entry (not its contents); 0 when there is no item.
[[nodiscard]] quint64 fileSize(QStringView path);
// The sum of fileSize over every item below the folder that is not a folder, at any depth; links
// are not followed. 0 for an empty, missing or unreadable folder.
[[nodiscard]] quint64 directorySize(QStringView path);
// Whether a new file can be created at the path: false when anything is there already (even a
// symbolic link that leads nowhere); otherwise a file holding "TEST" is written atomically (a
// temporary file beside it, then moved into place without replacing anything) and removed again.
// The folder's modification date changes.
[[nodiscard]] bool isWriteablePath(QStringView path);
// The paths, relative to the folder, of every item at any depth below it, hidden ones included:
// each folder's entries in the file system's order, a folder's contents right after it
// ("sub", "sub/file"). Symbolic links are listed, never followed; a subfolder that cannot be
// read is listed without its contents. Absent when the folder itself cannot be listed.
[[nodiscard]] std::optional<QStringList> dirContentsRecursive(QStringView path);
// dirContents with each name appended to the path ("x" and "a" give "x/a"), in the same order.
[[nodiscard]] std::optional<QStringList> dirContentsAbsolute(QStringView path);
// dirContentsRecursive with each relative path appended to the path, in the same order.
[[nodiscard]] std::optional<QStringList> dirContentsRecursiveAbsolute(QStringView path);
// The path itself when nothing exists there, else the first free "stem-n.ext" for n = 0, 1, ...
// ("report.txt" gives "report-0.txt"). The period stays without an extension ("photos" gives
// "photos-0."); a leading period starts no extension (".profile" gives ".profile-0."). Nothing is
// reserved: another process can take the name before the caller uses it.
[[nodiscard]] QString uniqueFile(QStringView path);
// The whole file at the path; absent when it cannot be read (missing, a folder, no permission).
[[nodiscard]] std::optional<QByteArray> contents(QStringView path);

// Locations

// True for a file location whose item is a symbolic link.
[[nodiscard]] bool fileIsAlias(const QUrl& url);
// The file location of the item the link leads to, as the path form resolves it; absent as there
// and for a location that is not a file location.
[[nodiscard]] std::optional<QUrl> fileAliasTarget(const QUrl& url);
// The length of a file or of a symbolic link's text; 0 for a folder, a missing item and a
// location that is not a file location.
[[nodiscard]] quint64 fileSize(const QUrl& url);
// As the path form, for a file location; 0 for any other location.
[[nodiscard]] quint64 directorySize(const QUrl& url);
// As the path form, for a file location; false for any other location.
[[nodiscard]] bool isWriteablePath(const QUrl& url);
// The recursive listing of the path form, each relative path appended to the location; absent
// for a location that is not a file location or a folder that cannot be listed.
[[nodiscard]] std::optional<QList<QUrl>> dirContentsRecursive(const QUrl& url);
// The file location of the path form's uniqueFile; absent for a location that is not a file
// location.
[[nodiscard]] std::optional<QUrl> uniqueFile(const QUrl& url);

// A QString converts both to QStringView and to QUrl; these exact overloads keep a call on a path
// string a path operation. They come before the absent forms below, which call them.
[[nodiscard]] inline bool fileIsAlias(const QString& path)
{
    return fileIsAlias(QStringView(path));
}
[[nodiscard]] inline std::optional<QString> fileAliasTarget(const QString& path)
{
    return fileAliasTarget(QStringView(path));
}
[[nodiscard]] inline quint64 fileSize(const QString& path)
{
    return fileSize(QStringView(path));
}
[[nodiscard]] inline quint64 directorySize(const QString& path)
{
    return directorySize(QStringView(path));
}
[[nodiscard]] inline bool isWriteablePath(const QString& path)
{
    return isWriteablePath(QStringView(path));
}
[[nodiscard]] inline std::optional<QStringList> dirContentsRecursive(const QString& path)
{
    return dirContentsRecursive(QStringView(path));
}
[[nodiscard]] inline QString uniqueFile(const QString& path)
{
    return uniqueFile(QStringView(path));
}
[[nodiscard]] inline std::optional<QByteArray> contents(const QString& path)
{
    return contents(QStringView(path));
}

VEXMOR_PROPAGATE_ABSENT(fileIsAlias, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(fileAliasTarget, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(fileSize, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(directorySize, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(isWriteablePath, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(dirContentsRecursive, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(dirContentsAbsolute, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(dirContentsRecursiveAbsolute, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(uniqueFile, StringReceiver)
VEXMOR_PROPAGATE_ABSENT(contents, StringReceiver)

VEXMOR_PROPAGATE_ABSENT(fileIsAlias, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(fileAliasTarget, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(fileSize, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(directorySize, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(isWriteablePath, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(dirContentsRecursive, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(uniqueFile, URLReceiver)

} // namespace vexmor
