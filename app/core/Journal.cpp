#include "Journal.h"

#include "Files.h"
#include "Threads.h"

#include <QList>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

namespace vuvavir::journal {

namespace {

constexpr std::int64_t kMaxAgeSeconds = 30 * 24 * 3600;
// Far more than a journal of a million moves of long names; a larger file is not a journal.
constexpr off_t kMaxSize = off_t(1) << 30;
// Longer than any line a journal holds (a folder path of 4096 bytes, each escaped to three).
constexpr qsizetype kMaxLine = 64 * 1024;

QByteArray hex(std::uint64_t value, int width)
{
    return QByteArray::number(qulonglong(value), 16).rightJustified(width, '0');
}

// The prefix of every journal and lock file of one folder.
QByteArray folderKey(std::uint64_t device, std::uint64_t inode)
{
    return hex(device, 1) + '-' + hex(inode, 1) + '-';
}

std::uint32_t checksum(QByteArrayView bytes)
{
    std::uint32_t h = 2166136261u;
    for (char c : bytes) {
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

// Writes a space and the eight hexadecimal digits of `sum` at `out`; gives the end.
char* checksumTo(char* out, std::uint32_t sum)
{
    *out++ = ' ';
    for (int i = 0; i < 8; ++i)
        *out++ = "0123456789abcdef"[(sum >> (28 - 4 * i)) & 0xF];
    return out;
}

// Appends `line` and its checksum (for journals of the second format) and a line feed.
void appendLine(QByteArray& out, QByteArrayView line, int version)
{
    out += line;
    if (version >= 2) {
        char digits[9];
        checksumTo(digits, checksum(line));
        out.append(digits, 9);
    }
    out += '\n';
}

// The value of each byte as a hexadecimal digit of either case; kNotHex for the others.
constexpr std::uint8_t kNotHex = 0x10;
constexpr std::array<std::uint8_t, 256> kHexValues = [] {
    std::array<std::uint8_t, 256> values {};
    values.fill(kNotHex);
    for (int i = 0; i < 10; ++i)
        values[size_t('0' + i)] = std::uint8_t(i);
    for (int i = 0; i < 6; ++i) {
        values[size_t('a' + i)] = std::uint8_t(10 + i);
        values[size_t('A' + i)] = std::uint8_t(10 + i);
    }
    return values;
}();

int hexDigit(char c)
{
    const std::uint8_t value = kHexValues[std::uint8_t(c)];
    return value == kNotHex ? -1 : value;
}

// What a line of the second format holds before its checksum, or nothing if it is too short.
QByteArrayView contentOf(QByteArrayView line)
{
    return line.size() < 9 ? QByteArrayView() : line.first(line.size() - 9);
}

// The line without its checksum, given the checksum of its content; absent when the checksum
// written does not match.
std::optional<QByteArrayView> checkedAgainst(QByteArrayView line, std::uint32_t contentSum)
{
    const qsizetype size = line.size();
    if (size < 9 || line[size - 9] != ' ')
        return std::nullopt;
    // Every line has one: its eight digits are read without a branch each.
    std::uint32_t sum = 0;
    std::uint8_t wrong = 0;
    for (qsizetype i = size - 8; i < size; ++i) {
        const std::uint8_t digit = kHexValues[std::uint8_t(line[i])];
        wrong |= digit;
        sum = sum << 4 | (digit & 0xFU);
    }
    if ((wrong & kNotHex) || sum != contentSum)
        return std::nullopt;
    return line.first(size - 9);
}

// The line without its checksum; absent when the checksum does not match.
std::optional<QByteArrayView> checked(QByteArrayView line, int version)
{
    if (version < 2)
        return line;
    return checkedAgainst(line, checksum(contentOf(line)));
}

// The checksums of up to four lines' contents. The hash of one line waits on each of its
// multiplications; four lines hashed in step keep the processor busy meanwhile.
std::array<std::uint32_t, 4> checksumsOf(const std::array<QByteArrayView, 4>& contents, size_t n)
{
    std::array<std::uint32_t, 4> h;
    h.fill(2166136261u);
    qsizetype common = n ? contents[0].size() : 0;
    for (size_t i = 1; i < n; ++i)
        common = std::min(common, contents[i].size());
    if (n == 4) {
        for (qsizetype at = 0; at < common; ++at)
            for (size_t i = 0; i < 4; ++i)
                h[i] = (h[i] ^ std::uint8_t(contents[i][at])) * 16777619u;
    } else {
        common = 0;
    }
    for (size_t i = 0; i < n; ++i)
        for (qsizetype at = common; at < contents[i].size(); ++at)
            h[i] = (h[i] ^ std::uint8_t(contents[i][at])) * 16777619u;
    return h;
}

// Writes the escaped bytes at `out`, which has room for three times as many; gives the end.
char* escapeTo(char* out, QByteArrayView bytes)
{
    static constexpr char digits[] = "0123456789ABCDEF";
    const char* const end = bytes.data() + bytes.size();
    for (const char* at = bytes.data(); at != end; ++at) {
        const auto c = static_cast<unsigned char>(*at);
        if (unsigned(c) - 0x21U < 0x5EU && c != '%') { // "!" to "~"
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
    QByteArray out(text.size(), Qt::Uninitialized);
    char* to = out.data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *to++ = text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return std::nullopt;
        const int high = hexDigit(text[i + 1]);
        const int low = hexDigit(text[i + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        *to++ = char(high << 4 | low);
        i += 2;
    }
    out.truncate(to - out.constData());
    return out;
}

// Decodes the escaped name of `size` bytes at `at` in place (a name never grows as it is
// decoded) and puts a NUL byte after it, where at most the separator that follows it was. Absent
// when it is not a name that the journal may make the system use: one entry of the folder.
std::optional<QByteArrayView> decodeNameAt(char* at, qsizetype size)
{
    const char* from = at;
    const char* const end = at + size;
    char* to = at;
    // Most names need no decoding: they are checked as they are, in one pass.
    bool plain = true;
    for (const char* p = at; p != end; ++p) {
        if (*p == '%')
            plain = false;
        else if (*p == '/' || *p == '\0')
            return std::nullopt;
    }
    if (plain)
        from = to = at + size;
    while (from != end) {
        char c = *from++;
        if (c == '%') {
            if (end - from < 2)
                return std::nullopt;
            const int high = hexDigit(from[0]);
            const int low = hexDigit(from[1]);
            if (high < 0 || low < 0)
                return std::nullopt;
            c = char(high << 4 | low);
            from += 2;
        }
        if (c == '/' || c == '\0')
            return std::nullopt;
        *to++ = c;
    }
    const qsizetype length = to - at;
    if (length == 0 || (at[0] == '.' && (length == 1 || (length == 2 && at[1] == '.'))))
        return std::nullopt;
    *to = '\0';
    return QByteArrayView(at, length);
}

template <class T>
bool number(QByteArrayView text, T& value, int base = 10)
{
    const auto [end, error] = std::from_chars(text.begin(), text.end(), value, base);
    return error == std::errc() && end == text.end() && !text.isEmpty();
}

// Splits a line at its spaces into exactly N views; false when it has another count.
template <size_t N>
bool fields(QByteArrayView line, std::array<QByteArrayView, N>& out)
{
    const char* at = line.data();
    const char* const end = at + line.size();
    for (size_t n = 0; n + 1 < N; ++n) {
        const auto* space = static_cast<const char*>(std::memchr(at, ' ', size_t(end - at)));
        if (!space)
            return false;
        out[n] = QByteArrayView(at, space - at);
        at = space + 1;
    }
    out[N - 1] = QByteArrayView(at, end - at);
    return !std::memchr(at, ' ', size_t(end - at));
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char* at = bytes.data();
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

// A problem of `kind`, with the errno value `error`.
Problem failure(Problem::Kind kind, int error = 0)
{
    Problem p;
    p.kind = kind;
    p.error = error;
    return p;
}

// A problem of `kind` with the state folder at `folder`.
Problem folderFailure(Problem::Kind kind, const QByteArray& folder, int error = 0)
{
    Problem p = failure(kind, error);
    p.path = folder;
    return p;
}

bool makeFolders(const QByteArray& path, Problem* problem)
{
    for (qsizetype at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        const QByteArray part = path.left(at);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
            if (problem) {
                *problem = folderFailure(Problem::Kind::StateFolderUnmade, path, errno);
                if (part != path)
                    problem->part = part;
            }
            return false;
        }
    }
    return true;
}

// Why the state folder cannot be trusted, or nothing, from what lstat gave for it: `st`, or the
// errno value `error` of its failure.
Problem distrustOf(const QByteArray& folder, const struct stat& st, int error)
{
    using Kind = Problem::Kind;
    if (error != 0)
        return folderFailure(Kind::StateFolderUnusable, folder, error);
    if (S_ISLNK(st.st_mode))
        return folderFailure(Kind::StateFolderLink, folder);
    if (!S_ISDIR(st.st_mode))
        return folderFailure(Kind::StateFolderNotFolder, folder);
    if (st.st_uid != ::geteuid())
        return folderFailure(Kind::StateFolderOfAnotherUser, folder);
    if (st.st_mode & (S_IWGRP | S_IWOTH))
        return folderFailure(Kind::StateFolderOpen, folder);
    return {};
}

std::optional<QList<QByteArray>> namesOf(const QByteArray& folder)
{
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    QList<QByteArray> found;
    const int error = files::forEachEntry(dir, [&found](const dirent& e) {
        found.append(QByteArray(e.d_name));
        return true;
    });
    ::closedir(dir);
    if (error != 0)
        return std::nullopt;
    std::sort(found.begin(), found.end());
    return found;
}

QList<QByteArray> journalsIn(const QList<QByteArray>& names, const QByteArray& prefix)
{
    QList<QByteArray> found;
    for (const QByteArray& name : names)
        if (name.startsWith(prefix) && name.endsWith(".journal"))
            found.append(name);
    return found;
}

// Opens a journal or lock file without following a link and without waiting on a FIFO; only a
// regular file is kept. Gives the descriptor, or -1 with `problem` set.
int openRegular(const QByteArray& path, int flags, Problem* problem, off_t* size = nullptr)
{
    using Kind = Problem::Kind;
    const int fd = ::open(path.constData(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (problem)
            *problem = errno == ELOOP ? failure(Kind::Link) : failure(Kind::Unopened, errno);
        return -1;
    }
    struct stat st { };
    Kind wrong = Kind::None;
    if (::fstat(fd, &st) != 0)
        wrong = Kind::Unexamined;
    else if (!S_ISREG(st.st_mode))
        wrong = Kind::NotRegular;
    else if (st.st_size > kMaxSize)
        wrong = Kind::TooLarge;
    if (wrong != Kind::None) {
        ::close(fd);
        if (problem)
            *problem = failure(wrong);
        return -1;
    }
    if (size)
        *size = st.st_size;
    return fd;
}

// The bytes of the journal at `path`; with `headOnly`, its first bytes alone, enough for the
// lines before its moves (the head is written whole, in the write that every later line follows).
std::optional<QByteArray> readJournal(
    const QByteArray& path, Problem* problem, bool headOnly = false)
{
    off_t size = 0;
    const int fd = openRegular(path, O_RDONLY, problem, &size);
    if (fd < 0)
        return std::nullopt;
    // A journal that grows while it is read (another batch's markers) is read as far as it was.
    const auto wanted = qsizetype(headOnly ? std::min<off_t>(size, 4 * kMaxLine) : size);
    QByteArray bytes;
    bytes.reserve(wanted + 1);
    const int error = files::readToEnd(fd, wanted, bytes);
    ::close(fd);
    if (error != 0) {
        if (problem)
            *problem = failure(Problem::Kind::Unopened, error);
        return std::nullopt;
    }
    if (!headOnly && bytes.size() < wanted) {
        if (problem)
            *problem = failure(Problem::Kind::Shortened);
        return std::nullopt;
    }
    bytes.truncate(wanted);
    return bytes;
}

// The lines of a journal in order, each without its line feed; the piece after the last line
// feed (empty, or a line cut short) is left out.
class Lines {
public:
    // From byte `at` on, whose line is the one after line `number`.
    explicit Lines(QByteArrayView bytes, qsizetype at = 0, int number = 0)
        : bytes_(bytes)
        , at_(at)
        , number_(number)
    {
    }
    bool next(QByteArrayView& line)
    {
        const qsizetype end = bytes_.indexOf('\n', at_);
        if (end < 0)
            return false;
        line = bytes_.sliced(at_, end - at_);
        at_ = end + 1;
        ++number_;
        return true;
    }
    int number() const { return number_; }
    qsizetype at() const { return at_; }

private:
    QByteArrayView bytes_;
    qsizetype at_ = 0;
    int number_ = 0;
};

enum class Marker { Begin, Resume, Finished, Undo, Undone, Other };

Marker markerOf(QByteArrayView m)
{
    if (m == "finished")
        return Marker::Finished;
    if (m == "undo")
        return Marker::Undo;
    if (m == "undone")
        return Marker::Undone;
    if (m == "resume")
        return Marker::Resume;
    if (m == "begin")
        return Marker::Begin;
    return Marker::Other;
}

// The state that a marker sets; absent for the others.
std::optional<State> stateSetBy(Marker m)
{
    switch (m) {
    case Marker::Finished:
        return State::Finished;
    case Marker::Undo:
        return State::Undoing;
    case Marker::Undone:
        return State::Undone;
    case Marker::Resume:
    case Marker::Begin:
        return State::Applying;
    case Marker::Other:
        break;
    }
    return std::nullopt;
}

int versionOf(QByteArrayView firstLine)
{
    if (firstLine == "vuvavir-journal 1")
        return 1;
    if (firstLine.startsWith("vuvavir-journal 2 ") && checked(firstLine, 2) == "vuvavir-journal 2")
        return 2;
    return 0;
}

// The move and the identity that an identity line notes; absent when it is not one of `moves`.
std::optional<std::pair<size_t, Identity>> identityOf(QByteArrayView line, size_t moves)
{
    // i K SECONDS.NANOSECONDS TYPE, or i K - TYPE without a birth time
    std::array<QByteArrayView, 4> f;
    size_t k = 0;
    Identity id;
    if (!fields(line, f) || !number(f[1], k) || k >= moves || !number(f[3], id.type, 8))
        return std::nullopt;
    if (f[2] != "-") {
        const qsizetype dot = f[2].indexOf('.');
        if (dot < 0 || !number(f[2].first(dot), id.birthSeconds)
            || !number(f[2].sliced(dot + 1), id.birthNanoseconds))
            return std::nullopt;
        id.hasBirth = true;
    }
    return std::pair { k, id };
}

// The next lines of a journal, up to four at a time, with their checksums worked out in step (the
// hash of one line waits on each multiplication; four hashed together keep the processor busy).
class LineGroup {
public:
    explicit LineGroup(int version)
        : version_(version)
    {
    }
    // Takes up to `wanted` (at most four) lines from `lines`; size() is 0 when none were left.
    void take(Lines& lines, size_t wanted)
    {
        first_ = lines.number() + 1;
        got_ = 0;
        while (got_ < std::min<size_t>(4, wanted) && lines.next(raws_[got_]))
            ++got_;
        if (version_ >= 2) {
            std::array<QByteArrayView, 4> contents;
            for (size_t i = 0; i < got_; ++i)
                contents[i] = contentOf(raws_[i]);
            sums_ = checksumsOf(contents, got_);
        }
    }
    size_t size() const { return got_; }
    int numberOf(size_t at) const { return first_ + int(at); }
    QByteArrayView raw(size_t at) const { return raws_[at]; }
    // Line `at` without its checksum; absent when the checksum does not match.
    std::optional<QByteArrayView> checked(size_t at) const
    {
        return version_ >= 2 ? checkedAgainst(raws_[at], sums_[at])
                             : std::optional<QByteArrayView>(raws_[at]);
    }

private:
    int version_;
    std::array<QByteArrayView, 4> raws_;
    std::array<std::uint32_t, 4> sums_ {};
    size_t got_ = 0;
    int first_ = 0; // the number of raws_[0]
};

struct LineDamage {
    Problem::Damage what;
    int line;
};

// Reads moves `first` to `end` (not included) of `j` from `lines`, whose next line is the first
// one's; the names are decoded in place in `base`, the journal's bytes. The first damage found.
std::optional<LineDamage> parseMoves(Journal& j, char* base, Lines& lines, size_t first, size_t end)
{
    LineGroup group(j.version);
    size_t grouped = first; // the move of the group's first line
    for (size_t k = first; k < end; ++k) {
        Move& m = j.moves[k];
        if (k == grouped + group.size()) {
            grouped = k;
            group.take(lines, end - k);
        }
        const size_t at = k - grouped;
        const int lineNumber = group.numberOf(at);
        std::array<QByteArrayView, 4> s;
        if (at >= group.size())
            return LineDamage { Problem::Damage::EndsWithinMoves, lines.number() };
        const auto line = group.checked(at);
        if (!line)
            return LineDamage { Problem::Damage::Checksum, lineNumber };
        if (!fields(*line, s) || s[0] != "s")
            return LineDamage { Problem::Damage::NotMove, lineNumber };
        const qsizetype colon = s[1].indexOf(':');
        m.device = j.folderDevice;
        if (!number(colon >= 0 ? s[1].first(colon) : s[1], m.inode)
            || (colon >= 0 && !number(s[1].sliced(colon + 1), m.device)))
            return LineDamage { Problem::Damage::MoveInode, lineNumber };
        // Each name is followed by a separator within the line: the NUL byte takes its place.
        const auto from = decodeNameAt(base + (s[2].data() - base), s[2].size());
        const auto to = decodeNameAt(base + (s[3].data() - base), s[3].size());
        if (!from || !to)
            return LineDamage { Problem::Damage::MoveName, lineNumber };
        m.from = *from;
        m.to = *to;
    }
    return std::nullopt;
}

// What a piece of the lines after the moves says: the identities and claims noted, in the order
// written, the state of its last marker that sets one, how many lines it holds, and its first
// damage, at a line counted from the piece's start.
struct Notes {
    std::vector<std::pair<size_t, Identity>> identities;
    std::vector<std::pair<size_t, std::uint64_t>> claims;
    std::optional<State> state;
    int lines = 0;
    std::optional<LineDamage> damage;
};

Notes notesOf(QByteArrayView piece, int version, size_t moves)
{
    Notes notes;
    notes.identities.reserve(size_t(piece.size()) / 32); // an identity line is longer
    Lines lines(piece);
    LineGroup group(version);
    const auto damaged = [&](Problem::Damage what, int line) {
        notes.damage = LineDamage { what, line };
        return notes;
    };
    for (size_t at = 0;; ++at) {
        if (at == group.size()) {
            group.take(lines, 4);
            at = 0;
            if (group.size() == 0)
                break;
        }
        const int lineNumber = group.numberOf(at);
        const auto line = group.checked(at);
        if (!line) {
            if (group.raw(at).endsWith('~'))
                continue; // a line cut short, closed by a later writer
            return damaged(Problem::Damage::Checksum, lineNumber);
        }
        // Most lines are identities: one per moved entry.
        if (version >= 2 && line->startsWith("i ")) {
            const auto identity = identityOf(*line, moves);
            if (!identity)
                return damaged(Problem::Damage::IdentityLine, lineNumber);
            notes.identities.push_back(*identity);
            continue;
        }
        const Marker marker = markerOf(*line);
        if (marker == Marker::Begin) {
            if (version >= 2) // a second one; the first format was never held to that
                return damaged(Problem::Damage::SecondBegin, lineNumber);
        } else if (const auto state = stateSetBy(marker)) {
            notes.state = state;
        } else if (version >= 2 && line->startsWith("claim ")) {
            // claim K INODE
            std::array<QByteArrayView, 3> f;
            size_t k = 0;
            std::uint64_t inode = 0;
            if (!fields(*line, f) || !number(f[1], k) || k >= moves || !number(f[2], inode))
                return damaged(Problem::Damage::ClaimLine, lineNumber);
            notes.claims.emplace_back(k, inode);
        } else if (version >= 2 && !line->startsWith("done ")) {
            return damaged(Problem::Damage::UnknownLine, lineNumber);
        }
    }
    notes.lines = lines.number();
    return notes;
}

// A journal of fewer moves is read on one thread: another would cost more than it saves.
constexpr size_t kMovesPerPart = 4096;
constexpr size_t kMostParts = 6;

// The lines after the moves are cut into pieces of at least this many bytes.
constexpr size_t kNotesPerPiece = 128 * 1024;

// How many threads besides this one share out `amount`, at least `each` to a thread; 0 when it is
// too little, or the machine has one processor.
size_t readersFor(size_t amount, size_t each)
{
    const unsigned processors = std::thread::hardware_concurrency();
    if (amount < each || processors < 2)
        return 0;
    return std::clamp<size_t>(std::min<size_t>(amount / each, processors - 1), 1, kMostParts);
}

// Where the lines of each part of the moves start, from byte `at` on, and last where the moves'
// lines end; empty when the bytes end within them.
std::vector<qsizetype> partsOf(QByteArrayView bytes, qsizetype at, size_t count, size_t parts)
{
    std::vector<qsizetype> starts;
    starts.reserve(parts + 1);
    const char* const begin = bytes.data();
    const char* const end = begin + bytes.size();
    const char* p = begin + at;
    for (size_t part = 0; part < parts; ++part) {
        starts.push_back(p - begin);
        for (size_t k = count * part / parts; k < count * (part + 1) / parts; ++k) {
            const void* feed = std::memchr(p, '\n', size_t(end - p));
            if (!feed)
                return {};
            p = static_cast<const char*>(feed) + 1;
        }
    }
    starts.push_back(p - begin);
    return starts;
}

// Where each of `pieces` pieces of the bytes from `at` on starts, each after a line feed, and
// last the end of the bytes.
std::vector<qsizetype> piecesOf(QByteArrayView bytes, qsizetype at, size_t pieces)
{
    std::vector<qsizetype> starts { at };
    for (size_t piece = 1; piece < pieces; ++piece) {
        const qsizetype near = at + qsizetype(size_t(bytes.size() - at) * piece / pieces);
        const qsizetype feed = bytes.indexOf('\n', std::max(near, starts.back()));
        starts.push_back(feed < 0 ? bytes.size() : feed + 1);
    }
    starts.push_back(bytes.size());
    return starts;
}

// The journal of `bytes`; the names of its moves are decoded in place and viewed where they are,
// and the journal keeps the bytes. With `headOnly`, only the lines before the moves are read
// (`bytes` may end anywhere after them), and the moves are left out. A damage is told at the
// first line that has it, however the reading is shared out.
std::optional<Journal> parse(
    const QByteArray& file, QByteArray bytes, Problem* problem, bool headOnly = false)
{
    Journal j;
    j.file = file;
    char* const base = bytes.data();
    Lines lines(bytes);
    QByteArrayView raw;
    auto damagedAt = [&](Problem::Damage what, int line) -> std::optional<Journal> {
        if (problem) {
            *problem = failure(Problem::Kind::Damaged);
            problem->damage = what;
            problem->line = size_t(line);
        }
        return std::nullopt;
    };
    auto damaged = [&](Problem::Damage what) { return damagedAt(what, lines.number()); };
    if (!lines.next(raw) || (j.version = versionOf(raw)) == 0)
        return damaged(Problem::Damage::NotJournal);
    // One checked line of the head, split into `N` fields whose first is `key`.
    auto head = [&]<size_t N>(const char* key, std::array<QByteArrayView, N>& f) {
        if (!lines.next(raw))
            return false;
        const auto line = checked(raw, j.version);
        return line && fields(*line, f) && f[0] == key;
    };
    std::array<QByteArrayView, 2> batch, created, steps;
    std::array<QByteArrayView, 4> folder;
    std::array<QByteArrayView, 3> mount, options;
    if (!head("batch", batch))
        return damaged(Problem::Damage::BatchLine);
    j.batch = batch[1].toByteArray();
    if (!head("folder", folder) || !number(folder[1], j.folderDevice)
        || !number(folder[2], j.folderInode))
        return damaged(Problem::Damage::FolderLine);
    const auto path = unescape(folder[3]);
    if (!path || !path->startsWith('/'))
        return damaged(Problem::Damage::FolderPath);
    j.folderPath = *path;
    if (j.version >= 2
        && (!head("mount", mount) || !number(mount[1], j.mountId)
            || !number(mount[2], j.fileSystem, 16)))
        return damaged(Problem::Damage::MountLine);
    if (!head("created", created) || !number(created[1], j.created))
        return damaged(Problem::Damage::CreatedLine);
    if (!head("options", options))
        return damaged(Problem::Damage::OptionsLine);
    j.literal = options[1] == "literal=1";
    j.reorder = options[2] == "reorder=1";
    size_t count = 0;
    if (!head("steps", steps) || !number(steps[1], count)
        || (!headOnly && count > size_t(bytes.size()) / 8))
        return damaged(Problem::Damage::StepsLine);
    if (headOnly)
        return j;
    j.moves.resize(count);

    // A large journal is read in parts on threads of their own: its moves, each part into its own
    // moves and names, and the lines after them, each piece into notes of its own that are taken
    // in order at the end (a later identity of a move stands). The first damage is the first
    // part's that has one, else the first after the moves.
    const size_t parts = readersFor(count, kMovesPerPart);
    const std::vector<qsizetype> starts
        = parts ? partsOf(bytes, lines.at(), count, parts) : std::vector<qsizetype>();
    std::vector<std::optional<LineDamage>> partDamage(starts.empty() ? 0 : parts);
    std::vector<std::thread> readers;
    for (size_t part = 0; part < partDamage.size(); ++part) {
        readers.push_back(threads::alongside([&, part, headLines = lines.number()] {
            const size_t first = count * part / parts;
            Lines of(bytes, starts[part], headLines + int(first));
            partDamage[part] = parseMoves(j, base, of, first, count * (part + 1) / parts);
        }));
    }
    std::optional<LineDamage> after; // a damage after the moves
    std::vector<Notes> notes;
    // Where each piece of the lines after the moves starts, and last where they end; each piece
    // is read into its notes, on threads that are joined below.
    std::vector<qsizetype> pieces;
    const auto readPiece = [&](size_t piece) {
        notes[piece] = notesOf(
            QByteArrayView(bytes).sliced(pieces[piece], pieces[piece + 1] - pieces[piece]),
            j.version, count);
    };
    if (starts.empty()) {
        if (const auto damage = parseMoves(j, base, lines, 0, count))
            return damagedAt(damage->what, damage->line);
    } else {
        lines = Lines(bytes, starts.back(), lines.number() + int(count));
    }
    if (!lines.next(raw) || checked(raw, j.version) != "begin") {
        after = LineDamage { Problem::Damage::NoBegin, lines.number() };
    } else {
        j.state = State::Applying;
        // The last piece is read here.
        pieces = piecesOf(bytes, lines.at(),
            std::max<size_t>(1, readersFor(size_t(bytes.size() - lines.at()), kNotesPerPiece)));
        notes.resize(pieces.size() - 1);
        for (size_t piece = 0; piece + 1 < notes.size(); ++piece)
            readers.push_back(threads::alongside([&readPiece, piece] { readPiece(piece); }));
        readPiece(notes.size() - 1);
    }
    for (std::thread& reader : readers)
        threads::join(reader);
    int lineNumber = lines.number(); // of the line before the piece's first
    for (const Notes& n : notes) {
        if (n.damage) {
            after = LineDamage { n.damage->what, lineNumber + n.damage->line };
            break;
        }
        for (const auto& [k, identity] : n.identities)
            j.moves[k].identity = identity;
        for (const auto& [k, inode] : n.claims)
            j.moves[k].claim = inode;
        if (n.state)
            j.state = *n.state;
        lineNumber += n.lines;
    }
    for (const std::optional<LineDamage>& d : partDamage) {
        if (d)
            return damagedAt(d->what, d->line);
    }
    if (after)
        return damagedAt(after->what, after->line);
    j.text = std::move(bytes); // moved, not copied: the names stay where they are
    return j;
}

// The state from the markers at the end of a journal, read backwards a block at a time, so that
// a journal of many moves is not read whole, and each byte is read once; absent when it has none
// or is damaged where it is read, and `problem` then says why. With `lastLineOnly`, only a batch
// that ended is told (its marker is its last line): for the others the state is absent, and no
// more of the journal is read for it.
std::optional<State> stateOfFile(
    const QByteArray& path, Problem* problem, bool lastLineOnly = false)
{
    off_t end = 0;
    const int fd = openRegular(path, O_RDONLY, problem, &end);
    if (fd < 0)
        return std::nullopt;
    char first[64];
    const ssize_t firstSize = ::pread(fd, first, sizeof first, 0);
    const QByteArrayView head(first, std::max<ssize_t>(firstSize, 0));
    const int version = versionOf(head.first(std::max<qsizetype>(head.indexOf('\n'), 0)));
    std::optional<State> state;
    auto fail = [&](Problem::Kind why) {
        if (problem)
            *problem = failure(why);
        state.reset();
    };
    if (version == 0) {
        ::close(fd);
        fail(Problem::Kind::NotJournal);
        return std::nullopt;
    }
    // `rest` holds the start of the earliest line read so far, which may begin in an earlier
    // block; what follows the last line feed of the file is a line cut short and is ignored.
    QByteArray rest;
    bool atEnd = true;
    bool done = false;
    while (end > 0 && !done) {
        const off_t start = std::max<off_t>(0, end - 16384);
        QByteArray block(qsizetype(end - start), Qt::Uninitialized);
        if (::pread(fd, block.data(), size_t(block.size()), start) != block.size()) {
            fail(Problem::Kind::Unreadable);
            break;
        }
        block += rest;
        end = start;
        qsizetype lineEnd = block.size();
        if (atEnd) {
            lineEnd = block.lastIndexOf('\n') + 1;
            if (lineEnd == 0 && end > 0) {
                rest = block; // no line feed yet
                continue;
            }
            atEnd = false;
        }
        // Whole lines only: the first piece may be the end of a line that began earlier.
        while (lineEnd > 0 && !done) {
            const qsizetype feed = lineEnd - 1; // block[feed] == '\n'
            // (lastIndexOf counts a negative start from the end.)
            const qsizetype lineStart = feed > 0 ? block.lastIndexOf('\n', feed - 1) + 1 : 0;
            if (lineStart == 0 && end > 0)
                break;
            const QByteArrayView raw(block.constData() + lineStart, feed - lineStart);
            lineEnd = lineStart;
            const auto line = checked(raw, version);
            if (!line) {
                if (!raw.endsWith('~')) {
                    fail(Problem::Kind::DamagedNearEnd);
                    done = true;
                }
                continue;
            }
            state = stateSetBy(markerOf(*line));
            // The end of a batch is its last line: without it, where the state was set is not
            // looked for when the caller only asks whether the batch ended.
            done = state || lastLineOnly;
        }
        rest = block.first(lineEnd);
        if (rest.size() > kMaxLine) {
            fail(Problem::Kind::LineTooLong);
            break;
        }
    }
    ::close(fd);
    if (!state && problem && problem->isNone())
        *problem = failure(Problem::Kind::NoState);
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

// Takes the lock file at `path`: held, busy (another holds it), or neither with `problem` set.
// A lock file is removed only by one who holds it (see prune), so after taking it the path must
// still name the file that was locked; otherwise it is taken again.
int takeLock(const QByteArray& path, bool& busy, Problem* problem)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const int fd = openRegular(path, O_RDWR | O_CREAT, problem);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            busy = errno == EWOULDBLOCK;
            if (!busy && problem)
                *problem = failure(Problem::Kind::Unopened, errno);
            ::close(fd);
            return -1;
        }
        struct stat held {
        }, now {};
        if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &now) == 0
            && held.st_ino == now.st_ino && held.st_dev == now.st_dev)
            return fd;
        ::close(fd);
    }
    if (problem)
        *problem = failure(Problem::Kind::KeepsBeingReplaced);
    return -1;
}

} // namespace

std::optional<QByteArray> stateFolder(bool create, Problem* problem)
{
    QByteArray base = qgetenv("XDG_STATE_HOME");
    if (!base.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/')) {
            if (problem)
                *problem = failure(Problem::Kind::NoStateFolder);
            return std::nullopt;
        }
        base = home + "/.local/state";
    }
    QByteArray folder = base + "/vuvavir";
    // Made at the first batch: later ones find it in one try, and only a missing parent makes
    // the whole path be walked.
    if (create && ::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST
        && !makeFolders(folder, problem))
        return std::nullopt;
    struct stat st { };
    const int error = ::lstat(folder.constData(), &st) == 0 ? 0 : errno;
    if (!create && error == ENOENT)
        return folder; // nothing there yet: no journals
    if (Problem why = distrustOf(folder, st, error); !why.isNone()) {
        if (problem)
            *problem = std::move(why);
        return std::nullopt;
    }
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
    const auto folder = stateFolder(true, &problem_);
    if (!folder)
        return;
    const QByteArray path = *folder + '/' + folderKey(device, inode) + "lock";
    fd_ = takeLock(path, busy_, &problem_);
    held_ = fd_ >= 0;
    if (!held_ && !busy_)
        problem_.lockFile = path;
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
    std::vector<QByteArray> all = journalsOf(device, inode);
    if (all.empty())
        return std::nullopt;
    return std::move(all.front());
}

} // namespace

std::optional<LastState> lastState(std::uint64_t device, std::uint64_t inode)
{
    const auto path = lastJournalOf(device, inode);
    if (!path)
        return std::nullopt;
    LastState last { *path, {}, {}, {} };
    last.state = stateOfFile(*path, &last.problem);
    Problem problem;
    if (last.state && (*last.state == State::Applying || *last.state == State::Undoing)) {
        last.journal = read(*path, &problem);
        if (!last.journal) {
            last.state.reset();
            last.problem = problem;
        }
    }
    return last;
}

std::vector<QByteArray> journalsOf(std::uint64_t device, std::uint64_t inode)
{
    std::vector<QByteArray> paths;
    const auto folder = stateFolder(false);
    if (!folder)
        return paths;
    const auto names = namesOf(*folder);
    if (!names)
        return paths;
    const QList<QByteArray> mine = journalsIn(*names, folderKey(device, inode));
    for (auto it = mine.crbegin(); it != mine.crend(); ++it)
        paths.push_back(*folder + '/' + *it);
    return paths;
}

std::optional<State> stateOf(const QByteArray& path, Problem* problem)
{
    return stateOfFile(path, problem);
}

size_t Journal::movedEntries() const
{
    if (version < 2)
        return moves.size();
    // An entry of a cycle moves to a temporary name and from it: it counts at the second move.
    const QByteArray temporaries = ".vuvavir-" + batch + "-t";
    size_t count = 0;
    for (const Move& m : moves)
        count += (m.identity.type || m.identity.hasBirth) && !m.to.startsWith(temporaries);
    return count;
}

std::optional<Journal> read(const QByteArray& path, Problem* problem)
{
    auto bytes = readJournal(path, problem);
    return bytes ? parse(path, std::move(*bytes), problem) : std::nullopt;
}

std::optional<Journal> latest(std::uint64_t device, std::uint64_t inode, QByteArray* unreadable,
    Problem* problem, Reading reading)
{
    const auto last = lastJournalOf(device, inode);
    if (!last)
        return std::nullopt;
    const std::optional<State> ended
        = reading == Reading::HeadIfEnded ? stateOfFile(*last, nullptr, true) : std::nullopt;
    std::optional<Journal> journal;
    if (ended == State::Finished || ended == State::Undone) {
        auto head = readJournal(*last, problem, true);
        journal = head ? parse(*last, std::move(*head), problem, true) : std::nullopt;
        if (journal)
            journal->state = *ended;
    } else {
        journal = read(*last, problem);
    }
    if (journal && (journal->folderDevice != device || journal->folderInode != inode)) {
        journal.reset();
        if (problem)
            *problem = failure(Problem::Kind::OfAnotherFolder);
    }
    if (!journal && unreadable)
        *unreadable = *last;
    return journal;
}

Writer::~Writer()
{
    waitForSync();
    if (fd_ >= 0)
        ::close(fd_);
}

void Writer::waitForSync()
{
    threads::join(syncing_);
}

bool Writer::create(Journal& j, const std::vector<MoveView>& moves)
{
    Problem problem;
    const auto folder = stateFolder(true, &problem);
    if (!folder) {
        error_ = EACCES;
        return false;
    }
    j.version = 2;
    QByteArray text;
    // At most: "s ", 20 digits, a colon and 20 more, two spaces, each name escaped to three times
    // its size, the checksum and a line feed.
    qsizetype movesSize = 0;
    for (const MoveView& m : moves)
        movesSize += 56 + 3 * (m.from.size() + m.to.size());
    text.reserve(512 + 3 * j.folderPath.size() + movesSize);
    QByteArray line;
    appendLine(text, "vuvavir-journal 2", 2);
    appendLine(text, "batch " + j.batch, 2);
    line = "folder " + QByteArray::number(qulonglong(j.folderDevice)) + ' '
        + QByteArray::number(qulonglong(j.folderInode)) + ' ';
    escapeInto(line, j.folderPath);
    appendLine(text, line, 2);
    appendLine(text,
        "mount " + QByteArray::number(qulonglong(j.mountId)) + ' '
            + QByteArray::number(qulonglong(j.fileSystem), 16),
        2);
    appendLine(text, "created " + QByteArray::number(qlonglong(j.created)), 2);
    appendLine(text,
        QByteArray("options literal=") + (j.literal ? "1" : "0")
            + " reorder=" + (j.reorder ? "1" : "0"),
        2);
    appendLine(text, "steps " + QByteArray::number(qulonglong(moves.size())), 2);
    // The moves straight into the buffer: a journal of 100,000 moves is written in a few
    // milliseconds. Four lines are written with room left for their checksums, which are then
    // worked out in step.
    const qsizetype at = text.size();
    text.resize(at + movesSize);
    char* out = text.data() + at;
    for (size_t k = 0; k < moves.size(); k += 4) {
        const size_t n = std::min<size_t>(4, moves.size() - k);
        std::array<QByteArrayView, 4> contents;
        std::array<char*, 4> ends {};
        for (size_t i = 0; i < n; ++i) {
            const MoveView& m = moves[k + i];
            char* const lineStart = out;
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
            contents[i] = QByteArrayView(lineStart, out - lineStart);
            ends[i] = out;
            out += 10; // a space, the eight digits of the checksum and the line feed
        }
        const std::array<std::uint32_t, 4> sums = checksumsOf(contents, n);
        for (size_t i = 0; i < n; ++i)
            *checksumTo(ends[i], sums[i]) = '\n';
    }
    text.truncate(out - text.constData());
    appendLine(text, "begin", 2);

    const QByteArray name = folderKey(j.folderDevice, j.folderInode) + j.batch + ".journal";
    const QByteArray path = *folder + '/' + name;
    const QByteArray temporary = *folder + "/." + name + ".tmp";
    const int fd
        = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        error_ = errno;
        return false;
    }
    const bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    error_ = written ? 0 : errno;
    ::close(fd);
    // Published whole under its name, never over another file. Where the state folder refuses
    // RENAME_NOREPLACE (NFS), a new link does the same, and where it has no links either, the
    // journal is written again straight under its name, which is unique to the batch.
    bool published = written;
    if (published
        && ::renameat2(
               AT_FDCWD, temporary.constData(), AT_FDCWD, path.constData(), RENAME_NOREPLACE)
            != 0) {
        published = false;
        if (errno == EINVAL || errno == ENOSYS) {
            if (::link(temporary.constData(), path.constData()) == 0) {
                published = true;
            } else if (errno == EPERM || errno == EOPNOTSUPP || errno == EMLINK) {
                const int direct = ::open(
                    path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                published = direct >= 0 && writeAll(direct, text) && ::fsync(direct) == 0;
                error_ = published ? 0 : errno;
                if (direct >= 0)
                    ::close(direct);
                if (!published && direct >= 0)
                    ::unlink(path.constData());
            }
        }
        if (!published && error_ == 0)
            error_ = errno;
    }
    ::unlink(temporary.constData()); // gone already after a rename
    if (!published || !syncFolder(*folder)) {
        if (published)
            error_ = errno;
        if (published)
            ::unlink(path.constData());
        return false;
    }
    j.file = path;
    j.state = State::Applying;
    return open(j);
}

bool Writer::open(const Journal& j)
{
    waitForSync();
    if (fd_ >= 0)
        ::close(fd_);
    version_ = j.version;
    pending_.clear();
    fd_ = openRegular(j.file, O_RDWR | O_APPEND, nullptr);
    if (fd_ < 0) {
        error_ = errno ? errno : EINVAL;
        return false;
    }
    // A line cut short (by a full disk or a kill) is closed, so that the next marker stands on a
    // line of its own; "~" tells the reader that the line was cut short and is not damage.
    struct stat st { };
    char last = '\n';
    if (::fstat(fd_, &st) == 0 && st.st_size > 0 && ::pread(fd_, &last, 1, st.st_size - 1) == 1
        && last != '\n' && !writeAll(fd_, version_ >= 2 ? "~\n" : "\n")) {
        error_ = errno;
        return false;
    }
    return true;
}

void Writer::discard(const Journal& j)
{
    waitForSync();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    ::unlink(j.file.constData());
}

void identityLine(IdentityLine& line, size_t k, const Identity& id)
{
    char* const start = line.bytes;
    char* out = start;
    *out++ = 'i';
    *out++ = ' ';
    out = std::to_chars(out, start + 24, k).ptr;
    *out++ = ' ';
    if (id.hasBirth) {
        out = std::to_chars(out, out + 21, id.birthSeconds).ptr;
        *out++ = '.';
        char digits[10];
        char* end = std::to_chars(digits, digits + 10, id.birthNanoseconds).ptr;
        const auto n = end - digits;
        for (auto i = n; i < 9; ++i)
            *out++ = '0';
        out = std::copy(digits, end, out);
    } else {
        *out++ = '-';
    }
    *out++ = ' ';
    out = std::to_chars(out, out + 12, id.type, 8).ptr;
    out = checksumTo(out, checksum(QByteArrayView(start, out - start)));
    *out++ = '\n';
    line.size = std::uint8_t(out - start);
}

void Writer::noteIdentity(size_t k, const Identity& id)
{
    if (version_ < 2)
        return; // journals of the first format hold no identities
    IdentityLine line;
    identityLine(line, k, id);
    pending_.append(line.bytes, line.size);
}

void Writer::noteIdentityLine(const IdentityLine& line)
{
    if (version_ >= 2)
        pending_.append(line.bytes, line.size);
}

bool Writer::mark(QByteArrayView marker, bool sync)
{
    waitForSync();
    if (fd_ < 0)
        return false;
    // One write per marker, so that a marker is never interleaved with another: the identities
    // noted since the last one, then the marker.
    pending_.append(marker.data(), size_t(marker.size()));
    if (version_ >= 2) {
        char digits[9];
        pending_.append(digits, size_t(checksumTo(digits, checksum(marker)) - digits));
    }
    pending_ += '\n';
    const bool written = writeAll(fd_, QByteArrayView(pending_.data(), qsizetype(pending_.size())))
        && (!sync || ::fdatasync(fd_) == 0);
    if (!written)
        error_ = errno;
    pending_.clear();
    return written;
}

bool Writer::markSyncing(QByteArrayView marker)
{
    if (!mark(marker))
        return false;
    const int fd = fd_;
    syncError_ = 0;
    syncing_ = threads::alongside([this, fd] { syncError_ = ::fdatasync(fd) == 0 ? 0 : errno; });
    return true;
}

bool Writer::synced()
{
    waitForSync();
    if (syncError_ == 0)
        return true;
    error_ = syncError_;
    return false;
}

void prune(std::uint64_t device, std::uint64_t inode)
{
    const auto folder = stateFolder(false);
    if (!folder)
        return;
    const auto names = namesOf(*folder);
    if (!names)
        return;
    const QByteArray mine = folderKey(device, inode);
    const auto now = std::int64_t(std::time(nullptr));
    const QList<QByteArray> all = journalsIn(*names, QByteArray());
    QList<QByteArray> keys; // of the folders that keep a journal
    int keptOfMine = 0;
    for (auto it = all.crbegin(); it != all.crend(); ++it) {
        const QByteArray path = *folder + '/' + *it;
        const QByteArray key = it->left(it->indexOf('-', it->indexOf('-') + 1) + 1);
        const bool isMine = it->startsWith(mine);
        const bool old = now - createdOf(*it) > kMaxAgeSeconds;
        if (!isMine && !old) {
            keys.append(key);
            continue;
        }
        // Read once, from its end: an ended batch, or a journal that cannot be read at all.
        const auto state = stateOfFile(path, nullptr);
        const bool ended = state && (*state == State::Finished || *state == State::Undone);
        // An unfinished batch stays until it is resumed or undone; an unreadable journal of
        // the last 30 days stays for the user to look at, as its refusal asks.
        const bool goes = old ? (ended || !state) : ended && keptOfMine++ >= keptPerFolder;
        if (goes)
            ::unlink(path.constData());
        else
            keys.append(key);
    }
    std::sort(keys.begin(), keys.end());
    // What a batch killed before publishing its journal left, and the lock files of folders that
    // have no journal left, go once no batch of their folder runs: they are removed only by one
    // who holds the folder's lock.
    for (const QByteArray& name : *names) {
        const bool temporary = name.startsWith('.') && name.endsWith(".journal.tmp");
        const bool lock = name.endsWith("-lock");
        if (!temporary && !lock)
            continue;
        const QByteArray key = temporary ? name.mid(1, name.indexOf('-', name.indexOf('-') + 1))
                                         : name.left(name.size() - 4);
        if (lock && std::binary_search(keys.cbegin(), keys.cend(), key))
            continue;
        bool busy = false;
        const int fd = takeLock(*folder + '/' + key + "lock", busy, nullptr);
        if (fd < 0)
            continue;
        ::unlink((*folder + '/' + name).constData());
        if (temporary && !std::binary_search(keys.cbegin(), keys.cend(), key))
            ::unlink((*folder + '/' + key + "lock").constData());
        ::close(fd);
    }
}

} // namespace vuvavir::journal
