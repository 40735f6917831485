#include "RenameEngine.h"

#include "Files.h"

#include "Batch.h"
#include "Folder.h"
#include "Text.h"

#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h> // renameat2
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QStringDecoder>
#include <QtEndian>

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace detail {

namespace {

char* writeUtf8(char* out, char32_t c)
{
    if (c < 0x80) {
        *out++ = char(c);
    } else if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

// Writes the numeric key of a text (QStringView or, for ASCII, QLatin1StringView) at `out`, which
// has room for what keyCapacity gives; gives the end of what it wrote. The text is in
// its canonical decomposition already.
template <class Text>
char* writeNumericKeyOf(char* out, Text text)
{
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
            // against other characters as a digit does; the length then orders runs by value
            // (one byte below 255, else 255 and four bytes), and the digits order equal lengths.
            const quint32 length = quint32(end - first);
            *out++ = '0';
            if (length < 255) {
                *out++ = char(length);
            } else {
                *out++ = char(255);
                *out++ = char(length >> 24);
                *out++ = char(length >> 16);
                *out++ = char(length >> 8);
                *out++ = char(length);
            }
            for (qsizetype d = first; d < end; ++d)
                *out++ = char(text[d].unicode());
            i = end;
            continue;
        }
        char32_t point = c;
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()
            && QChar::isLowSurrogate(text[i + 1].unicode())) {
            point = QChar::surrogateToUcs4(c, text[i + 1].unicode());
            width = 2;
        }
        out = writeUtf8(out, point);
        i += width;
    }
    return out;
}

// The literal key: the UTF-16 code units in big-endian order, so that bytes compare as units do.
template <class Text>
char* writeLiteralKeyOf(char* out, Text text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        *out++ = char(c >> 8);
        *out++ = char(c & 0xFF);
    }
    return out;
}

// A name's text as the numeric rule reads it: canonically equivalent names get one key through
// their decomposition (ASCII has none).
QString numericText(const NameRef& name)
{
    return decomposed(name.text());
}

qsizetype keyCapacity(const NameRef& name, const QString& decomposedText, bool literal)
{
    const qsizetype units = name.isAscii() ? name.bytes().size()
        : literal                          ? name.text().size()
                                           : decomposedText.size();
    if (literal)
        return 2 * units;
    // In the numeric key an ASCII character takes a byte, and a run of digits two more (six for a
    // run of 255 digits or more); runs are kept apart by other characters, so an ASCII name takes
    // at most twice its length and one more. Beyond ASCII a code unit may take 3 bytes.
    return name.isAscii() ? 2 * units + 6 : 3 * units + 6;
}

QString textOfName(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringConverter::Utf8,
        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

NameRef::NameRef(QByteArrayView bytes)
    : data_(bytes.data())
    , size_(bytes.size())
{
    for (char c : bytes)
        if (quint8(c) >= 0x80) {
            decoded_ = std::make_shared<const QString>(textOfName(bytes));
            break;
        }
}

QString NameRef::text() const
{
    return decoded_ ? *decoded_ : QString::fromLatin1(bytes());
}

void NameRef::appendTextTo(QString& out) const
{
    if (decoded_)
        out.append(*decoded_);
    else
        out.append(QLatin1StringView(bytes()));
}

int NameRef::compareText(const NameRef& other) const
{
    if (!decoded_ && !other.decoded_)
        return bytes().compare(other.bytes());
    if (!decoded_)
        return -other.decoded_->compare(QLatin1StringView(bytes()));
    if (!other.decoded_)
        return decoded_->compare(QLatin1StringView(other.bytes()));
    return decoded_->compare(*other.decoded_);
}

namespace {

// A name's sort key, kept in one buffer with the others. The sorts compare sixteen bytes of two
// keys as two numbers and read the rest only when those are equal; the sixteen start after the
// bytes that every key shares ("IMG_" and the like), which settle nothing.
struct Keyed {
    quint64 prefix[2];
    quint32 offset;
    quint32 length;
    quint32 index;
};

// The bytes of a key of `length` bytes from `p` on, as far as eight go, as a big-endian number
// with zeros past the key's end. The eight bytes are read whatever the key's length: the buffers
// of keys end with sixteen zero bytes (kKeyPadding).
quint64 wordOfKey(const char* p, quint32 length)
{
    const auto word = qFromBigEndian<quint64>(p);
    return length >= 8 ? word : length == 0 ? 0 : word & ~(~quint64(0) >> (8 * length));
}

// The zero bytes after the last key of a buffer, so that the prefixes are read without a copy.
constexpr qsizetype kKeyPadding = 16;

// Drops the bytes that every key begins with from the keys, and sets their prefixes. The buffer
// at `base` ends with kKeyPadding bytes after its last key.
void setPrefixes(std::vector<Keyed>& keyed, const char* base)
{
    quint32 shared = keyed.empty() ? 0 : keyed.front().length;
    const char* const first = keyed.empty() ? nullptr : base + keyed.front().offset;
    for (const Keyed& k : keyed) {
        const char* const key = base + k.offset;
        shared = std::min(shared, k.length);
        quint32 b = 0;
        while (b < shared && key[b] == first[b])
            ++b;
        shared = b;
    }
    for (Keyed& k : keyed) {
        k.offset += shared;
        k.length -= shared;
        // Big-endian, so that the numbers compare as the bytes do; a short key ends in zeros.
        const char* const key = base + k.offset;
        k.prefix[0] = wordOfKey(key, k.length);
        k.prefix[1] = k.length > 8 ? wordOfKey(key + 8, k.length - 8) : 0;
    }
}

// Compares two keys by their bytes, a key that begins another first.
int compareKeys(const Keyed& a, const Keyed& b, const char* base)
{
    if (a.prefix[0] != b.prefix[0])
        return a.prefix[0] < b.prefix[0] ? -1 : 1;
    if (a.prefix[1] != b.prefix[1])
        return a.prefix[1] < b.prefix[1] ? -1 : 1;
    if (const int c
        = std::memcmp(base + a.offset, base + b.offset, size_t(std::min(a.length, b.length)));
        c != 0)
        return c;
    return a.length == b.length ? 0 : a.length < b.length ? -1 : 1;
}

std::vector<size_t> positionsOf(const std::vector<Keyed>& keyed)
{
    std::vector<size_t> order(keyed.size());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].index;
    return order;
}

} // namespace

std::vector<size_t> sortOrder(const std::vector<NameRef>& names, bool literal)
{
    // Names that are not ASCII are decomposed once, here, for their numeric keys; an ASCII name
    // (the common case) has no decomposition and takes no room.
    std::vector<std::pair<size_t, QString>> decomposedTexts;
    qsizetype capacity = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (!literal && !names[i].isAscii()) {
            decomposedTexts.emplace_back(i, numericText(names[i]));
            capacity += keyCapacity(names[i], decomposedTexts.back().second, literal);
        } else {
            capacity += keyCapacity(names[i], QString(), literal);
        }
    }
    QByteArray keys(capacity + kKeyPadding, Qt::Uninitialized);
    char* const base = keys.data();
    char* end = base;
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    auto nextDecomposed = decomposedTexts.cbegin();
    for (size_t i = 0; i < names.size(); ++i) {
        char* const start = end;
        const NameRef& name = names[i];
        if (name.isAscii()) {
            const QLatin1StringView text(name.bytes());
            end = literal ? writeLiteralKeyOf(start, text) : writeNumericKeyOf(start, text);
        } else if (literal) {
            end = writeLiteralKeyOf(start, name.text());
        } else {
            end = writeNumericKeyOf(start, QStringView(nextDecomposed->second));
            ++nextDecomposed;
        }
        keyed.push_back({ { 0, 0 }, quint32(start - base), quint32(end - start), quint32(i) });
    }
    std::memset(end, 0, kKeyPadding);
    setPrefixes(keyed, base);

    // Names that the rule finds equal are ordered by their UTF-16 code units, then by their
    // bytes; equal names (possible only in a list from several folders) keep their positions.
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (const int c = compareKeys(a, b, base); c != 0)
            return c < 0;
        if (const int c = names[a.index].compareText(names[b.index]); c != 0)
            return c < 0;
        if (const int c = names[a.index].bytes().compare(names[b.index].bytes()); c != 0)
            return c < 0;
        return a.index < b.index;
    });
    return positionsOf(keyed);
}

std::vector<size_t> localeOrder(const std::vector<NameRef>& names, const QByteArray& locale)
{
    // POSIX names (sv_SE.UTF-8, de_DE@euro) are ICU's without their encoding and modifier.
    QByteArray id = locale;
    for (char end : { '.', '@' })
        if (const qsizetype at = id.indexOf(end); at >= 0)
            id.truncate(at);
    if (id == "C" || id == "POSIX")
        id.clear();
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(
        id.isEmpty() ? icu::Locale::getRoot() : icu::Locale(id.constData()), status));
    if (U_FAILURE(status) || !collator)
        return sortOrder(names, false);
    // Accents count, letter case does not (the tie-break puts upper case first), and digit runs
    // count by their value.
    collator->setStrength(icu::Collator::SECONDARY);
    collator->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);

    // Each name's sort key once, into one buffer; the sort then compares bytes.
    QByteArray keys;
    keys.reserve(qsizetype(names.size()) * 16);
    std::vector<Keyed> keyed;
    keyed.reserve(names.size());
    icu::UnicodeString text;
    for (size_t i = 0; i < names.size(); ++i) {
        const QByteArrayView bytes = names[i].bytes();
        if (names[i].isAscii())
            text.setTo(icu::UnicodeString(bytes.data(), int32_t(bytes.size()), US_INV));
        else
            text.setTo(icu::UnicodeString(reinterpret_cast<const UChar*>(names[i].text().utf16()),
                int32_t(names[i].text().size())));
        // One call where the room guessed is enough (a key is rarely longer than four bytes per
        // unit), a second where it is not.
        const qsizetype at = keys.size();
        const auto room = int32_t(4 * text.length() + 16);
        keys.resize(at + room);
        int32_t length
            = collator->getSortKey(text, reinterpret_cast<uint8_t*>(keys.data() + at), room);
        if (length > room) {
            keys.resize(at + length);
            length = collator->getSortKey(
                text, reinterpret_cast<uint8_t*>(keys.data() + at), int32_t(length));
        }
        keys.resize(at + length);
        keyed.push_back({ { 0, 0 }, quint32(at), quint32(length), quint32(i) });
    }
    keys.append(kKeyPadding, '\0');
    const char* base = keys.constData();
    setPrefixes(keyed, base);
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        if (const int c = compareKeys(a, b, base); c != 0)
            return c < 0;
        if (const int c = names[a.index].bytes().compare(names[b.index].bytes()); c != 0)
            return c < 0;
        return a.index < b.index;
    });
    return positionsOf(keyed);
}

std::vector<size_t> valueOrder(
    const std::vector<NameRef>& names, const std::vector<std::int64_t>& values)
{
    std::vector<size_t> order(names.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (values[a] != values[b])
            return values[a] < values[b];
        if (const int c = names[a].bytes().compare(names[b].bytes()); c != 0)
            return c < 0;
        return a < b;
    });
    return order;
}

QByteArray collationLocale()
{
    for (const char* variable : { "LC_ALL", "LC_COLLATE", "LANG" })
        if (const char* value = std::getenv(variable); value && *value)
            return QByteArray(value);
    return QByteArray();
}

// The texts of the engine, in the user's language (Translations.h).
struct Text {
    Q_DECLARE_TR_FUNCTIONS(vuvavir::RenameEngine)
};

std::optional<QString> unusableNameReason(QByteArrayView name, long nameMax)
{
    if (name.isEmpty())
        return Text::tr("the new name is empty");
    if (name == "." || name == "..")
        return Text::tr("the new name is . or ..");
    if (name.contains('/'))
        return Text::tr("the new name contains a slash");
    if (name.contains('\0'))
        return Text::tr("the new name contains a NUL character");
    if (name.size() > nameMax)
        return QString::fromLocal8Bit(std::strerror(ENAMETOOLONG));
    return std::nullopt;
}

} // namespace detail

namespace {

using detail::NameRef;

// The path of a location; empty (which opens nothing) when it is absent or not a file location.
QByteArray pathOf(const std::optional<QUrl>& url)
{
    return url && vexmor::isFileURL(*url) ? vexmor::nativePath(*url) : QByteArray();
}

} // namespace

namespace detail {

Mover::Mover(int dirfd, Way startWith)
    : dirfd_(dirfd)
    , way_(startWith)
{
    const long max = ::fpathconf(dirfd, _PC_NAME_MAX);
    nameMax_ = max > 0 ? max : 255;
}

int Mover::move(const char* from, const char* to, const std::function<QByteArray()>& caseTemporary)
{
    const int error = moveNoReplace(from, to);
    if (error == EEXIST && caseTemporary
        && differOnlyInCase(NameRef(from).text(), NameRef(to).text())
        && (sameItem(from, to) || foundOnlyIgnoringCase(to)))
        return moveThroughTemporaryName(from, to, caseTemporary().constData());
    return error;
}

int Mover::moveNoReplace(const char* from, const char* to)
{
    if (way_ == Way::NoReplaceFlag) {
        if (::renameat2(dirfd_, from, dirfd_, to, RENAME_NOREPLACE) == 0)
            return 0;
        if (errno != EINVAL)
            return errno;
        // NFS and some FUSE file systems refuse the flag; the same holds for every later move
        // in this folder.
        way_ = Way::HardLink;
    }
    return moveWithoutFlag(from, to);
}

int Mover::moveWithoutFlag(const char* from, const char* to)
{
    struct stat st { };
    if (::fstatat(dirfd_, from, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno;
    const bool folder = S_ISDIR(st.st_mode);
    if (!folder && way_ == Way::HardLink) {
        // A new link fails when the destination exists, atomically; then the old name goes.
        if (::linkat(dirfd_, from, dirfd_, to, 0) == 0) {
            if (betweenSteps_)
                betweenSteps_();
            if (::unlinkat(dirfd_, from, 0) == 0)
                return 0;
            const int error = errno;
            ::unlinkat(dirfd_, to, 0);
            return error;
        }
        if (errno != EPERM && errno != EOPNOTSUPP && errno != EMLINK && errno != EXDEV)
            return errno;
        way_ = Way::ClaimThenRename; // no hard links here
    }
    return claimThenRename(from, to, folder);
}

// Folders cannot be linked, and some file systems have no hard links at all. The new name is
// claimed first, by creating it empty in a way that fails when anything is there; the rename then
// replaces only that claim, never another program's item.
int Mover::claimThenRename(const char* from, const char* to, bool folder)
{
    if (folder) {
        if (::mkdirat(dirfd_, to, 0700) != 0)
            return errno;
    } else {
        const int fd
            = ::openat(dirfd_, to, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            return errno;
        ::close(fd);
    }
    if (afterClaim_)
        afterClaim_(to);
    if (betweenSteps_)
        betweenSteps_();
    if (::renameat(dirfd_, from, dirfd_, to) == 0)
        return 0;
    const int error = errno;
    ::unlinkat(dirfd_, to, folder ? AT_REMOVEDIR : 0);
    return error;
}

bool Mover::differOnlyInCase(QStringView a, QStringView b)
{
    if (a == b)
        return false;
    return caseFolded(a) == caseFolded(b);
}

bool Mover::sameItem(const char* a, const char* b) const
{
    struct stat sa {
    }, sb {};
    return ::fstatat(dirfd_, a, &sa, AT_SYMLINK_NOFOLLOW) == 0
        && ::fstatat(dirfd_, b, &sb, AT_SYMLINK_NOFOLLOW) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

bool Mover::foundOnlyIgnoringCase(const char* to) const
{
    struct stat st { };
    if (::fstatat(dirfd_, to, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    const int fd = ::openat(dirfd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    bool listed = false;
    (void)files::forEachEntry(dir, [&](const dirent& e) {
        listed = std::strcmp(e.d_name, to) == 0;
        return !listed;
    });
    ::closedir(dir);
    return !listed;
}

// On a file system that ignores case, the destination of a case-only rename is the entry itself.
// Moving it aside first lets the new spelling take hold; if the final move fails (two real links
// that differ in case), the entry goes back to its old name.
int Mover::moveThroughTemporaryName(const char* from, const char* to, const char* temporary)
{
    int error = moveNoReplace(from, temporary);
    if (error != 0)
        return error;
    error = moveNoReplace(temporary, to);
    if (error != 0)
        moveNoReplace(temporary, from);
    return error;
}

} // namespace detail

std::optional<QStringList> nameList(const std::optional<QUrl>& namesFile)
{
    if (!namesFile || !vexmor::isFileURL(*namesFile))
        return std::nullopt;
    const NamesFile file = NamesFile::read(pathOf(namesFile));
    if (!file.ok())
        return std::nullopt;
    QStringList names;
    names.reserve(qsizetype(file.count()));
    for (size_t i = 0; i < file.count(); ++i)
        names.append(file.text(i));
    return names;
}

std::optional<QList<QUrl>> visibleEntries(const std::optional<QUrl>& folder)
{
    const Folder dir(pathOf(folder));
    const auto listing = dir.list();
    if (!listing)
        return std::nullopt;
    QList<QUrl> entries;
    entries.reserve(qsizetype(listing->visible.size()));
    for (const NameRef& name : listing->visible)
        entries.append(vexmor::addNative(*folder, name.bytes().toByteArray()));
    return entries;
}

std::optional<QList<QUrl>> sortedEntries(const std::optional<QList<QUrl>>& entries, int literal)
{
    if (!entries)
        return std::nullopt;
    std::vector<QByteArray> paths;
    paths.reserve(size_t(entries->size()));
    std::vector<NameRef> names;
    names.reserve(size_t(entries->size()));
    for (const QUrl& entry : *entries) {
        paths.push_back(vexmor::nativePath(entry));
        const QByteArray& path = paths.back();
        names.emplace_back(QByteArrayView(path).sliced(path.lastIndexOf('/') + 1));
    }
    QList<QUrl> out;
    out.reserve(entries->size());
    for (size_t i : detail::sortOrder(names, literal != 0))
        out.append(entries->at(qsizetype(i)));
    return out;
}

std::optional<QString> previewText(
    const std::optional<QUrl>& folder, const std::optional<QUrl>& namesFile, int literal)
{
    if (!namesFile || !folder)
        return std::nullopt;
    // The planner's preview: names inserted as values, never as format, one "%@ => %@\n" line
    // per pair, or the count-mismatch message; a list that cannot be had counts 0.
    BatchOptions options;
    options.literal = literal;
    return detail::textOfName(previewOf(pathOf(folder), pathOf(namesFile), options).text());
}

std::optional<QList<PairOutcome>> performRenames(
    const std::optional<QUrl>& folder, const std::optional<QUrl>& namesFile, int literal)
{
    if (!namesFile || !folder)
        return std::nullopt;
    // A location that is not a file names nothing that can be opened.
    const QByteArray folderPath = pathOf(folder);
    const QByteArray namesPath = pathOf(namesFile);
    const BatchReport report = applyBatch(folderPath, namesPath, { literal, false });
    if (report.status == BatchReport::Status::Refused) {
        switch (report.refusal) {
        case Plan::Refusal::FolderUnreadable:
        case Plan::Refusal::NamesUnreadable:
            // Lists that cannot be had count 0: with 0 and 0 there is nothing to do, no refusal.
            if (report.entryCount == 0 && report.nameCount == 0)
                return QList<PairOutcome>();
            return std::nullopt;
        default:
            return std::nullopt;
        }
    }
    return QList<PairOutcome>(report.outcomes.begin(), report.outcomes.end());
}

} // namespace vuvavir
