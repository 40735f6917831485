#include "FileSystem.h"

#include "Dunmarl/Foundation+Vexmor/internal/FileSystem.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

namespace vexmor {

namespace {

// The bytes the system calls take for a path. A path with a NUL in it names no item: the system
// would see only the part before it.
std::optional<QByteArray> native(QStringView path)
{
    if (path.isEmpty() || path.contains(u'\0'))
        return std::nullopt;
    return QFile::encodeName(path.toString());
}

std::optional<QByteArray> native(const QUrl& url)
{
    if (!isFileURL(url))
        return std::nullopt;
    QByteArray bytes = nativePath(url);
    if (bytes.isEmpty() || bytes.contains('\0'))
        return std::nullopt;
    return bytes;
}

// Anything at all at the path, a symbolic link that leads nowhere included.
bool somethingAt(const QByteArray& path)
{
    struct stat st { };
    return ::lstat(path.constData(), &st) == 0;
}

std::optional<QByteArray> aliasTarget(const QByteArray& path)
{
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return std::nullopt;
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return std::nullopt;
    QByteArray target(resolved);
    std::free(resolved);
    return target;
}

quint64 itemSize(const QByteArray& path, bool folderCountsAsZero)
{
    struct stat st { };
    if (::lstat(path.constData(), &st) != 0)
        return 0;
    if (folderCountsAsZero && S_ISDIR(st.st_mode))
        return 0;
    return quint64(st.st_size);
}

// Visits every item below the open folder `dirfd` in pre-order, each with its path relative to
// the top folder and its own attributes (null when they cannot be read). Folders are entered by
// descriptor without following links, so a link never leads the walk elsewhere, even when a
// folder is swapped for a link while the walk runs. False when `dirfd` itself cannot be listed.
template <class Visit>
bool walk(int dirfd, const QByteArray& prefix, Visit& visit)
{
    const auto names = detail::listNames(dirfd);
    if (!names)
        return false;
    for (const QByteArray& name : *names) {
        struct stat st { };
        const bool known = ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
        const QByteArray relative = prefix.isEmpty() ? name : prefix + '/' + name;
        visit(relative, known ? &st : nullptr);
        if (!known || !S_ISDIR(st.st_mode))
            continue;
        const int child
            = ::openat(dirfd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            continue;
        walk(child, relative, visit);
        ::close(child);
    }
    return true;
}

template <class Visit>
bool walkBelow(const QByteArray& path, Visit visit)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool listed = walk(fd, QByteArray(), visit);
    ::close(fd);
    return listed;
}

std::optional<QList<QByteArray>> recursiveListing(const QByteArray& path)
{
    QList<QByteArray> paths;
    if (!walkBelow(path,
            [&paths](const QByteArray& relative, const struct stat*) { paths.append(relative); }))
        return std::nullopt;
    return paths;
}

quint64 sizeBelow(const QByteArray& path)
{
    quint64 total = 0;
    walkBelow(path, [&total](const QByteArray&, const struct stat* st) {
        if (st && !S_ISDIR(st->st_mode))
            total += quint64(st->st_size);
    });
    return total;
}

bool probeWrite(const QByteArray& path)
{
    // Anything already there is never reported writeable, and neither is a path whose folder
    // cannot be searched.
    struct stat st { };
    if (::lstat(path.constData(), &st) == 0 || errno != ENOENT)
        return false;
    const qsizetype slash = path.lastIndexOf('/');
    if (slash == path.size() - 1)
        return false; // a folder's path: no file can take that name
    const QByteArray folder = slash < 0 ? QByteArray(".")
        : slash == 0                    ? QByteArray("/")
                                        : path.left(slash);
    // The test file is written under a hidden temporary name and moved into place, so that the
    // path never holds a half-written file.
    QByteArray temporary = folder + "/.vexmor-probe-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    const char text[] = "TEST";
    const bool written = ::write(fd, text, 4) == 4;
    if (::close(fd) != 0 || !written) {
        ::unlink(temporary.constData());
        return false;
    }
    bool moved
        = ::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE)
        == 0;
    if (!moved && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without a no-replace rename: a hard link never replaces either.
        moved = ::link(temporary.constData(), path.constData()) == 0;
        ::unlink(temporary.constData());
    } else if (!moved) {
        ::unlink(temporary.constData());
    }
    if (!moved)
        return false;
    ::unlink(path.constData());
    return true;
}

QByteArray unique(const QByteArray& path)
{
    if (!somethingAt(path))
        return path;
    QByteArray trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype componentStart = trimmed.lastIndexOf('/') + 1;
    const qsizetype dot = trimmed.lastIndexOf('.');
    // A period that opens the name (".profile", "..") starts no extension.
    const bool hasExtension = dot > componentStart;
    const QByteArray stem = hasExtension ? trimmed.left(dot) : trimmed;
    const QByteArray extension = hasExtension ? trimmed.mid(dot + 1) : QByteArray();
    for (qint64 n = 0;; ++n) {
        const QByteArray candidate = stem + '-' + QByteArray::number(n) + '.' + extension;
        if (!somethingAt(candidate))
            return candidate;
    }
}

QString appendedComponent(QStringView base, const QString& component)
{
    if (base.isEmpty())
        return component;
    qsizetype end = base.size();
    while (end > 0 && base[end - 1] == u'/')
        --end;
    return base.left(end).toString() + u'/' + component;
}

QUrl appendedRelative(const QUrl& base, const QByteArray& relative)
{
    QUrl url = base;
    for (const QByteArray& component : relative.split('/'))
        url = addNative(url, component);
    return url;
}

} // namespace

bool fileIsAlias(QStringView path)
{
    const auto bytes = native(path);
    struct stat st { };
    return bytes && ::lstat(bytes->constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<QString> fileAliasTarget(QStringView path)
{
    const auto bytes = native(path);
    if (!bytes)
        return std::nullopt;
    const auto target = aliasTarget(*bytes);
    if (!target)
        return std::nullopt;
    return QFile::decodeName(*target);
}

quint64 fileSize(QStringView path)
{
    const auto bytes = native(path);
    return bytes ? itemSize(*bytes, false) : 0;
}

quint64 directorySize(QStringView path)
{
    const auto bytes = native(path);
    return bytes ? sizeBelow(*bytes) : 0;
}

bool isWriteablePath(QStringView path)
{
    const auto bytes = native(path);
    return bytes && probeWrite(*bytes);
}

std::optional<QStringList> dirContentsRecursive(QStringView path)
{
    const auto bytes = native(path);
    const auto listing = bytes ? recursiveListing(*bytes) : std::nullopt;
    if (!listing)
        return std::nullopt;
    QStringList out;
    out.reserve(listing->size());
    for (const QByteArray& relative : *listing)
        out.append(QFile::decodeName(relative));
    return out;
}

std::optional<QStringList> dirContentsAbsolute(QStringView path)
{
    auto names = dirContents(path);
    if (!names)
        return std::nullopt;
    for (QString& name : *names)
        name = appendedComponent(path, name);
    return names;
}

std::optional<QStringList> dirContentsRecursiveAbsolute(QStringView path)
{
    auto paths = dirContentsRecursive(path);
    if (!paths)
        return std::nullopt;
    for (QString& relative : *paths)
        relative = appendedComponent(path, relative);
    return paths;
}

QString uniqueFile(QStringView path)
{
    const auto bytes = native(path);
    if (!bytes)
        return path.toString();
    return QFile::decodeName(unique(*bytes));
}

std::optional<QByteArray> contents(QStringView path)
{
    const auto bytes = native(path);
    if (!bytes)
        return std::nullopt;
    return detail::readWholeFile(*bytes);
}

bool fileIsAlias(const QUrl& url)
{
    const auto bytes = native(url);
    struct stat st { };
    return bytes && ::lstat(bytes->constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::optional<QUrl> fileAliasTarget(const QUrl& url)
{
    const auto bytes = native(url);
    const auto target = bytes ? aliasTarget(*bytes) : std::nullopt;
    if (!target)
        return std::nullopt;
    return fileURLFromNativePath(*target);
}

quint64 fileSize(const QUrl& url)
{
    const auto bytes = native(url);
    return bytes ? itemSize(*bytes, true) : 0;
}

quint64 directorySize(const QUrl& url)
{
    const auto bytes = native(url);
    return bytes ? sizeBelow(*bytes) : 0;
}

bool isWriteablePath(const QUrl& url)
{
    const auto bytes = native(url);
    return bytes && probeWrite(*bytes);
}

std::optional<QList<QUrl>> dirContentsRecursive(const QUrl& url)
{
    const auto bytes = native(url);
    const auto listing = bytes ? recursiveListing(*bytes) : std::nullopt;
    if (!listing)
        return std::nullopt;
    QList<QUrl> out;
    out.reserve(listing->size());
    for (const QByteArray& relative : *listing)
        out.append(appendedRelative(url, relative));
    return out;
}

std::optional<QUrl> uniqueFile(const QUrl& url)
{
    const auto bytes = native(url);
    if (!bytes)
        return std::nullopt;
    return fileURLFromNativePath(unique(*bytes));
}

} // namespace vexmor
