#include "Folder.h"

#include "Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace vuvavir {

namespace {

constexpr long kZfsMagic = 0x2fc12fc1; // not in the kernel's headers

} // namespace

Folder::Folder(QByteArray path)
    : path_(std::move(path))
{
    fd_ = ::open(path_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    struct stat st { };
    if (::fstat(fd_, &st) == 0) {
        device_ = std::uint64_t(st.st_dev);
        inode_ = std::uint64_t(st.st_ino);
    }
    // The listing's inodes are trusted on the file systems known to give the ones stat gives;
    // elsewhere every entry is looked up (see list()).
    struct statfs fs { };
    identities_ = Identities::Stat;
    if (::fstatfs(fd_, &fs) == 0) {
        switch (fs.f_type) {
        case EXT4_SUPER_MAGIC: // ext2 and ext3 too
        case XFS_SUPER_MAGIC:
        case TMPFS_MAGIC:
        case RAMFS_MAGIC:
        case F2FS_SUPER_MAGIC:
        case NFS_SUPER_MAGIC:
        case kZfsMagic:
            identities_ = Identities::Listed;
            break;
        case BTRFS_SUPER_MAGIC:
            identities_ = Identities::StatFolders;
            break;
        default:
            break;
        }
    }
}

Folder::~Folder()
{
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<Listing> Folder::list() const
{
    if (fd_ < 0)
        return std::nullopt;
    // fdopendir takes over the descriptor it is given, so it works on a duplicate.
    const int fd = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return std::nullopt;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    ::rewinddir(dir);
    Listing listing;
    listing.dirfd = fd_;
    // Room for the entries at once, as the folder's size suggests (a folder lists at most one
    // entry per 16 bytes of its size on the file systems that say), so that a large listing is
    // not copied as it grows; capped, as some file systems give a folder any size.
    struct stat folder { };
    if (::fstat(fd, &folder) == 0 && folder.st_size > 0) {
        const auto expected = size_t(std::min<off_t>(folder.st_size / 16, off_t(1) << 20));
        listing.all.reserve(expected);
        listing.packed.reserve(qsizetype(expected) * 16);
    }
    // Where the listing's inode may not be the one stat gives, stat's is taken, with its device,
    // for the visible entries (the hidden ones are never moved). On btrfs for folders, which may
    // be subvolumes of their own device and inode; on the file systems that are not known to list
    // the inodes that stat gives, for every entry. Among those: an overlay lists an entry copied up
    // to its upper layer by its new upper inode, and each layer has a device of its own; FAT and
    // exFAT list an entry that the system does not hold in memory under a number made up for that
    // listing, and give it another when it is looked up; FUSE file systems may list every entry
    // under one unknown inode.
    const int error = files::forEachEntry(dir, [&listing, this](const dirent& entry) {
        const char* n = entry.d_name;
        const auto length = std::uint32_t(std::strlen(n));
        // An entry is hidden when its own name begins with a dot; the folder's path does not
        // matter, so a folder under a hidden one (~/.local/share/x) lists its visible entries.
        const bool visible = n[0] != '.';
        listing.all.push_back({ std::uint32_t(listing.packed.size()), length, device_,
            std::uint64_t(entry.d_ino), visible, entry.d_type });
        listing.packed.append(n, qsizetype(length) + 1);
        return true;
    });
    ::closedir(dir);
    if (error != 0) {
        errno = error; // for the caller's message
        return std::nullopt;
    }

    listing.visible.reserve(listing.all.size());
    listing.visibleAt.reserve(listing.all.size());
    for (size_t k = 0; k < listing.all.size(); ++k) {
        Listing::Entry& e = listing.all[k];
        if (!e.visible)
            continue;
        struct stat st { };
        const bool lookUp = identities_ == Identities::Stat
            || (identities_ == Identities::StatFolders
                && (e.type == DT_DIR || e.type == DT_UNKNOWN));
        if (lookUp
            && ::fstatat(fd_, listing.packed.constData() + e.offset, &st, AT_SYMLINK_NOFOLLOW)
                == 0) {
            e.device = std::uint64_t(st.st_dev);
            e.inode = std::uint64_t(st.st_ino);
        }
        listing.visible.emplace_back(listing.nameOf(e));
        listing.visibleAt.push_back(std::uint32_t(k));
    }
    return listing;
}

std::vector<size_t> Listing::order(Order wanted, bool reverse) const
{
    std::vector<size_t> out;
    switch (wanted) {
    case Order::Numeric:
    case Order::Literal:
        out = order(wanted == Order::Literal);
        break;
    case Order::Locale:
        out = detail::localeOrder(visible, detail::collationLocale());
        break;
    case Order::Modified:
    case Order::Size: {
        std::vector<std::int64_t> values(visible.size(), 0);
        for (size_t v = 0; v < values.size(); ++v) {
            struct stat st { };
            if (::fstatat(dirfd, visible[v].bytes().data(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue;
            values[v] = wanted == Order::Size
                ? std::int64_t(st.st_size)
                : std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
        }
        out = detail::valueOrder(visible, values);
        break;
    }
    }
    if (reverse)
        std::reverse(out.begin(), out.end());
    return out;
}

void Listing::keepOnly(const std::vector<QByteArray>& patterns)
{
    if (patterns.empty())
        return;
    size_t kept = 0;
    for (size_t v = 0; v < visible.size(); ++v) {
        // The names of the listing end with a NUL byte, as fnmatch wants them.
        const char* name = visible[v].bytes().data();
        bool match = false;
        for (const QByteArray& pattern : patterns)
            if (::fnmatch(pattern.constData(), name, 0) == 0) {
                match = true;
                break;
            }
        if (!match) {
            all[visibleAt[v]].visible = false;
            continue;
        }
        visible[kept] = visible[v];
        visibleAt[kept] = visibleAt[v];
        ++kept;
    }
    visible.erase(visible.begin() + qsizetype(kept), visible.end());
    visibleAt.resize(kept);
}

QByteArray absolutePath(const QByteArray& path)
{
    // No path names nothing: it must not become the working folder.
    if (path.isEmpty() || path.startsWith('/'))
        return path;
    std::vector<char> cwd(4096);
    while (!::getcwd(cwd.data(), cwd.size())) {
        // Without a path for the working folder (it was removed, say), the relative path is
        // still what the system resolves against it.
        if (errno != ERANGE)
            return path;
        cwd.resize(cwd.size() * 2);
    }
    return QByteArray(cwd.data()) + '/' + path;
}

QByteArray cleanAbsolutePath(const QByteArray& path)
{
    if (path.isEmpty())
        return path;
    const QByteArray full = absolutePath(path);
    std::vector<QByteArrayView> parts;
    for (qsizetype at = 0; at <= full.size();) {
        qsizetype slash = full.indexOf('/', at);
        if (slash < 0)
            slash = full.size();
        const QByteArrayView part(full.constData() + at, slash - at);
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.isEmpty() && part != ".") {
            parts.push_back(part);
        }
        at = slash + 1;
    }
    QByteArray out;
    for (QByteArrayView part : parts)
        out += '/' + part.toByteArray();
    return out.isEmpty() ? QByteArray("/") : out;
}

QByteArray folderPathOf(const QByteArray& path)
{
    const QByteArray cleaned = cleanAbsolutePath(path);
    if (path.isEmpty())
        return cleaned;
    const QByteArray given = absolutePath(path);
    struct stat there {
    }, here {};
    const bool cleanedResolves = ::stat(cleaned.constData(), &here) == 0;
    if (::stat(given.constData(), &there) != 0)
        // Where the path leads nowhere, it is not made to lead somewhere by cleaning it.
        return cleanedResolves ? given : cleaned;
    if (cleanedResolves && here.st_dev == there.st_dev && here.st_ino == there.st_ino)
        return cleaned;
    // A link came before a "..": the folder is the one the system finds, named without links.
    char* real = ::realpath(given.constData(), nullptr);
    if (!real)
        return given;
    QByteArray resolved(real);
    std::free(real);
    return resolved;
}

} // namespace vuvavir
