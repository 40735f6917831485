#include "Journal.h"

#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace vuvavir::journal {

namespace {

constexpr std::int64_t kMaxAgeSeconds = 30 * 24 * 3600;

QByteArray hex(std::uint64_t value, int width)
{
    return QByteArray::number(qulonglong(value), 16).rightJustified(width, '0');
}

// The prefix of every journal and lock file of one folder.
QByteArray folderKey(std::uint64_t device, std::uint64_t inode)
{
    return hex(device, 1) + '-' + hex(inode, 1) + '-';
}

// Writes the escaped bytes at `out`, which has room for three times as many; gives the end.
char* escapeTo(char* out, QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c > 0x20 && c < 0x7F && c != '%') {
            *out++ = char(c);
        } else {
            *out++ = '%';
            *out++ = digits[c >> 4];
            *out++ = digits[c & 0xF];
        }
    }
    return out;
}

void escapeInto(QByteArray& out, QByteArrayView bytes)
{
    const qsizetype start = out.size();
    out.resize(start + 3 * bytes.size());
    out.truncate(escapeTo(out.data() + start, bytes) - out.constData());
}

std::optional<QByteArray> unescape(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        bool ok = false;
        const int value = QByteArrayView(text.data() + i + 1, 2).toInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        out += char(value);
        i += 2;
    }
    return out;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    const char* at = bytes.constData();
    size_t left = size_t(bytes.size());
    while (left > 0) {
        const ssize_t n = ::write(fd, at, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        at += n;
        left -= size_t(n);
    }
    return true;
}

bool syncFolder(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

bool makeFolders(const QByteArray& path)
{
    for (qsizetype at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        const QByteArray part = path.left(at);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat st { };
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<QList<QByteArray>> journalsOf(const QByteArray& folder, const QByteArray& prefix)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    QList<QByteArray> found;
    while (const dirent* e = ::readdir(dir)) {
        const QByteArrayView name(e->d_name);
        if (name.startsWith(prefix) && name.endsWith(".journal"))
            found.append(name.toByteArray());
    }
    ::closedir(dir);
    std::sort(found.begin(), found.end());
    return found;
}

std::optional<Journal> parse(const QByteArray& file, const QByteArray& bytes)
{
    Journal j;
    j.file = file;
    const QList<QByteArray> lines = bytes.split('\n');
    // The last piece follows the last line feed: empty, or a marker cut short, which is ignored.
    qsizetype n = lines.size() - 1;
    qsizetype i = 0;
    auto next = [&]() -> std::optional<QList<QByteArray>> {
        if (i >= n)
            return std::nullopt;
        return lines[i++].split(' ');
    };
    auto head = next();
    if (!head || *head != QList<QByteArray> { "vuvavir-journal", "1" })
        return std::nullopt;
    auto batch = next();
    auto folder = next();
    auto created = next();
    auto options = next();
    auto steps = next();
    if (!batch || batch->size() != 2 || batch->at(0) != "batch" || !folder || folder->size() != 4
        || folder->at(0) != "folder" || !created || created->size() != 2 || !options
        || options->size() != 3 || !steps || steps->size() != 2 || steps->at(0) != "steps")
        return std::nullopt;
    bool ok1 = false, ok2 = false, ok3 = false, ok4 = false;
    j.batch = batch->at(1);
    j.folderDevice = folder->at(1).toULongLong(&ok1);
    j.folderInode = folder->at(2).toULongLong(&ok2);
    const auto path = unescape(folder->at(3));
    j.created = created->at(1).toLongLong(&ok3);
    j.literal = options->at(1) == "literal=1";
    j.reorder = options->at(2) == "reorder=1";
    const qulonglong count = steps->at(1).toULongLong(&ok4);
    if (!ok1 || !ok2 || !ok3 || !ok4 || !path || count > qulonglong(n))
        return std::nullopt;
    j.folderPath = *path;
    j.moves.reserve(size_t(count));
    for (qulonglong k = 0; k < count; ++k) {
        auto s = next();
        if (!s || s->size() != 4 || s->at(0) != "s")
            return std::nullopt;
        bool ok = false;
        Move m;
        const QByteArray& id = s->at(1);
        const qsizetype colon = id.indexOf(':');
        m.device = j.folderDevice;
        if (colon >= 0) {
            m.device = id.mid(colon + 1).toULongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
        m.inode = id.left(colon >= 0 ? colon : id.size()).toULongLong(&ok);
        auto from = unescape(s->at(2));
        auto to = unescape(s->at(3));
        if (!ok || !from || !to)
            return std::nullopt;
        m.from = std::move(*from);
        m.to = std::move(*to);
        j.moves.push_back(std::move(m));
    }
    auto begin = next();
    if (!begin || *begin != QList<QByteArray> { "begin" })
        return std::nullopt;
    j.state = State::Applying;
    for (; i < n; ++i) {
        const QByteArray& marker = lines[i];
        if (marker == "finished")
            j.state = State::Finished;
        else if (marker == "undo")
            j.state = State::Undoing;
        else if (marker == "undone")
            j.state = State::Undone;
        else if (marker == "resume")
            j.state = State::Applying;
    }
    return j;
}

std::optional<QByteArray> readFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ::close(fd);
            return std::nullopt;
        }
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes;
}

// The state from the markers at the end of a journal, read backwards a block at a time, so that
// a journal of many moves is not read whole; absent when it has none (not a journal).
std::optional<State> stateOfFile(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    off_t end = st.st_size;
    QByteArray tail;
    std::optional<State> state;
    while (end > 0 && !state) {
        const off_t start = std::max<off_t>(0, end - 4096);
        QByteArray block(qsizetype(end - start), Qt::Uninitialized);
        if (::pread(fd, block.data(), size_t(block.size()), start) != block.size())
            break;
        tail = block + tail;
        end = start;
        // Whole lines only: the first piece may be the end of a line that began earlier.
        QList<QByteArray> lines = tail.split('\n');
        lines.removeLast(); // after the last line feed: empty, or a marker cut short
        for (qsizetype i = lines.size() - 1; i >= (end > 0 ? 1 : 0) && !state; --i) {
            const QByteArray& m = lines[i];
            if (m == "finished")
                state = State::Finished;
            else if (m == "undone")
                state = State::Undone;
            else if (m == "undo")
                state = State::Undoing;
            else if (m == "resume" || m == "begin")
                state = State::Applying;
        }
    }
    ::close(fd);
    return state;
}

std::int64_t createdOf(const QByteArray& name)
{
    // <device>-<inode>-<nanoseconds, 16 hex digits>-<random>.journal
    const QList<QByteArray> parts = name.split('-');
    if (parts.size() < 4)
        return 0;
    return std::int64_t(parts[2].toULongLong(nullptr, 16) / 1000000000ULL);
}

} // namespace

std::optional<QByteArray> stateFolder(bool create)
{
    QByteArray base = qgetenv("XDG_STATE_HOME");
    if (!base.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            return std::nullopt;
        base = home + "/.local/state";
    }
    QByteArray folder = base + "/vuvavir";
    if (create && !makeFolders(folder))
        return std::nullopt;
    return folder;
}

QByteArray Journal::caseTemporary(size_t k) const
{
    return ".vuvavir-" + batch + "-c" + QByteArray::number(qulonglong(k));
}

QByteArray Journal::temporary(size_t k) const
{
    return ".vuvavir-" + batch + "-t" + QByteArray::number(qulonglong(k));
}

QByteArray newBatchId()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns
        = std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    std::uint32_t random = 0;
    if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != sizeof random)
        random = std::uint32_t(ns ^ std::uint64_t(::getpid()) << 16);
    return hex(ns, 16) + '-' + hex(random, 8);
}

FolderLock::FolderLock(std::uint64_t device, std::uint64_t inode)
{
    const auto folder = stateFolder(true);
    if (!folder)
        return;
    const QByteArray path = *folder + '/' + folderKey(device, inode) + "lock";
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0)
        return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0)
        held_ = true;
    else
        busy_ = errno == EWOULDBLOCK;
}

FolderLock::~FolderLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

namespace {

// The path of the folder's last journal; absent when it has none.
std::optional<QByteArray> lastJournalOf(std::uint64_t device, std::uint64_t inode)
{
    const auto folder = stateFolder(false);
    if (!folder)
        return std::nullopt;
    const auto names = journalsOf(*folder, folderKey(device, inode));
    if (!names || names->isEmpty())
        return std::nullopt;
    return *folder + '/' + names->last();
}

} // namespace

std::optional<LastState> lastState(std::uint64_t device, std::uint64_t inode)
{
    const auto path = lastJournalOf(device, inode);
    if (!path)
        return std::nullopt;
    return LastState { *path, stateOfFile(*path) };
}

std::optional<Journal> latest(std::uint64_t device, std::uint64_t inode, QByteArray* unreadable)
{
    const auto last = lastJournalOf(device, inode);
    if (!last)
        return std::nullopt;
    const QByteArray& path = *last;
    const auto bytes = readFile(path);
    auto journal = bytes ? parse(path, *bytes) : std::nullopt;
    if (journal && (journal->folderDevice != device || journal->folderInode != inode))
        journal.reset();
    if (!journal && unreadable)
        *unreadable = path;
    return journal;
}

Writer::~Writer()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool Writer::create(Journal& j, const std::vector<MoveView>& moves)
{
    const auto folder = stateFolder(true);
    if (!folder)
        return false;
    QByteArray text;
    // At most: "s ", 20 digits, a colon and 20 more, two spaces, each name escaped to three times
    // its size, a line feed.
    qsizetype movesSize = 0;
    for (const MoveView& m : moves)
        movesSize += 46 + 3 * (m.from.size() + m.to.size());
    text.reserve(256 + 3 * j.folderPath.size() + movesSize);
    text += "vuvavir-journal 1\nbatch " + j.batch + "\nfolder "
        + QByteArray::number(qulonglong(j.folderDevice)) + ' '
        + QByteArray::number(qulonglong(j.folderInode)) + ' ';
    escapeInto(text, j.folderPath);
    text += "\ncreated " + QByteArray::number(qlonglong(j.created))
        + "\noptions literal=" + (j.literal ? "1" : "0") + " reorder=" + (j.reorder ? "1" : "0")
        + "\nsteps " + QByteArray::number(qulonglong(moves.size())) + '\n';
    // The moves straight into the buffer: a journal of 100,000 moves is written in a few
    // milliseconds.
    const qsizetype at = text.size();
    text.resize(at + movesSize);
    char* out = text.data() + at;
    for (const MoveView& m : moves) {
        *out++ = 's';
        *out++ = ' ';
        out = std::to_chars(out, out + 20, m.inode).ptr;
        if (m.device != j.folderDevice) {
            *out++ = ':';
            out = std::to_chars(out, out + 20, m.device).ptr;
        }
        *out++ = ' ';
        out = escapeTo(out, m.from);
        *out++ = ' ';
        out = escapeTo(out, m.to);
        *out++ = '\n';
    }
    text.truncate(out - text.constData());
    text += "begin\n";

    const QByteArray name = folderKey(j.folderDevice, j.folderInode) + j.batch + ".journal";
    const QByteArray path = *folder + '/' + name;
    const QByteArray temporary = *folder + "/." + name + ".tmp";
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written
        || ::renameat2(
               AT_FDCWD, temporary.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE)
            != 0
        || !syncFolder(*folder)) {
        ::unlink(temporary.constData());
        return false;
    }
    j.file = path;
    j.state = State::Applying;
    return open(j);
}

bool Writer::open(const Journal& j)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = ::open(j.file.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    return fd_ >= 0;
}

bool Writer::mark(const QByteArray& marker, bool sync)
{
    if (fd_ < 0)
        return false;
    // One write per marker, so that a marker is never interleaved with another.
    const bool ok = writeAll(fd_, marker + '\n');
    return ok && (!sync || ::fdatasync(fd_) == 0);
}

void prune(std::uint64_t device, std::uint64_t inode)
{
    const auto folder = stateFolder(false);
    if (!folder)
        return;
    const auto all = journalsOf(*folder, QByteArray());
    if (!all)
        return;
    const QByteArray mine = folderKey(device, inode);
    const auto now = std::int64_t(std::time(nullptr));
    int keptOfMine = 0;
    for (auto it = all->crbegin(); it != all->crend(); ++it) {
        const QByteArray path = *folder + '/' + *it;
        const bool isMine = it->startsWith(mine);
        const bool old = now - createdOf(*it) > kMaxAgeSeconds;
        if (!isMine && !old)
            continue;
        const auto state = stateOfFile(path);
        const bool ended = state && (*state == State::Finished || *state == State::Undone);
        if (!ended)
            continue; // an unfinished batch stays until it is resumed or undone
        if (isMine && !old && keptOfMine < keptPerFolder) {
            ++keptOfMine;
            continue;
        }
        ::unlink(path.constData());
    }
}

} // namespace vuvavir::journal
