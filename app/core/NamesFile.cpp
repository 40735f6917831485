#include "NamesFile.h"

#include "Files.h"

#include "RenameEngine.h"

#include <QtEndian>

#include <unicode/uchar.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>

namespace vuvavir {

namespace {

// The code point that starts at `at` in valid UTF-8, and where the next one starts.
char32_t decodeAt(const unsigned char* s, qsizetype& at)
{
    const unsigned char lead = s[at];
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if (lead < 0xE0) {
        const char32_t c = (char32_t(lead & 0x1F) << 6) | (s[at + 1] & 0x3F);
        at += 2;
        return c;
    }
    if (lead < 0xF0) {
        const char32_t c = (char32_t(lead & 0x0F) << 12) | (char32_t(s[at + 1] & 0x3F) << 6)
            | (s[at + 2] & 0x3F);
        at += 3;
        return c;
    }
    const char32_t c = (char32_t(lead & 0x07) << 18) | (char32_t(s[at + 1] & 0x3F) << 12)
        | (char32_t(s[at + 2] & 0x3F) << 6) | (s[at + 3] & 0x3F);
    at += 4;
    return c;
}

// Where the first byte that is not part of valid UTF-8 is (an overlong form, a surrogate, a code
// point past U+10FFFF, a truncated or stray byte), or -1 when every byte is.
qsizetype firstInvalidUtf8(const unsigned char* s, qsizetype size)
{
    for (qsizetype at = 0; at < size;) {
        const unsigned char lead = s[at];
        if (lead < 0x80) {
            ++at;
            continue;
        }
        qsizetype length = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return at;
        }
        if (at + 1 >= size || s[at + 1] < low || s[at + 1] > high)
            return at;
        for (qsizetype k = 2; k < length; ++k)
            if (at + k >= size || (s[at + k] & 0xC0) != 0x80)
                return at;
        at += length;
    }
    return -1;
}

// Where the first byte from `at` on that is or may begin a line break is (LF, VT, FF, CR, or any
// byte of a character beyond ASCII), or `end`. Eight bytes are looked at at a time: a names file
// is mostly ASCII text between line feeds.
qsizetype nextBreakCandidate(const unsigned char* s, qsizetype at, qsizetype end)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    for (; at + 8 <= end; at += 8) {
        const auto word = qFromLittleEndian<quint64>(s + at);
        // Of each byte's low seven bits, whether they are 0x0A or more but not 0x0E or more (no
        // sum carries into the next byte); with the bytes whose high bit is set.
        const quint64 low = word & (0x7F * ones);
        const quint64 hit = (word | ((low + (0x80 - 0x0A) * ones) & ~(low + (0x80 - 0x0E) * ones)))
            & (0x80 * ones);
        if (hit != 0)
            return at + (std::countr_zero(hit) >> 3);
    }
    for (; at < end; ++at)
        if (s[at] >= 0x80 || (s[at] >= 0x0A && s[at] <= 0x0D))
            return at;
    return end;
}

// Whether `c` is a line break: U+000A to U+000D, U+0085, U+2028 or U+2029, the members of the
// library's newline set.
bool isBreak(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// Whether `c` is whitespace or a line break, as the library's set of both has them: the tab, the
// breaks and the space separators (general category Zs). Asked of the code point's category
// rather than of the set, whose first use builds its tables from ICU's data: that took half of
// the reading of a names file of 10,000 lines.
bool isSpaceOrBreak(char32_t c)
{
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return isBreak(c) || u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

} // namespace

NamesFile NamesFile::read(const QByteArray& path)
{
    NamesFile file;
    // "-" is standard input, read through a descriptor of its own so that closing it below
    // leaves the process's standard input open.
    const int fd = path == "-" ? ::fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 0)
                               : ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.error_ = errno;
        return file;
    }
    struct stat st { };
    if (::fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            ::close(fd);
            file.error_ = EISDIR;
            return file;
        }
        if (S_ISREG(st.st_mode)) {
            if (st.st_size > maximumSize) {
                ::close(fd);
                file.problem_ = Problem::TooLarge;
                return file;
            }
            file.bytes_.reserve(qsizetype(st.st_size) + 1);
        }
    }
    // Pipes, FIFOs and devices have no size to go by: the reading stops one byte past the limit.
    const int error = files::readToEnd(fd, maximumSize, file.bytes_);
    if (error != 0 || file.bytes_.size() > maximumSize) {
        ::close(fd);
        file.bytes_ = QByteArray();
        if (error != 0)
            file.error_ = error;
        else
            file.problem_ = Problem::TooLarge;
        return file;
    }
    ::close(fd);
    file.problem_ = Problem::None;
    file.split();
    return file;
}

NamesFile NamesFile::fromBytes(QByteArray bytes)
{
    NamesFile file;
    if (bytes.size() > maximumSize) {
        file.problem_ = Problem::TooLarge;
        return file;
    }
    file.bytes_ = std::move(bytes);
    file.problem_ = Problem::None;
    file.split();
    return file;
}

void NamesFile::split()
{
    const QByteArrayView all(bytes_);
    const auto* s = reinterpret_cast<const unsigned char*>(bytes_.constData());
    if (!all.isValidUtf8()) {
        // The line of the first bad byte, counting lines as the names are split.
        const qsizetype bad = firstInvalidUtf8(s, all.size());
        badLine_ = 1;
        for (qsizetype at = 0; at < bad;) {
            const char32_t c = decodeAt(s, at);
            if (c == u'\r' && at < bad && s[at] == '\n')
                ++at;
            badLine_ += isBreak(c);
        }
        problem_ = Problem::NotUtf8;
        bytes_ = QByteArray();
        return;
    }
    qsizetype begin = all.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    qsizetype end = all.size();

    // Trimmed once as a whole, of whitespace and line breaks at both ends.
    while (begin < end) {
        qsizetype next = begin;
        if (!isSpaceOrBreak(decodeAt(s, next)))
            break;
        begin = next;
    }
    while (end > begin) {
        qsizetype start = end - 1;
        while (start > begin && (s[start] & 0xC0) == 0x80)
            --start;
        qsizetype next = start;
        if (!isSpaceOrBreak(decodeAt(s, next)))
            break;
        end = start;
    }

    // Every line-break character separates two names, except that CR LF is one break. Room for them
    // is made once, counting the bytes that can be or end a line break.
    size_t most = 1;
    for (qsizetype at = nextBreakCandidate(s, begin, end); at < end;
         at = nextBreakCandidate(s, at + 1, end)) {
        const unsigned char c = s[at];
        most += (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0xA8 || c == 0xA9;
    }
    spans_.reserve(most);
    qsizetype nameStart = begin;
    for (qsizetype at = nextBreakCandidate(s, begin, end); at < end;
         at = nextBreakCandidate(s, at, end)) {
        const unsigned char c = s[at];
        const qsizetype here = at;
        if (isBreak(decodeAt(s, at))) {
            spans_.push_back({ std::uint32_t(nameStart), std::uint32_t(here - nameStart) });
            if (c == '\r' && at < end && s[at] == '\n')
                ++at;
            nameStart = at;
        }
    }
    spans_.push_back({ std::uint32_t(nameStart), std::uint32_t(end - nameStart) });
}

QString NamesFile::text(size_t i) const
{
    return detail::textOfName(name(i));
}

void NamesFile::terminateNames()
{
    // An empty buffer may be Qt's shared empty array, which must not be written to; its names
    // are all empty and end at its NUL byte already.
    if (bytes_.isEmpty())
        return;
    char* data = bytes_.data(); // a QByteArray always has a NUL byte after its end
    for (const Span& span : spans_)
        data[span.start + span.length] = '\0';
}

} // namespace vuvavir
