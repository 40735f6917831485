#include "RenameEngine.h"

#include "Dunmarl/Foundation+Vexmor/Data.h"
#include "Dunmarl/Foundation+Vexmor/String.h"
#include "Dunmarl/Foundation+Vexmor/URL.h"
#include "Dunmarl/Foundation+Vexmor/internal/FileSystem.h"
#include "Dunmarl/Foundation+Vexmor/internal/Unicode.h"
#include "Dunmarl/makeString.h"

#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace detail {

namespace {

void appendUtf8(QByteArray& out, char32_t c)
{
    if (c < 0x80) {
        out.append(char(c));
    } else if (c < 0x800) {
        out.append(char(0xC0 | (c >> 6)));
        out.append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.append(char(0xE0 | (c >> 12)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    } else {
        out.append(char(0xF0 | (c >> 18)));
        out.append(char(0x80 | ((c >> 12) & 0x3F)));
        out.append(char(0x80 | ((c >> 6) & 0x3F)));
        out.append(char(0x80 | (c & 0x3F)));
    }
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QByteArray numericSortKey(QStringView name)
{
    const QString text = vexmor::detail::decomposed(name);
    QByteArray key;
    key.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (isAsciiDigit(c)) {
            qsizetype end = i;
            while (end < text.size() && isAsciiDigit(text[end].unicode()))
                ++end;
            qsizetype first = i;
            while (first < end && text[first] == u'0')
                ++first;
            // The marker is the digits' own place among the characters, so a digit run sorts
            // against other characters as a digit does; the length then orders runs by value.
            const quint32 length = quint32(end - first);
            key.append('0');
            key.append(char(length >> 24));
            key.append(char(length >> 16));
            key.append(char(length >> 8));
            key.append(char(length));
            for (qsizetype d = first; d < end; ++d)
                key.append(char(text[d].unicode()));
            i = end;
            continue;
        }
        char32_t point = c;
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            point = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            width = 2;
        }
        appendUtf8(key, point);
        i += width;
    }
    return key;
}

std::vector<size_t> sortOrder(const std::vector<NameRef>& names, bool literal)
{
    std::vector<size_t> order(names.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Equal names (possible only in a list from several folders) keep their positions.
    const auto tieBreak = [&names](size_t a, size_t b) {
        if (const int c = names[a].text.compare(names[b].text); c != 0)
            return c < 0;
        if (const int c = names[a].bytes.compare(names[b].bytes); c != 0)
            return c < 0;
        return a < b;
    };
    if (literal) {
        std::sort(order.begin(), order.end(), tieBreak);
        return order;
    }
    // Each name's key is computed once; the sort then compares bytes.
    std::vector<QByteArray> keys;
    keys.reserve(names.size());
    for (const NameRef& n : names)
        keys.push_back(numericSortKey(n.text));
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (const int c = keys[a].compare(keys[b]); c != 0)
            return c < 0;
        return tieBreak(a, b);
    });
    return order;
}

void sortNames(std::vector<NameRef>& names, bool literal)
{
    const std::vector<size_t> order = sortOrder(names, literal);
    std::vector<NameRef> sorted;
    sorted.reserve(names.size());
    for (size_t i : order)
        sorted.push_back(std::move(names[i]));
    names = std::move(sorted);
}

std::optional<QString> unusableNameReason(const QByteArray& name, long nameMax)
{
    if (name.isEmpty())
        return u"the new name is empty"_s;
    if (name == "." || name == "..")
        return u"the new name is . or .."_s;
    if (name.contains('/'))
        return u"the new name contains a slash"_s;
    if (name.contains('\0'))
        return u"the new name contains a NUL character"_s;
    if (name.size() > nameMax)
        return QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
    return std::nullopt;
}

} // namespace detail

namespace {

using detail::NameRef;

// An open folder descriptor, closed when it goes out of scope.
class Folder {
public:
    explicit Folder(const std::optional<QUrl>& url)
    {
        if (url && vexmor::isFileURL(*url)) {
            path_ = vexmor::nativePath(*url);
            fd_ = ::open(path_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        }
    }
    ~Folder()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    int fd() const { return fd_; }
    const QByteArray& path() const { return path_; }

    // The visible entries in listing order; absent when the folder cannot be listed.
    std::optional<std::vector<NameRef>> visibleNames() const
    {
        if (fd_ < 0)
            return std::nullopt;
        auto names = vexmor::detail::listNames(fd_);
        if (!names)
            return std::nullopt;
        std::vector<NameRef> visible;
        // The full path of an entry is the folder's path, a slash and its name; it holds "/."
        // exactly when the folder's path does or the name begins with a dot.
        if (path_.contains("/."))
            return visible;
        visible.reserve(size_t(names->size()));
        for (QByteArray& name : *names)
            if (!name.startsWith('.')) {
                QString text = QString::fromUtf8(name);
                visible.push_back({ std::move(name), std::move(text) });
            }
        return visible;
    }

private:
    QByteArray path_;
    int fd_ = -1;
};

template <class T>
quint64 countOf(const std::optional<T>& list)
{
    return list ? quint64(list->size()) : 0;
}

QString mismatchMessage(quint64 files, quint64 names)
{
    return vexmor::makeString(u"Directory has %lu files but file lists %lu names.", files, names);
}

// Moves within one folder without ever replacing what is already there.
class Mover {
public:
    explicit Mover(int dirfd)
        : dirfd_(dirfd)
    {
        const long max = ::fpathconf(dirfd, _PC_NAME_MAX);
        nameMax_ = max > 0 ? max : 255;
    }

    long nameMax() const { return nameMax_; }

    // 0 on success, otherwise the errno value; EEXIST when something is at the destination.
    int move(const QByteArray& from, const QByteArray& to, QStringView fromText, QStringView toText)
    {
        int error = moveNoReplace(from, to);
        if (error == EEXIST && differOnlyInCase(fromText, toText) && sameItem(from, to))
            error = moveThroughTemporaryName(from, to);
        return error;
    }

private:
    int moveNoReplace(const QByteArray& from, const QByteArray& to)
    {
        if (!noReplaceUnsupported_) {
            if (::renameat2(dirfd_, from.constData(), dirfd_, to.constData(), RENAME_NOREPLACE) == 0)
                return 0;
            if (errno != EINVAL)
                return errno;
            // NFS and some FUSE file systems refuse the flag; the same holds for every later
            // move in this folder.
            noReplaceUnsupported_ = true;
        }
        return moveWithoutFlag(from, to);
    }

    int moveWithoutFlag(const QByteArray& from, const QByteArray& to)
    {
        struct stat st {};
        if (::fstatat(dirfd_, from.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return errno;
        if (!S_ISDIR(st.st_mode)) {
            // A new link fails when the destination exists, atomically; then the old name goes.
            if (::linkat(dirfd_, from.constData(), dirfd_, to.constData(), 0) == 0) {
                if (::unlinkat(dirfd_, from.constData(), 0) == 0)
                    return 0;
                const int error = errno;
                ::unlinkat(dirfd_, to.constData(), 0);
                return error;
            }
            if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV)
                return errno;
        }
        // Folders cannot be linked, and some file systems have no hard links at all. For these
        // the only way left is to look before the rename; another program could still create the
        // destination in the moment between the two calls.
        if (::fstatat(dirfd_, to.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            return EEXIST;
        if (errno != ENOENT)
            return errno;
        return ::renameat(dirfd_, from.constData(), dirfd_, to.constData()) == 0 ? 0 : errno;
    }

    static bool differOnlyInCase(QStringView a, QStringView b)
    {
        if (a == b)
            return false;
        const vexmor::detail::FoldOptions fold { .caseInsensitive = true };
        return vexmor::detail::folded(a, fold) == vexmor::detail::folded(b, fold);
    }

    bool sameItem(const QByteArray& a, const QByteArray& b) const
    {
        struct stat sa {}, sb {};
        return ::fstatat(dirfd_, a.constData(), &sa, AT_SYMLINK_NOFOLLOW) == 0
            && ::fstatat(dirfd_, b.constData(), &sb, AT_SYMLINK_NOFOLLOW) == 0
            && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }

    // On a file system that ignores case, the destination of a case-only rename is the entry
    // itself. Moving it aside first lets the new spelling take hold; if the final move fails (two
    // real links that differ in case), the entry goes back to its old name.
    int moveThroughTemporaryName(const QByteArray& from, const QByteArray& to)
    {
        QByteArray temporary;
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            temporary = ".vuvavir-" + QByteArray::number(::getpid()) + '-'
                + QByteArray::number(attempt);
            error = moveNoReplace(from, temporary);
        }
        if (error != 0)
            return error;
        error = moveNoReplace(temporary, to);
        if (error != 0)
            moveNoReplace(temporary, from);
        return error;
    }

    int dirfd_;
    long nameMax_;
    bool noReplaceUnsupported_ = false;
};

} // namespace

std::optional<QStringList> nameList(const std::optional<QUrl>& namesFile)
{
    using namespace vexmor;
    return lines(trimmedOfWhitespaceAndNewlines(string(contents(namesFile))));
}

std::optional<QList<QUrl>> visibleEntries(const std::optional<QUrl>& folder)
{
    const Folder dir(folder);
    const auto names = dir.visibleNames();
    if (!names)
        return std::nullopt;
    QList<QUrl> entries;
    entries.reserve(qsizetype(names->size()));
    for (const NameRef& name : *names)
        entries.append(vexmor::addNative(*folder, name.bytes));
    return entries;
}

std::optional<QList<QUrl>> sortedEntries(const std::optional<QList<QUrl>>& entries, int literal)
{
    if (!entries)
        return std::nullopt;
    std::vector<NameRef> names;
    names.reserve(size_t(entries->size()));
    for (const QUrl& entry : *entries) {
        const QByteArray path = vexmor::nativePath(entry);
        names.push_back({ path.mid(path.lastIndexOf('/') + 1), vexmor::lastPathComponent(entry) });
    }
    QList<QUrl> out;
    out.reserve(entries->size());
    for (size_t i : detail::sortOrder(names, literal != 0))
        out.append(entries->at(qsizetype(i)));
    return out;
}

std::optional<QString> previewText(const std::optional<QUrl>& folder,
                                   const std::optional<QUrl>& namesFile, int literal)
{
    const auto names = nameList(namesFile);
    const Folder dir(folder);
    auto entries = dir.visibleNames();
    if (!namesFile || !folder)
        return std::nullopt;
    if (countOf(entries) != countOf(names))
        return mismatchMessage(countOf(entries), countOf(names));
    if (!entries)
        return QString();
    detail::sortNames(*entries, literal != 0);

    // Names are inserted as values, never as format; plain appending gives exactly the text of
    // "%@ => %@\n" per pair without parsing a format 100,000 times.
    qsizetype size = 0;
    for (size_t i = 0; i < entries->size(); ++i)
        size += (*entries)[i].text.size() + names->at(qsizetype(i)).size() + 5;
    QString text;
    text.reserve(size);
    for (size_t i = 0; i < entries->size(); ++i) {
        text += (*entries)[i].text;
        text += u" => ";
        text += names->at(qsizetype(i));
        text += u'\n';
    }
    return text;
}

std::optional<QList<PairOutcome>> performRenames(const std::optional<QUrl>& folder,
                                                 const std::optional<QUrl>& namesFile, int literal)
{
    const auto names = nameList(namesFile);
    const Folder dir(folder);
    auto entries = dir.visibleNames();
    if (countOf(entries) != countOf(names))
        return std::nullopt;
    if (!namesFile || !folder)
        return std::nullopt;
    QList<PairOutcome> outcomes;
    if (!entries)
        return outcomes;
    detail::sortNames(*entries, literal != 0);

    Mover mover(dir.fd());
    outcomes.reserve(qsizetype(entries->size()));
    for (size_t i = 0; i < entries->size(); ++i) {
        const NameRef& entry = (*entries)[i];
        PairOutcome outcome;
        outcome.oldName = entry.text;
        outcome.newName = names->at(qsizetype(i));
        const QByteArray target = outcome.newName.toUtf8();
        if (auto why = detail::unusableNameReason(target, mover.nameMax())) {
            outcome.result = PairOutcome::Result::NotApplied;
            outcome.reason = *why;
        } else if (target == entry.bytes) {
            outcome.result = PairOutcome::Result::Unchanged;
        } else if (const int error = mover.move(entry.bytes, target, entry.text, outcome.newName);
                   error != 0) {
            outcome.result = PairOutcome::Result::Failed;
            outcome.error = error;
            outcome.reason = QString::fromLocal8Bit(std::strerror(error));
        } else {
            outcome.result = PairOutcome::Result::Moved;
        }
        outcomes.append(std::move(outcome));
    }
    return outcomes;
}

} // namespace vuvavir
