// POSIX helpers behind the path and location operations. Names on disk are bytes, so everything
// here works on byte strings; turning them into text is the caller's choice.
#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace vexmor::detail {

// Names of the direct children of the open folder `dirfd`, without "." and "..", in the order the
// file system returns them; absent when the folder cannot be read. `dirfd` stays open.
[[nodiscard]] std::optional<QList<QByteArray>> listNames(int dirfd);
// The same names in one buffer, each followed by a NUL byte (a name never holds one): a large
// folder is listed without an allocation per name.
[[nodiscard]] std::optional<QByteArray> listNamesPacked(int dirfd);
// The same for a folder given by path.
[[nodiscard]] std::optional<QList<QByteArray>> listNames(const QByteArray& path);

// The whole content of a regular file (or anything readable that is not a folder); absent when it
// cannot be opened or read.
[[nodiscard]] std::optional<QByteArray> readWholeFile(const QByteArray& path);

} // namespace vexmor::detail
