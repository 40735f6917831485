// Location operations on QUrl.
//
// A file location names a local item by its absolute path. Names on disk are bytes and need not be
// UTF-8, so a file location keeps its path percent-encoded byte for byte: `nativePath` gives back
// exactly the bytes that the system calls take, while `path` and `lastPathComponent` give text for
// people (bytes that are not UTF-8 show as U+FFFD).
//
//     QUrl folder = fileURL(u"/home/ada/Pictures/2026"_s);
//     std::optional<QList<QUrl>> children = dirContents(folder);   // absent if not listable
//     QUrl next = add(folder, u"IMG_1.jpg"_s);
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

template <class T>
concept URLReceiver = std::same_as<T, QUrl>;

// True for a location with the file scheme.
[[nodiscard]] bool isFileURL(const QUrl& url);
// A file location for a path given as the bytes the system uses.
[[nodiscard]] QUrl fileURLFromNativePath(const QByteArray& path);
// The path of a file location as bytes, without a trailing slash ("/" stays "/"); empty for other
// locations.
[[nodiscard]] QByteArray nativePath(const QUrl& url);
// The path as text, without a trailing slash.
[[nodiscard]] QString path(const QUrl& url);
// The item's name: the last path component as text.
[[nodiscard]] QString lastPathComponent(const QUrl& url);

// True when the item at the location is a folder (a symbolic link counts as what it leads to);
// false for a missing item, another kind of item or a location that is not a file location.
[[nodiscard]] bool fileIsDirectory(const QUrl& url);
// The locations of the folder's direct children, hidden ones included, in the order the file
// system lists them; absent for a location that is not a file location or a folder that cannot be
// listed. Nothing outside the local file system is touched.
[[nodiscard]] std::optional<QList<QUrl>> dirContents(const QUrl& url);
// The whole content of the item, read at once; absent when it cannot be read (missing, a folder,
// no permission). File locations and Qt resources (qrc:) are read; other schemes give absent.
[[nodiscard]] std::optional<QByteArray> contents(const QUrl& url);
// False for a location that is not a file location; otherwise whether an item exists at its path,
// following symbolic links.
[[nodiscard]] bool fileExists(const QUrl& url);
// The location with `component` appended as its last path component.
[[nodiscard]] QUrl add(const QUrl& url, QStringView component);
// The same with a component given as bytes, for names read from the disk.
[[nodiscard]] QUrl addNative(const QUrl& url, const QByteArray& component);

VEXMOR_PROPAGATE_ABSENT(isFileURL, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(nativePath, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(path, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(lastPathComponent, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(fileIsDirectory, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(dirContents, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(contents, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(fileExists, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(add, URLReceiver)
VEXMOR_PROPAGATE_ABSENT(addNative, URLReceiver)

} // namespace vexmor
