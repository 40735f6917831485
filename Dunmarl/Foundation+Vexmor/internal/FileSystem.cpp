/*
 * Lists folders and reads whole files through POSIX descriptors. listNames with a path opens the
 * folder and calls the descriptor overload, which splits the buffer that listNamesPacked fills; a
 * failure at any of these levels passes up as absent, without a partial list.
 */
#include "FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vexmor::detail {

std::optional<QByteArray> listNamesPacked(int dirfd)
{
    // fdopendir takes over the descriptor it is given, so it works on a duplicate.
    const int fd = ::fcntl(dirfd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    // The duplicate shares its read position with dirfd, so the rewind below keeps an earlier
    // listing from leaving this one empty.
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    ::rewinddir(dir);
    QByteArray packed;
    for (;;) {
        // readdir returns null both at the end and on an error. Clearing errno first tells the two
        // apart, and it is read before closedir can change it.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            break;
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        packed.append(n, qsizetype(std::strlen(n)) + 1);
    }
    const bool failed = errno != 0;
    ::closedir(dir);
    if (failed)
        return std::nullopt;
    return packed;
}

std::optional<QList<QByteArray>> listNames(int dirfd)
{
    const auto packed = listNamesPacked(dirfd);
    if (!packed)
        return std::nullopt;
    QList<QByteArray> names;
    for (qsizetype at = 0; at < packed->size();) {
        // "a" and "bc" are packed as "a\0bc\0": the first NUL is at 1, the next search starts at 2
        // and finds 4, and at 5 the loop ends.
        const qsizetype end = packed->indexOf('\0', at);
        names.append(packed->mid(at, end - at));
        at = end + 1;
    }
    return names;
}

std::optional<QList<QByteArray>> listNames(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    auto names = listNames(fd);
    ::close(fd);
    return names;
}

std::optional<QByteArray> readWholeFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    QByteArray bytes;
    // The size only guides the reservation. A file may grow or report 0, so the loop below reads
    // until read returns 0.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        bytes.reserve(qsizetype(st.st_size) + 1);
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd); // a folder ends here, with EISDIR
            return std::nullopt;
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

} // namespace vexmor::detail
