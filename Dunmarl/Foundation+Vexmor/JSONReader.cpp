// Reading JSON text: the reader beside JSONWriter.cpp, with which it shares the nesting limit and
// the failure line (internal/JSONFailure.h).
#include "JSON.h"

#include "Dunmarl/Foundation+Vexmor/internal/JSONFailure.h"
#include "Dunmarl/Foundation+Vexmor/internal/Numbers.h"
#include "Dunmarl/makeString.h"

#include <QMetaType>
#include <QStringList>
#include <QVariantHash>
#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

// The input of a failed read as the log line shows it: its size and its first bytes in hex.
QString describeBytes(const QByteArray& bytes)
{
    constexpr qsizetype shown = 64;
    QString text = u"<"_s + QString::number(bytes.size()) + u" bytes"_s;
    if (!bytes.isEmpty()) {
        text += u": "_s + QString::fromLatin1(bytes.left(shown).toHex());
        if (bytes.size() > shown)
            text += u"..."_s;
    }
    return text + u'>';
}

// ---------------------------------------------------------------------------------------------
// Reading

// A strict reader of RFC 8259 text, straight from UTF-8 bytes to Qt values: every byte is checked,
// strings are validated and decoded to UTF-16 in one pass, and numbers are read exactly.
#if defined(__SSE2__)
// Which of sixteen bytes of a string end a run of plain ASCII, one bit each: a quote, a backslash,
// a control character, or a byte beyond ASCII (its high bit set, which movemask takes).
int notPlain(__m128i bytes)
{
    const __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                             _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
        _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes));
    return _mm_movemask_epi8(_mm_or_si128(special, bytes));
}
#endif

class Reader {
public:
    explicit Reader(const QByteArray& data)
        : begin_(data.constData())
        , p_(begin_)
        , end_(begin_ + data.size())
    {
    }

    // The top-level object or array, or absent with error() telling why.
    std::optional<QVariant> read()
    {
        if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0)
            p_ += 3; // a byte-order mark marks the encoding and is no part of the text
        skipWhitespace();
        if (p_ == end_)
            return failed(u"no JSON text (the input is empty or only whitespace)"_s);
        const char first = *p_;
        QVariant value = readValue(0);
        if (failed_)
            return std::nullopt;
        if (first != '{' && first != '[') {
            const char* kind = value.typeId() == QMetaType::QString ? "string"
                : value.typeId() == QMetaType::Bool                 ? "literal"
                : value.typeId() == QMetaType::Nullptr              ? "null"
                                                                    : "number";
            return failed(makeString("the top level is a %s, not an object or an array", kind));
        }
        skipWhitespace();
        if (p_ != end_)
            return failed(
                makeString("unexpected %@ after the JSON text at offset %lld", here(), offset()));
        return value;
    }

    const QString& error() const { return error_; }

private:
    qint64 offset() const { return qint64(p_ - begin_); }

    // The byte at the read position, as an error message names it.
    QString here() const
    {
        if (p_ == end_)
            return u"end of input"_s;
        const auto c = static_cast<unsigned char>(*p_);
        if (c >= 0x20 && c < 0x7F)
            return makeString("'%c'", c);
        return makeString("byte 0x%02X", unsigned(c));
    }

    std::nullopt_t failed(QString why)
    {
        failed_ = true;
        if (error_.isEmpty())
            error_ = std::move(why);
        return std::nullopt;
    }
    bool fail(QString why) { return failed(std::move(why)), false; }
    bool unexpected(const char* expected)
    {
        return fail(
            makeString("unexpected %@ at offset %lld, expected %s", here(), offset(), expected));
    }

    // Every byte of JSON's whitespace is at most a space, which most bytes after a token are
    // not: one comparison settles the common case of none.
    void skipWhitespace()
    {
        while (p_ != end_ && static_cast<unsigned char>(*p_) <= ' '
            && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t'))
            ++p_;
    }

    // A failed read gives an invalid QVariant, which no JSON value is, and sets failed_, which is
    // the cheaper test.
    static QVariant noValue(bool) { return QVariant(); }

    QVariant readValue(int depth)
    {
        if (p_ == end_)
            return noValue(unexpected("a value"));
        switch (*p_) {
        case '{':
            return readObject(depth + 1);
        case '[':
            return readArray(depth + 1);
        case '"': {
            QString text;
            if (!readCachedString(text, values_))
                return QVariant();
            return QVariant(std::move(text));
        }
        case 't':
            return readLiteral("true", QVariant(true));
        case 'f':
            return readLiteral("false", QVariant(false));
        case 'n':
            return readLiteral("null", QVariant::fromValue(nullptr));
        default:
            if (*p_ == '-' || (*p_ >= '0' && *p_ <= '9'))
                return readNumber();
            return noValue(unexpected("a value"));
        }
    }

    QVariant readLiteral(std::string_view word, QVariant value)
    {
        if (std::size_t(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return noValue(unexpected("a value"));
        p_ += word.size();
        return value;
    }

    bool enter(int depth)
    {
        if (depth > detail::kMaximumJSONDepth)
            return fail(
                makeString("containers nest deeper than %d levels", detail::kMaximumJSONDepth));
        ++p_;
        skipWhitespace();
        return true;
    }

    // Whether the value at the read position is an object or an array, whose reading pushes onto
    // the stacks below, so that it cannot be made in place on one of them.
    bool holdsContainer() const { return p_ != end_ && (*p_ == '{' || *p_ == '['); }

    // The elements of an array and the members of an object are gathered on stacks shared by
    // every level and made into the container once it is complete: a list of exactly its size,
    // and a map built in key order, each member inserted at its end.
    QVariant readArray(int depth)
    {
        if (!enter(depth))
            return QVariant();
        if (p_ != end_ && *p_ == ']') {
            ++p_;
            return QVariant(QVariantList());
        }
        const std::size_t base = elements_.size();
        for (;;) {
            if (holdsContainer())
                elements_.push(readValue(depth));
            else
                elements_.pushMade([&] { return readValue(depth); });
            if (failed_)
                return QVariant();
            skipWhitespace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                skipWhitespace();
            } else if (p_ != end_ && *p_ == ']') {
                ++p_;
                QVariantList elements(std::make_move_iterator(elements_.at(base)),
                    std::make_move_iterator(elements_.at(elements_.size())));
                elements_.forget(base);
                return QVariant(std::move(elements));
            } else {
                return noValue(unexpected("',' or ']'"));
            }
        }
    }

    QVariant readObject(int depth)
    {
        if (!enter(depth))
            return QVariant();
        if (p_ != end_ && *p_ == '}') {
            ++p_;
            return QVariant(QVariantMap());
        }
        const std::size_t base = members_.size();
        if (seenNames_.size() < std::size_t(depth))
            seenNames_.resize(std::size_t(depth));
        for (std::size_t i = 0;; ++i) {
            if (p_ == end_ || *p_ != '"')
                return noValue(unexpected("a member name"));
            QString key;
            if (!readName(key, seenNames_[std::size_t(depth) - 1], i))
                return QVariant();
            skipWhitespace();
            if (p_ == end_ || *p_ != ':')
                return noValue(unexpected("':'"));
            ++p_;
            skipWhitespace();
            if (holdsContainer())
                members_.push(std::move(key), readValue(depth));
            else
                members_.push(std::move(key), [&] { return readValue(depth); });
            if (failed_)
                return QVariant();
            skipWhitespace();
            if (p_ != end_ && *p_ == ',') {
                ++p_;
                skipWhitespace();
            } else if (p_ != end_ && *p_ == '}') {
                ++p_;
                return QVariant(takeMembers(base));
            } else {
                return noValue(unexpected("',' or '}'"));
            }
        }
    }

    // The name of an object's member `i`, most often the very name that the member `i` of the
    // last object at this depth had: when its bytes between the quotes are the same, so is its
    // text, which is taken without a look-up.
    struct SeenName {
        const char* bytes; // between the quotes, in the input
        std::size_t length;
        QString text;
    };

    bool readName(QString& out, std::vector<SeenName>& seen, std::size_t i)
    {
        const char* const start = p_ + 1;
        if (i < seen.size()) {
            const SeenName& name = seen[i];
            if (std::size_t(end_ - start) > name.length && start[name.length] == '"'
                && sameBytes(start, name.bytes, name.length)) {
                out = name.text;
                p_ = start + name.length + 1;
                return true;
            }
        }
        if (!readCachedString(out, names_))
            return false;
        if (i >= seen.size())
            seen.resize(i + 1);
        SeenName& name = seen[i];
        name.bytes = start;
        name.length = std::size_t(p_ - 1 - start);
        name.text = out;
        return true;
    }

    // Whether the n bytes at a and at b are the same, in whole loads rather than a call.
    static bool sameBytes(const char* a, const char* b, std::size_t n)
    {
        auto load8 = [](const char* at) {
            std::uint64_t word;
            std::memcpy(&word, at, 8);
            return word;
        };
        auto load4 = [](const char* at) {
            std::uint32_t word;
            std::memcpy(&word, at, 4);
            return word;
        };
        if (n >= 8) {
            for (std::size_t k = 0; k + 8 < n; k += 8)
                if (load8(a + k) != load8(b + k))
                    return false;
            return load8(a + n - 8) == load8(b + n - 8);
        }
        if (n >= 4)
            return load4(a) == load4(b) && load4(a + n - 4) == load4(b + n - 4);
        for (std::size_t k = 0; k < n; ++k)
            if (a[k] != b[k])
                return false;
        return true;
    }

    // A stack of values that leave it in runs, moved into the container they belong to. It grows
    // by realloc, as QList grows with such values: Qt's strings and variants are relocatable. The
    // values moved off it are forgotten rather than destroyed, as a moved-from string or variant
    // holds nothing to free; those still on it at the end (a failed read) are destroyed.
    template <class T>
    class Stack {
    public:
        Stack() = default;
        Stack(const Stack&) = delete;
        Stack& operator=(const Stack&) = delete;
        ~Stack()
        {
            std::destroy(data_, data_ + size_);
            std::free(data_);
        }

        std::size_t size() const { return size_; }
        T* at(std::size_t i) { return data_ + i; }

        template <class... Args>
        void push(Args&&... args)
        {
            if (size_ == capacity_)
                grow();
            new (data_ + size_) T(std::forward<Args>(args)...);
            ++size_;
        }

        // A value made in place by `make`, which must not push onto this stack itself.
        template <class Make>
        void pushMade(Make&& make)
        {
            if (size_ == capacity_)
                grow();
            new (data_ + size_) T(make());
            ++size_;
        }

        // Those from `base` on, moved from, leave the stack.
        void forget(std::size_t base) { size_ = base; }
        // Those from `base` on, some of them not moved from, are destroyed.
        void drop(std::size_t base)
        {
            std::destroy(data_ + base, data_ + size_);
            size_ = base;
        }

    private:
        void grow()
        {
            const std::size_t capacity = capacity_ ? 2 * capacity_ : 64;
            void* data = std::realloc(static_cast<void*>(data_), capacity * sizeof(T));
            if (!data)
                throw std::bad_alloc();
            data_ = static_cast<T*>(data);
            capacity_ = capacity;
        }

        T* data_ = nullptr;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };
    static_assert(QTypeInfo<QString>::isRelocatable);
    static_assert(QTypeInfo<QVariant>::isRelocatable);

    struct Member {
        Member(QString&& name, QVariant&& value)
            : name(std::move(name))
            , value(std::move(value))
        {
        }
        // The value made in place.
        template <std::invocable Make>
        Member(QString&& name, Make&& make)
            : name(std::move(name))
            , value(make())
        {
        }
        QString name;
        QVariant value;
    };

    // The members from `base` on as a map, taken off the stack. They go in in name order, a
    // repeated name with its last value, so that each insertion is at the end of the map.
    QVariantMap takeMembers(std::size_t base)
    {
        Member* const members = members_.at(base);
        const std::size_t count = members_.size() - base;
        const std::vector<std::uint32_t>& order = memberOrder(members, count);
        std::map<QString, QVariant> map;
        for (const std::uint32_t i : order)
            map.emplace_hint(map.end(), std::move(members[i].name), std::move(members[i].value));
        // The values of a repeated name that did not stay are still there to be destroyed.
        if (order.size() == count)
            members_.forget(base);
        else
            members_.drop(base);
        return QVariantMap(std::move(map));
    }

    // Objects of one document mostly repeat the same names in the same order, and their names
    // are then the very strings of the name table: the order that sorts them is kept for a few
    // such sequences, known again by the identity of their strings. The table holds its own copies
    // of the names, so that no string it knows can be freed and another take its place.
    struct Shape {
        std::vector<QString> names;
        std::vector<std::uint32_t> order; // the members to insert, in name order
    };

    const std::vector<std::uint32_t>& memberOrder(const Member* members, std::size_t count)
    {
        std::size_t hash = count;
        for (std::size_t i = 0; i < count; ++i)
            hash = hash * 31 + std::size_t(members[i].name.constData());
        Shape& shape = shapes_[(hash ^ (hash >> 17)) % std::size(shapes_)];
        auto same = [&] {
            if (shape.names.size() != count)
                return false;
            for (std::size_t i = 0; i < count; ++i)
                if (shape.names[i].constData() != members[i].name.constData()
                    || shape.names[i].size() != members[i].name.size())
                    return false;
            return true;
        };
        if (same())
            return shape.order;
        shape.names.resize(count);
        shape.order.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            shape.names[i] = members[i].name;
            shape.order[i] = std::uint32_t(i);
        }
        std::stable_sort(shape.order.begin(), shape.order.end(),
            [&](std::uint32_t a, std::uint32_t b) { return members[a].name < members[b].name; });
        // Of equal names, which the stable sort leaves in their order, the last stays.
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count; ++i) {
            if (i + 1 < count && members[shape.order[i]].name == members[shape.order[i + 1]].name)
                continue;
            shape.order[kept++] = shape.order[i];
        }
        shape.order.resize(kept);
        return shape.order;
    }

    // Names, and short texts among values, repeat across a document: a short string is decoded
    // once and its QString shared by every later use. The tables are small and direct-mapped,
    // keyed by the raw bytes between the quotes (escapes and UTF-8 as they stand, which decide the
    // text); a string too long for them, or with a raw control character, is read as usual. A
    // string that is used again keeps its slot against the next few that miss it: texts that
    // never repeat, such as most long values, would otherwise take every slot in turn, and each
    // one put out is a string of the tree touched again, long after it was made.
    struct CachedString {
        std::uint8_t length = 0xFF; // 0xFF: unused
        std::uint8_t misses = 0; // since the last use, or since it was put here
        char bytes[46];
        QString text;
    };
    static constexpr std::uint8_t kMissesBeforeReplacing = 4;
    struct StringTable {
        // A power of two, so that a slot is picked with a mask rather than a division.
        explicit StringTable(std::size_t size)
            : size(size)
        {
            Q_ASSERT(size > 0 && (size & (size - 1)) == 0);
        }
        std::size_t size;
        std::unique_ptr<CachedString[]> entries; // made at first use
    };

    // The end of a short string without escapes that starts at `start`: the closing quote, or
    // null when a backslash, a control character or the limit comes first.
    static const char* plainStringEnd(const char* start, const char* limit)
    {
#if defined(__SSE2__)
        if (limit - start >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(start));
            const __m128i special
                = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('"')),
                                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8('\\'))),
                    // below 0x20, unsigned: the same bytes as their minimum with 0x1F
                    _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(0x1F)), bytes));
            const int mask = _mm_movemask_epi8(special);
            if (mask) {
                const char* at = start + __builtin_ctz(unsigned(mask));
                return *at == '"' ? at : nullptr;
            }
            start += 16;
        }
#endif
        for (const char* q = start; q != limit; ++q) {
            const auto c = static_cast<unsigned char>(*q);
            if (c == '"')
                return q;
            if (c == '\\' || c < 0x20)
                return nullptr;
        }
        return nullptr;
    }

    // The last one to seven bytes of a string as a word for the hash, zero above them, made from
    // whole loads of the bytes themselves rather than copied through memory byte by byte.
    static std::uint64_t tailWord(const char* bytes, std::size_t n)
    {
        if (n >= 4) {
            std::uint32_t first, last;
            std::memcpy(&first, bytes, 4);
            std::memcpy(&last, bytes + n - 4, 4);
            return first | (std::uint64_t(last) >> (8 * (8 - n))) << 32;
        }
        std::uint64_t word = static_cast<unsigned char>(bytes[0]);
        if (n >= 2)
            word |= std::uint64_t(static_cast<unsigned char>(bytes[1])) << 8;
        if (n == 3)
            word |= std::uint64_t(static_cast<unsigned char>(bytes[2])) << 16;
        return word;
    }

    bool readCachedString(QString& out, StringTable& table)
    {
        constexpr std::ptrdiff_t longest = std::ptrdiff_t(sizeof CachedString::bytes);
        const char* const start = p_ + 1;
        const char* const limit = end_ - start > longest ? start + longest : end_;
        const char* q = plainStringEnd(start, limit);
        if (!q) {
            // With escapes: taken whole, each escape with the byte after its backslash.
            for (q = start;; ++q) {
                if (q == limit)
                    return readString(out);
                const auto c = static_cast<unsigned char>(*q);
                if (c == '"')
                    break;
                if (c < 0x20 || (c == '\\' && ++q == limit))
                    return readString(out);
            }
        }
        const auto length = std::size_t(q - start);
        std::uint64_t hash = length * 0x9E3779B97F4A7C15ull;
        auto mix = [&hash](std::uint64_t word) {
            hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
            hash ^= hash >> 32;
        };
        std::size_t k = 0;
        for (; k + 8 <= length; k += 8) {
            std::uint64_t word;
            std::memcpy(&word, start + k, 8);
            mix(word);
        }
        if (k < length)
            mix(tailWord(start + k, length - k));
        if (!table.entries)
            table.entries = std::make_unique<CachedString[]>(table.size);
        CachedString& slot = table.entries[hash & (table.size - 1)];
        if (slot.length == length && sameBytes(slot.bytes, start, length)) {
            out = QString(slot.text); // shared, not copied
            slot.misses = 0;
            p_ = q + 1;
            return true;
        }
        if (!readString(out))
            return false;
        if (slot.length != 0xFF && ++slot.misses < kMissesBeforeReplacing)
            return true;
        slot.misses = 0;
        slot.length = std::uint8_t(length);
        std::memcpy(slot.bytes, start, length);
        slot.text = out;
        return true;
    }

    bool readString(QString& out)
    {
        const char* const start = ++p_;
        // Plain ASCII needs no decoding. Sixteen bytes are looked at at a time where there are
        // so many: whether one is a quote, a backslash, a control character or beyond ASCII.
#if defined(__SSE2__)
        while (end_ - p_ >= 16) {
            const int mask = notPlain(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_)));
            if (mask) {
                p_ += __builtin_ctz(unsigned(mask));
                break;
            }
            p_ += 16;
        }
#endif
        while (p_ != end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                out = QString::fromLatin1(start, p_ - start);
                ++p_;
                return true;
            }
            if (c == '\\' || c < 0x20 || c >= 0x80)
                break;
            ++p_;
        }
        text_.clear();
        text_.room(std::size_t(p_ - start));
        widen(start, p_, text_.end());
        text_.grown(std::size_t(p_ - start));
        while (p_ != end_) {
            // Room for the longest step: sixteen plain bytes, or one sequence of two units.
            text_.room(16);
#if defined(__SSE2__)
            if (end_ - p_ >= 16) {
                const int mask = notPlain(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p_)));
                // All sixteen are widened; as many as are plain count.
                widen(p_, p_ + 16, text_.end());
                const int plain = mask ? __builtin_ctz(unsigned(mask)) : 16;
                text_.grown(std::size_t(plain));
                p_ += plain;
                if (plain == 16 || p_ == end_)
                    continue;
            }
#endif
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                out = QString(reinterpret_cast<const QChar*>(text_.begin()), text_.size());
                return true;
            }
            if (c == '\\') {
                if (!readEscape())
                    return false;
            } else if (c < 0x20) {
                return fail(
                    makeString("unescaped control character U+%04X in a string at offset %lld",
                        unsigned(c), offset()));
            } else if (c < 0x80) {
                text_.push(char16_t(c));
                ++p_;
            } else if (!readUtf8()) {
                return false;
            }
        }
        return fail(u"a string is not closed at the end of input"_s);
    }

    // The UTF-16 units of a string being decoded, written where room was made for them before.
    class Units {
    public:
        void clear() { size_ = 0; }
        void room(std::size_t more)
        {
            if (capacity_ - size_ >= more)
                return;
            const std::size_t capacity = std::max(2 * capacity_, size_ + more + 64);
            auto units = std::make_unique_for_overwrite<char16_t[]>(capacity);
            std::copy(data_.get(), data_.get() + size_, units.get());
            data_ = std::move(units);
            capacity_ = capacity;
        }
        void push(char16_t unit) { data_[size_++] = unit; }
        void grown(std::size_t more) { size_ += more; }
        char16_t* begin() { return data_.get(); }
        char16_t* end() { return data_.get() + size_; }
        qsizetype size() const { return qsizetype(size_); }

    private:
        std::unique_ptr<char16_t[]> data_;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };

    // Latin-1 bytes as as many UTF-16 units.
    static void widen(const char* from, const char* to, char16_t* out)
    {
#if defined(__SSE2__)
        const __m128i zero = _mm_setzero_si128();
        for (; to - from >= 16; from += 16, out += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi8(bytes, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8), _mm_unpackhi_epi8(bytes, zero));
        }
#endif
        for (; from != to; ++from, ++out)
            *out = char16_t(static_cast<unsigned char>(*from));
    }

    bool readHex4(char32_t& out)
    {
        if (end_ - p_ < 4)
            return fail(makeString("a \\u escape needs four hex digits at offset %lld", offset()));
        out = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = p_[i];
            int digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else
                return fail(
                    makeString("a \\u escape needs four hex digits at offset %lld", offset()));
            out = out * 16 + char32_t(digit);
        }
        p_ += 4;
        return true;
    }

    bool readEscape()
    {
        const qint64 at = offset();
        ++p_;
        if (p_ == end_)
            return fail(u"a string is not closed at the end of input"_s);
        const char c = *p_++;
        switch (c) {
        case '"':
            text_.push(u'"');
            return true;
        case '\\':
            text_.push(u'\\');
            return true;
        case '/':
            text_.push(u'/');
            return true;
        case 'b':
            text_.push(u'\b');
            return true;
        case 'f':
            text_.push(u'\f');
            return true;
        case 'n':
            text_.push(u'\n');
            return true;
        case 'r':
            text_.push(u'\r');
            return true;
        case 't':
            text_.push(u'\t');
            return true;
        case 'u':
            break;
        default:
            --p_;
            return fail(makeString("unknown escape \\%@ at offset %lld", here(), at));
        }
        char32_t unit;
        if (!readHex4(unit))
            return false;
        if (QChar::isLowSurrogate(unit))
            return fail(makeString(
                "the escape \\u%04X at offset %lld is a lone surrogate", unsigned(unit), at));
        if (QChar::isHighSurrogate(unit)) {
            char32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u')
                return fail(makeString(
                    "the escape \\u%04X at offset %lld is a lone surrogate", unsigned(unit), at));
            p_ += 2;
            if (!readHex4(low))
                return false;
            if (!QChar::isLowSurrogate(low))
                return fail(makeString(
                    "the escape \\u%04X at offset %lld is a lone surrogate", unsigned(unit), at));
            text_.push(char16_t(unit));
            text_.push(char16_t(low));
            return true;
        }
        text_.push(char16_t(unit));
        return true;
    }

    // One UTF-8 sequence of two to four bytes, checked as Unicode's table of well-formed byte
    // sequences asks: no overlong forms, no surrogates, nothing above U+10FFFF.
    bool readUtf8()
    {
        const auto* s = reinterpret_cast<const unsigned char*>(p_);
        const std::ptrdiff_t left = end_ - p_;
        const unsigned char b0 = s[0];
        int length;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        char32_t cp;
        if (b0 >= 0xC2 && b0 <= 0xDF) {
            length = 2, cp = b0 & 0x1F;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            length = 3, cp = b0 & 0x0F;
            if (b0 == 0xE0)
                low = 0xA0;
            else if (b0 == 0xED)
                high = 0x9F;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4, cp = b0 & 0x07;
            if (b0 == 0xF0)
                low = 0x90;
            else if (b0 == 0xF4)
                high = 0x8F;
        } else {
            return invalidUtf8();
        }
        if (left < length || s[1] < low || s[1] > high)
            return invalidUtf8();
        cp = (cp << 6) | (s[1] & 0x3F);
        for (int i = 2; i < length; ++i) {
            if ((s[i] & 0xC0) != 0x80)
                return invalidUtf8();
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        if (cp >= 0x10000) {
            text_.push(QChar::highSurrogate(cp));
            text_.push(QChar::lowSurrogate(cp));
        } else {
            text_.push(char16_t(cp));
        }
        p_ += length;
        return true;
    }

    bool invalidUtf8()
    {
        return fail(makeString("invalid UTF-8 in a string at offset %lld", offset()));
    }

    // `value` with the decimal digits from `from` to `to` written after it, which the caller
    // keeps within nineteen digits in all. Eight digits at a time are one word, whose bytes are
    // made into pairs, quadruples and the eight by three multiplications.
    static std::uint64_t withDigits(std::uint64_t value, const char* from, const char* to)
    {
        if constexpr (std::endian::native == std::endian::little) {
            for (; to - from >= 8; from += 8) {
                std::uint64_t word;
                std::memcpy(&word, from, 8);
                word -= 0x3030303030303030ull;
                word = word * 10 + (word >> 8);
                word = ((word & 0x000000FF000000FFull) * (100 + (1000000ull << 32))
                           + ((word >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))
                    >> 32;
                value = value * 100000000 + word;
            }
        }
        for (; from != to; ++from)
            value = value * 10 + std::uint64_t(*from - '0');
        return value;
    }

    // The value of digits with a fraction or an exponent, without its sign, when it is a whole
    // number of at most 2^53 times or divided by a power of ten up to 10^22: both are exact as
    // doubles, so that the one multiplication or division rounds as the decimal value itself
    // would. Such are most numbers written by programs with up to sixteen significant digits;
    // the others are left to the general reader.
    static bool exactDouble(const char* integerStart, const char* integerEnd,
        const char* fractionStart, const char* fractionEnd, const char* exponentStart,
        const char* end, double& value)
    {
        static constexpr double kPowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
            1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22 };
        constexpr std::uint64_t kLargestExact = std::uint64_t(1) << 53;
        if ((integerEnd - integerStart) + (fractionEnd - fractionStart) > 19)
            return false;
        std::uint64_t mantissa = 0;
        mantissa = withDigits(mantissa, integerStart, integerEnd);
        mantissa = withDigits(mantissa, fractionStart, fractionEnd);
        if (mantissa > kLargestExact)
            return false;
        std::int64_t exponent = -std::int64_t(fractionEnd - fractionStart);
        if (exponentStart) {
            const bool negativeExponent = *exponentStart == '-';
            const char* d = exponentStart + (*exponentStart == '-' || *exponentStart == '+');
            if (end - d > 4)
                return false;
            std::int64_t written = 0;
            for (; d != end; ++d)
                written = written * 10 + (*d - '0');
            exponent += negativeExponent ? -written : written;
        }
        if (exponent < -22 || exponent > 22)
            return false;
        value = exponent < 0 ? double(mantissa) / kPowersOfTen[-exponent]
                             : double(mantissa) * kPowersOfTen[exponent];
        return true;
    }

    QVariant readNumber()
    {
        const char* const start = p_;
        // Eight digits at a time while there are: a byte is one when its high half is 3 and
        // adding 6 leaves it so.
        auto digits = [&] {
            const char* from = p_;
            constexpr std::uint64_t highHalves = 0xF0F0F0F0F0F0F0F0ull;
            constexpr std::uint64_t threes = 0x3030303030303030ull;
            while (end_ - p_ >= 8) {
                std::uint64_t word;
                std::memcpy(&word, p_, 8);
                if ((word & highHalves) != threes
                    || ((word + 0x0606060606060606ull) & highHalves) != threes)
                    break;
                p_ += 8;
            }
            while (p_ != end_ && static_cast<unsigned char>(*p_ - '0') < 10)
                ++p_;
            return p_ != from;
        };
        const bool negative = *p_ == '-';
        if (negative)
            ++p_;
        const char* const integerStart = p_;
        if (p_ != end_ && *p_ == '0')
            ++p_; // a leading zero stands alone
        else if (!digits())
            return noValue(unexpected("a digit"));
        const char* const integerEnd = p_;
        bool integral = true;
        const char* fractionStart = p_;
        const char* fractionEnd = p_;
        const char* exponentStart = nullptr; // its sign, or its first digit
        if (p_ != end_ && *p_ == '.') {
            fractionStart = ++p_;
            if (!digits())
                return noValue(unexpected("a digit after '.'"));
            fractionEnd = p_;
            integral = false;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            exponentStart = ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-'))
                ++p_;
            if (!digits())
                return noValue(unexpected("a digit in the exponent"));
            integral = false;
        }
        if (integral && integerEnd - integerStart <= 20) {
            // Exact as a 64-bit integer when it fits: nineteen digits always do, and only a
            // twentieth can overflow.
            quint64 magnitude = 0;
            bool fits = true;
            const char* const safeEnd
                = integerStart + std::min<std::ptrdiff_t>(integerEnd - integerStart, 19);
            magnitude = withDigits(magnitude, integerStart, safeEnd);
            if (safeEnd != integerEnd)
                fits = !__builtin_mul_overflow(magnitude, 10u, &magnitude)
                    && !__builtin_add_overflow(magnitude, quint64(*safeEnd - '0'), &magnitude);
            if (fits && !negative) {
                return magnitude <= quint64(std::numeric_limits<qlonglong>::max())
                    ? QVariant(qlonglong(magnitude))
                    : QVariant(qulonglong(magnitude));
            }
            if (fits && magnitude <= quint64(std::numeric_limits<qlonglong>::max()) + 1)
                return QVariant(qlonglong(0 - magnitude));
        }
        if (!integral) {
            double value;
            if (exactDouble(
                    integerStart, integerEnd, fractionStart, fractionEnd, exponentStart, p_, value))
                return QVariant(negative ? -value : value);
        }
        // A fraction, an exponent, or an integer beyond 64 bits: the nearest double; too small
        // rounds to zero, too large has no value.
        const double value = detail::decimalValue(std::string_view(start, std::size_t(p_ - start)));
        if (std::isinf(value))
            return noValue(fail(makeString(
                "the number at offset %lld is too large for a double", qint64(start - begin_))));
        return QVariant(value);
    }

    const char* const begin_;
    const char* p_;
    const char* const end_;
    Units text_; // the decoded text of the string being read
    Stack<QVariant> elements_; // of the arrays being read, outermost first
    Stack<Member> members_; // of the objects being read, outermost first
    Shape shapes_[16];
    std::vector<std::vector<SeenName>> seenNames_; // of the last object at each depth
    StringTable names_ { 256 };
    StringTable values_ { 1024 };
    QString error_;
    bool failed_ = false;
};

struct Parsed {
    std::optional<QVariant> value; // the top-level object or array
    std::optional<QString> error;
};

Parsed parsed(const QByteArray& data)
{
    Reader reader(data);
    std::optional<QVariant> value = reader.read();
    if (value)
        return { std::move(value), std::nullopt };
    return { std::nullopt, reader.error() };
}

void logReadFailure(const QByteArray& data, const Parsed& result)
{
    detail::logJSONFailure(makeString("Error: JSON read fails! input %@ dict %@ err %@",
        describeBytes(data), result.value, result.error));
}

// Hands the reason of a failed read to the caller who asked for it: the reader's, or the kind of
// top level that was found instead of the one wanted.
void reportReadFailure(QString* error, const Parsed& result, bool wantedObject)
{
    if (!error)
        return;
    if (result.error)
        *error = *result.error;
    else
        *error = wantedObject ? u"the top level is an array, not an object"_s
                              : u"the top level is an object, not an array"_s;
}

} // namespace

std::optional<QVariantMap> JSONObject(const QByteArray& data, QString* error)
{
    const Parsed result = parsed(data);
    if (result.value && result.value->typeId() == QMetaType::QVariantMap) {
        if (error)
            error->clear();
        return result.value->toMap();
    }
    logReadFailure(data, result);
    reportReadFailure(error, result, true);
    return std::nullopt;
}

std::optional<QVariantMap> JSONDictionary(const QByteArray& data, QString* error)
{
    return JSONObject(data, error);
}

std::optional<QVariantList> JSONArray(const QByteArray& data, QString* error)
{
    const Parsed result = parsed(data);
    if (result.value && result.value->typeId() == QMetaType::QVariantList) {
        if (error)
            error->clear();
        return result.value->toList();
    }
    logReadFailure(data, result);
    reportReadFailure(error, result, false);
    return std::nullopt;
}

} // namespace vexmor
