/*
 * Stores a set of code points as a 65536-bit bitmap for the Basic Multilingual Plane and a list of
 * inclusive ranges for everything above it. The work is done by free functions on that table; the
 * two classes wrap them, one holding its table behind a shared pointer to const, the other by
 * value and changing it in place. Lookup, subtraction, intersection, serialising and equality all
 * count on the range list being sorted with a gap between neighbours, so code that appends ranges
 * must normalise them afterwards. Conversion between the classes goes through the serialised
 * bytes.
 */
#include "CharacterSet.h"

#include "Dunmarl/Foundation+Vexmor/internal/Unicode.h"

#include <QChar>

#include <algorithm>
#include <stdexcept>

namespace vexmor {

namespace support {

bool CharacterSetTable::contains(char32_t c) const
{
    if (c < 0x10000)
        return containsUnit(char16_t(c));
    // The first range whose end is not below c.
    auto it = std::lower_bound(supplementary.begin(), supplementary.end(), c,
        [](const CodePointRange& r, char32_t v) { return r.last < v; });
    // Ranges before `it` end below c and later ones start higher still, so this one alone can hold
    // c. With 10000-10005 and 10010-10020, c = 10008 finds the second range, whose first is above
    // c: not a member. Values above U+10FFFF run off the end and give false.
    return it != supplementary.end() && it->first <= c;
}

} // namespace support

namespace {

using support::CharacterSetTable;
using support::CodePointRange;

constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSupplementary = 0x10000;
// One bit for each of a plane's 65536 code points: 65536 / 8 = 8192, the same as the table's 1024
// words of 8 bytes.
constexpr qsizetype kPlaneBytes = 8192;

// Sets (or clears) the bits first..last of the Basic Multilingual Plane, a word at a time.
void setBmpBits(CharacterSetTable& t, char32_t first, char32_t last, bool on)
{
    // `last` must not exceed 0xFFFF, as `bmp` ends at word 1023. If `first` is above `last`,
    // nothing changes.
    for (char32_t c = first; c <= last;) {
        const char32_t word = c >> 6;
        const char32_t wordEnd = std::min<char32_t>(last, (word << 6) | 63);
        const unsigned lo = c & 63;
        const unsigned hi = wordEnd & 63;
        // Bits lo to hi of one word. For U+0030 to U+0039 that is word 0, lo 48 and hi 57: the
        // bits below 58 less the bits below 48. A hi of 63 is handled apart because shifting a
        // 64-bit value by 64 is undefined.
        const std::uint64_t mask
            = (hi == 63 ? ~std::uint64_t(0) : ((std::uint64_t(1) << (hi + 1)) - 1))
            & ~((std::uint64_t(1) << lo) - 1);
        if (on)
            t.bmp[word] |= mask;
        else
            t.bmp[word] &= ~mask;
        c = wordEnd + 1;
    }
}

// Sorts the supplementary ranges and merges those that overlap or touch.
void normalise(std::vector<CodePointRange>& ranges)
{
    std::sort(ranges.begin(), ranges.end(),
        [](const CodePointRange& a, const CodePointRange& b) { return a.first < b.first; });
    std::vector<CodePointRange> out;
    out.reserve(ranges.size());
    for (const CodePointRange& r : ranges) {
        // The + 1 also joins ranges that only touch: 10000-10004 and 10005-10009 become
        // 10000-10009. Without it equal sets could hold different lists and compare unequal. The
        // max keeps the longer end when a range lies inside the one before it.
        if (!out.empty() && r.first <= out.back().last + 1)
            out.back().last = std::max(out.back().last, r.last);
        else
            out.push_back(r);
    }
    ranges.swap(out);
}

// The part of `ranges` that is not covered by `removed` (both normalised).
std::vector<CodePointRange> subtract(
    const std::vector<CodePointRange>& ranges, const std::vector<CodePointRange>& removed)
{
    std::vector<CodePointRange> out;
    auto cut = removed.begin();
    // `r` is a copy, trimmed from the front as pieces are cut away. Taking 10003-10005 from
    // 10000-10009 emits 10000-10002, moves r.first to 10006 and finally emits 10006-10009. The
    // pieces stay in order and apart, so the result needs no normalising.
    for (CodePointRange r : ranges) {
        // `cut` passes only the removed ranges that end before `r`. The inner loop walks a
        // separate iterator, because a removed range that reaches beyond `r` may also cover part
        // of the next range.
        while (cut != removed.end() && cut->last < r.first)
            ++cut;
        bool left = true;
        for (auto c = cut; c != removed.end() && c->first <= r.last; ++c) {
            if (c->first > r.first)
                out.push_back({ r.first, c->first - 1 });
            if (c->last >= r.last) {
                left = false;
                break;
            }
            r.first = c->last + 1;
        }
        if (left)
            out.push_back(r);
    }
    return out;
}

std::vector<CodePointRange> intersect(
    const std::vector<CodePointRange>& a, const std::vector<CodePointRange>& b)
{
    std::vector<CodePointRange> out;
    auto i = a.begin();
    auto j = b.begin();
    while (i != a.end() && j != b.end()) {
        const char32_t first = std::max(i->first, j->first);
        const char32_t last = std::min(i->last, j->last);
        if (first <= last)
            out.push_back({ first, last });
        // The range that ends first can meet nothing further in the other list, so it is the one
        // to leave behind. On equal ends either may go; the other follows on a later turn.
        if (i->last < j->last)
            ++i;
        else
            ++j;
    }
    return out;
}

void checkRange(char32_t location, char32_t length)
{
    // Comparing against the room left avoids computing location + length, which could wrap in 32
    // bits. The first test keeps the subtraction from wrapping. At 10FFFF a length of 1 passes and
    // 2 throws; a location above 10FFFF throws even with length 0.
    if (location > kLastCodePoint || length > kLastCodePoint + 1 - location)
        throw std::out_of_range("character range reaches past U+10FFFF");
}

void changeRange(CharacterSetTable& t, char32_t location, char32_t length, bool add)
{
    checkRange(location, length);
    // Has to come before the subtraction below, which would wrap for location 0 and length 0.
    if (length == 0)
        return;
    const char32_t last = location + length - 1;
    // A range across the border is split between the two stores: location FFF0 with length 20
    // (hex) has last 1000F, giving bitmap bits FFF0 to FFFF and the range 10000-1000F.
    if (location < kFirstSupplementary)
        setBmpBits(t, location, std::min<char32_t>(last, 0xFFFF), add);
    if (last < kFirstSupplementary)
        return;
    const CodePointRange range { std::max(location, kFirstSupplementary), last };
    if (add) {
        t.supplementary.push_back(range);
        normalise(t.supplementary);
    } else {
        t.supplementary = subtract(t.supplementary, { range });
    }
}

// Calls `f` with every code point of the text; a lone surrogate is passed as itself.
template <class F>
void forEachCodePoint(QStringView text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

void changeString(CharacterSetTable& t, QStringView text, bool add)
{
    // Code points above the bitmap are gathered first, so the table's list is rebuilt once per
    // text and not once per character.
    std::vector<CodePointRange> supplementary;
    forEachCodePoint(text, [&](char32_t c) {
        if (c < kFirstSupplementary) {
            if (add)
                t.bmp[c >> 6] |= std::uint64_t(1) << (c & 63);
            else
                t.bmp[c >> 6] &= ~(std::uint64_t(1) << (c & 63));
        } else {
            supplementary.push_back({ c, c });
        }
    });
    if (supplementary.empty())
        return;
    // Needed for removal, since `subtract` expects sorted input; it also folds repeated characters
    // into one range.
    normalise(supplementary);
    if (add) {
        t.supplementary.insert(t.supplementary.end(), supplementary.begin(), supplementary.end());
        normalise(t.supplementary);
    } else {
        t.supplementary = subtract(t.supplementary, supplementary);
    }
}

void appendPlane(QByteArray& out, const std::array<std::uint64_t, 1024>& bits)
{
    const qsizetype at = out.size();
    out.resize(at + kPlaneBytes);
    char* p = out.data() + at;
    // Bytes are taken out by shifting, lowest first, so the layout doesn't depend on the byte
    // order of the machine.
    for (std::size_t w = 0; w < bits.size(); ++w)
        for (unsigned b = 0; b < 8; ++b)
            p[w * 8 + b] = char((bits[w] >> (8 * b)) & 0xFF);
}

// The 65536 bits of one plane from `bytes` at `at`; bytes past the end count as zero.
std::array<std::uint64_t, 1024> readPlane(const QByteArray& bytes, qsizetype at)
{
    std::array<std::uint64_t, 1024> bits {};
    // Zero when a plane number is the very last byte; the plane then reads as empty.
    const qsizetype available = std::clamp<qsizetype>(bytes.size() - at, 0, kPlaneBytes);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData()) + at;
    // Mirrors appendPlane: byte 9 lands in word 1 shifted by 8, holding code points 72 to 79 of
    // the plane. The bytes are read as unsigned so that a high bit is not sign-extended over the
    // rest of the word.
    for (qsizetype i = 0; i < available; ++i)
        bits[std::size_t(i) / 8] |= std::uint64_t(p[i]) << (8 * (i % 8));
    return bits;
}

QByteArray serialise(const CharacterSetTable& t)
{
    QByteArray out;
    out.reserve(kPlaneBytes);
    appendPlane(out, t.bmp);
    // `r` is the first range not yet written out in full. A range that crosses planes stays
    // current until the plane holding its end is done.
    auto r = t.supplementary.begin();
    for (char32_t plane = 1; plane <= 16 && r != t.supplementary.end(); ++plane) {
        const char32_t base = plane << 16;
        const char32_t top = base | 0xFFFF;
        if (r->first > top)
            continue;
        CharacterSetTable bits;
        // Each range is clipped to the plane and moved down to 0-FFFF, so that setBmpBits can
        // serve any plane. The range 1FFF0-2000F gives bits FFF0 to FFFF in plane 1 and 0 to F in
        // plane 2.
        for (auto s = r; s != t.supplementary.end() && s->first <= top; ++s)
            setBmpBits(bits, std::max(s->first, base) - base, std::min(s->last, top) - base, true);
        while (r != t.supplementary.end() && r->last <= top)
            ++r;
        out.append(char(plane));
        appendPlane(out, bits.bmp);
    }
    return out;
}

CharacterSetTable deserialise(const QByteArray& bytes)
{
    CharacterSetTable t;
    t.bmp = readPlane(bytes, 0);
    // Each further plane takes 8193 bytes, its number and its bits, so the numbers sit at 8192,
    // 16385 and so on.
    for (qsizetype at = kPlaneBytes; at < bytes.size(); at += 1 + kPlaneBytes) {
        const unsigned plane = static_cast<unsigned char>(bytes[at]);
        if (plane < 1 || plane > 16)
            break;
        const auto bits = readPlane(bytes, at + 1);
        const char32_t base = char32_t(plane) << 16;
        // Runs of set bits become ranges.
        for (char32_t c = 0; c < 0x10000;) {
            // Shifted so that code point c is bit 0. With bits 6 and 7 set, c = 0 skips to 6,
            // `end` stops at 8, and the range base + 6 to base + 7 is added.
            const std::uint64_t word = bits[c >> 6] >> (c & 63);
            if (word == 0) {
                // Nothing is left in this word, so go on to the start of the next.
                c = (c | 63) + 1;
                continue;
            }
            if (!(word & 1)) {
                // The count of trailing zeros is undefined for 0, which the test above has ruled
                // out.
                c += char32_t(__builtin_ctzll(word));
                continue;
            }
            char32_t end = c;
            while (end < 0x10000 && ((bits[end >> 6] >> (end & 63)) & 1))
                ++end;
            t.supplementary.push_back({ base + c, base + end - 1 });
            c = end;
        }
    }
    // Joins runs that were split at a plane border, and puts in order planes that came out of
    // order or more than once.
    normalise(t.supplementary);
    return t;
}

void invertTable(CharacterSetTable& t)
{
    for (auto& w : t.bmp)
        w = ~w;
    // Starts at U+10000, as the code points below it were flipped in the bitmap.
    t.supplementary = subtract({ { kFirstSupplementary, kLastCodePoint } }, t.supplementary);
}

void uniteTables(CharacterSetTable& t, const CharacterSetTable& o)
{
    for (std::size_t i = 0; i < t.bmp.size(); ++i)
        t.bmp[i] |= o.bmp[i];
    t.supplementary.insert(t.supplementary.end(), o.supplementary.begin(), o.supplementary.end());
    normalise(t.supplementary);
}

void intersectTables(CharacterSetTable& t, const CharacterSetTable& o)
{
    for (std::size_t i = 0; i < t.bmp.size(); ++i)
        t.bmp[i] &= o.bmp[i];
    // Both lists are normalised, so the result is too.
    t.supplementary = intersect(t.supplementary, o.supplementary);
}

bool tableIsEmpty(const CharacterSetTable& t)
{
    // The range list is tested first, which spares the scan of 1024 words when it has entries.
    return t.supplementary.empty()
        && std::all_of(t.bmp.begin(), t.bmp.end(), [](std::uint64_t w) { return w == 0; });
}

template <class Set>
QString representation(const Set& set)
{
    QString result;
    // Members are collected in batches of 20 to save calls to append: 45 members go out as 20, 20
    // and a last 5 after the loop.
    char16_t staging[20];
    int held = 0;
    for (char32_t c = 0; c < 0xFFFF; ++c) {
        if (!set.characterIsMember(char16_t(c)))
            continue;
        staging[held++] = char16_t(c);
        if (held == 20) {
            result.append(reinterpret_cast<const QChar*>(staging), held);
            held = 0;
        }
    }
    if (held > 0)
        result.append(reinterpret_cast<const QChar*>(staging), held);
    return result;
}

const std::shared_ptr<const CharacterSetTable>& emptyTable()
{
    // Built once and shared by default-constructed sets, so comparing two of them ends at the
    // pointer test.
    static const auto table = std::make_shared<const CharacterSetTable>();
    return table;
}

} // namespace

// CharacterSet

CharacterSet::CharacterSet()
    : table_(emptyTable())
{
}

// The pointer must not be null: the members dereference it without a test.
CharacterSet::CharacterSet(std::shared_ptr<const support::CharacterSetTable> table)
    : table_(std::move(table))
{
}

CharacterSet CharacterSet::characterSetWithBitmapRepresentation(const QByteArray& bitmap)
{
    return CharacterSet(std::make_shared<const CharacterSetTable>(deserialise(bitmap)));
}

CharacterSet CharacterSet::characterSetWithCharactersInString(QStringView text)
{
    MutableCharacterSet set = MutableCharacterSet::characterSetWithCharactersInString(text);
    // Moving takes over the range list of the local set; the bitmap, a plain array, is copied all
    // the same.
    return CharacterSet(std::make_shared<const CharacterSetTable>(std::move(set.table_)));
}

CharacterSet CharacterSet::characterSetWithRange(char32_t location, char32_t length)
{
    MutableCharacterSet set = MutableCharacterSet::characterSetWithRange(location, length);
    return CharacterSet(std::make_shared<const CharacterSetTable>(std::move(set.table_)));
}

const CharacterSet& CharacterSet::whitespaceCharacterSet()
{
    return detail::whitespaceSet();
}

const CharacterSet& CharacterSet::newlineCharacterSet()
{
    return detail::newlineSet();
}

const CharacterSet& CharacterSet::whitespaceAndNewlineCharacterSet()
{
    return detail::whitespaceAndNewlineSet();
}

const CharacterSet& CharacterSet::decimalDigitCharacterSet()
{
    return detail::decimalDigitSet();
}

bool CharacterSet::isEmpty() const
{
    return tableIsEmpty(*table_);
}

QByteArray CharacterSet::bitmapRepresentation() const
{
    return serialise(*table_);
}

CharacterSet CharacterSet::invertedSet() const
{
    // Works on a copy because other sets may share this table. It is non-const only until it is
    // handed to the new set.
    auto table = std::make_shared<CharacterSetTable>(*table_);
    invertTable(*table);
    return CharacterSet(std::move(table));
}

// MutableCharacterSet

MutableCharacterSet::MutableCharacterSet() = default;

MutableCharacterSet MutableCharacterSet::characterSetWithBitmapRepresentation(
    const QByteArray& bitmap)
{
    MutableCharacterSet set;
    set.table_ = deserialise(bitmap);
    return set;
}

MutableCharacterSet MutableCharacterSet::characterSetWithCharactersInString(QStringView text)
{
    MutableCharacterSet set;
    set.addCharactersInString(text);
    return set;
}

MutableCharacterSet MutableCharacterSet::characterSetWithRange(char32_t location, char32_t length)
{
    MutableCharacterSet set;
    set.addCharactersInRange(location, length);
    return set;
}

bool MutableCharacterSet::isEmpty() const
{
    return tableIsEmpty(table_);
}

QByteArray MutableCharacterSet::bitmapRepresentation() const
{
    return serialise(table_);
}

void MutableCharacterSet::addCharactersInString(QStringView text)
{
    changeString(table_, text, true);
}

void MutableCharacterSet::removeCharactersInString(QStringView text)
{
    changeString(table_, text, false);
}

void MutableCharacterSet::addCharactersInRange(char32_t location, char32_t length)
{
    // A range past U+10FFFF throws before the table is touched, so the set keeps its members.
    changeRange(table_, location, length, true);
}

void MutableCharacterSet::removeCharactersInRange(char32_t location, char32_t length)
{
    changeRange(table_, location, length, false);
}

void MutableCharacterSet::formUnionWithCharacterSet(const CharacterSet& other)
{
    uniteTables(table_, *other.table_);
}

void MutableCharacterSet::formUnionWithCharacterSet(const MutableCharacterSet& other)
{
    uniteTables(table_, other.table_);
}

void MutableCharacterSet::formIntersectionWithCharacterSet(const CharacterSet& other)
{
    intersectTables(table_, *other.table_);
}

void MutableCharacterSet::formIntersectionWithCharacterSet(const MutableCharacterSet& other)
{
    intersectTables(table_, other.table_);
}

void MutableCharacterSet::invert()
{
    invertTable(table_);
}

// Conversions

MutableCharacterSet mutableObject(const CharacterSet& set)
{
    // The round trip costs 8192 bytes, plus 8193 for each further plane with members, and two
    // passes over them.
    return MutableCharacterSet::characterSetWithBitmapRepresentation(set.bitmapRepresentation());
}

CharacterSet immutableObject(const MutableCharacterSet& set)
{
    return CharacterSet::characterSetWithBitmapRepresentation(set.bitmapRepresentation());
}

QString stringRepresentation(const CharacterSet& set)
{
    // Tests 65535 code units however few members the set has.
    return representation(set);
}

QString stringRepresentation(const MutableCharacterSet& set)
{
    return representation(set);
}

} // namespace vexmor
