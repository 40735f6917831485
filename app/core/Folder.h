// An open folder and its listing: every name in one buffer, with the inode the listing gives.
#pragma once

#include "RenameEngine.h"

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <vector>

namespace vuvavir {

struct Listing {
    // Every name of the folder, each followed by a NUL byte, in the order the system lists them.
    QByteArray packed;
    // An entry is known by its device and inode: the folder's device and the inode that the
    // listing gives, or what stat gives where those are not what stat would give.
    struct Entry {
        std::uint32_t offset;
        std::uint32_t length;
        std::uint64_t device;
        std::uint64_t inode;
        bool visible;
        unsigned char type; // as the listing gives it: DT_DIR, DT_REG, ..., DT_UNKNOWN
    };
    std::vector<Entry> all;
    // The visible entries (those whose own name does not begin with a dot, wherever the folder
    // is), in listing order, and where each is in `all`.
    std::vector<detail::NameRef> visible;
    std::vector<std::uint32_t> visibleAt;

    QByteArrayView nameOf(const Entry& e) const
    {
        return { packed.constData() + e.offset, e.length };
    }
    // Leaves visible only the entries whose names match one of the shell patterns (as fnmatch
    // matches them); the others take no part, as hidden entries do. No patterns keep every one.
    void keepOnly(const std::vector<QByteArray>& patterns);
    // The positions of the visible names in name order.
    std::vector<size_t> order(bool literal) const { return detail::sortOrder(visible, literal); }
};

// A folder opened by path, closed when it goes out of scope.
class Folder {
public:
    explicit Folder(QByteArray path);
    ~Folder();
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    int openError() const { return error_; }
    const QByteArray& path() const { return path_; }
    std::uint64_t device() const { return device_; }
    std::uint64_t inode() const { return inode_; }

    // The listing; absent when the folder cannot be read.
    std::optional<Listing> list() const;

private:
    QByteArray path_;
    int fd_ = -1;
    int error_ = 0;
    std::uint64_t device_ = 0;
    std::uint64_t inode_ = 0;
    // Which entries are known by what stat gives rather than by what the listing gives: none,
    // the folders, or all.
    enum class Identities { Listed, StatFolders, Stat };
    Identities identities_ = Identities::Listed;
};

// `path` made absolute against the working folder, and nothing else: "..", "." and links are left
// for the system to resolve, so that it names the file it named. An empty path stays empty.
[[nodiscard]] QByteArray absolutePath(const QByteArray& path);

// `path` made absolute against the working folder and cleaned of "." and ".." components and
// repeated slashes, lexically: links are not resolved. Bytes in, bytes out; an empty path stays
// empty (it names nothing).
[[nodiscard]] QByteArray cleanAbsolutePath(const QByteArray& path);

// The path of the folder that `path` names: cleaned as above, unless the cleaned path leads to
// another folder than the system finds at `path` (a link followed by ".."), where it is the
// system's folder without links; unless `path` leads nowhere while the cleaned path leads
// somewhere, where it is `path` made absolute, so that opening it fails as it should.
[[nodiscard]] QByteArray folderPathOf(const QByteArray& path);

} // namespace vuvavir
