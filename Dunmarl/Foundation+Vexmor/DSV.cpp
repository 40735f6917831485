#include "DSV.h"

#include "Dunmarl/Foundation+Vexmor/CharacterSet.h"

#include <QChar>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vexmor {

namespace {

constexpr char16_t kQuote = u'"';

// The newline characters, as the whitespace-and-newline set less the whitespace set.
const CharacterSet& lineBreakSet()
{
    static const CharacterSet set = [] {
        MutableCharacterSet notWhitespace = mutableObject(CharacterSet::whitespaceCharacterSet());
        notWhitespace.invert();
        MutableCharacterSet breaks
            = mutableObject(CharacterSet::whitespaceAndNewlineCharacterSet());
        breaks.formIntersectionWithCharacterSet(notWhitespace);
        return immutableObject(breaks);
    }();
    return set;
}

// The line breaks and the quote: the special characters of every delimiter. Each parse copies
// it (a plain copy of the table) and adds its delimiter.
const MutableCharacterSet& lineBreaksAndQuote()
{
    static const MutableCharacterSet set = [] {
        MutableCharacterSet specials = mutableObject(lineBreakSet());
        specials.addCharactersInString(QStringView(&kQuote, 1));
        return specials;
    }();
    return set;
}

// The state machine over one text. The special characters are the line breaks, the quote and
// the characters of the delimiter; inside quotes only the quote changes anything (line breaks
// and delimiters are field text there), so a quoted stretch is normally taken up to the next
// quote in one piece.
//
// A row is read in full before its strings are made: a field without quotes is a range of the
// text, one with quotes is decoded into a scratch buffer, and the row is then made with room
// for exactly its fields, each field's string in one allocation. When the parser may write
// into the text's own storage (`storage`, held by nobody else), a field's string is a part of
// that storage instead, ended by a zero written over the delimiter or line break that follows
// it (a quoted field's text, never longer than its stretch, is put back at the stretch's
// start); the strings then share the storage, which lives as long as any of them.
class Parser {
public:
    Parser(QStringView text, QStringView delimiter, QString::DataPointer* storage = nullptr)
        : text_(reinterpret_cast<const char16_t*>(text.utf16()))
        , size_(text.size())
        , delimiter_(delimiter)
        , lineBreaks_(lineBreakSet())
        , whitespace_(CharacterSet::whitespaceCharacterSet())
        , specials_(lineBreaksAndQuote())
        , storage_(storage)
    {
        specials_.addCharactersInString(delimiter);
        quotedRunsToQuote_ = delimiter.indexOf(QChar(kQuote)) <= 0;
        // ASCII is tested through this table; other characters go to the sets.
        for (char16_t c = 0; c < 128; ++c)
            ascii_[c] = std::uint8_t((specials_.characterIsMember(c) ? Special : 0)
                | (lineBreaks_.characterIsMember(c) ? LineBreak : 0)
                | (whitespace_.characterIsMember(c) ? Whitespace : 0));
        prepareBlockScan();
    }

    QList<QStringList> rows()
    {
        QList<QStringList> result;
        while (at_ < size_) {
            readRow();
            if (!fields_.empty())
                result.append(shareStorage() ? sharedRow() : copiedRow());
        }
        return result;
    }

private:
    enum : std::uint8_t { Special = 1, LineBreak = 2, Whitespace = 4 };

    bool isLineBreak(char16_t c) const
    {
        return c < 128 ? (ascii_[c] & LineBreak) : lineBreaks_.characterIsMember(c);
    }
    bool isWhitespace(char16_t c) const
    {
        return c < 128 ? (ascii_[c] & Whitespace) : whitespace_.characterIsMember(c);
    }
    // The number of code units of the character at `i` (2 for a valid surrogate pair).
    qsizetype characterWidth(qsizetype i) const
    {
        return QChar::isHighSurrogate(text_[i]) && i + 1 < size_
                && QChar::isLowSurrogate(text_[i + 1])
            ? 2
            : 1;
    }

#if defined(__SSE2__)
    // Runs are skipped eight code units at a time while none of them is outside ASCII, a line
    // break (U+000A to U+000D, compared as a range) or one of the few other special ASCII
    // characters (the quote and those of the delimiter, compared one by one). A delimiter with
    // more than three other ASCII characters goes one unit at a time.
    void prepareBlockScan()
    {
        for (char16_t c = 0x0A; c <= 0x0D; ++c)
            if (!(ascii_[c] & Special))
                return;
        int count = 0;
        for (char16_t c = 0; c < 128; ++c) {
            if (!(ascii_[c] & Special) || (c >= 0x0A && c <= 0x0D))
                continue;
            if (count == kMaxNeedles)
                return;
            needles_[count++] = _mm_set1_epi16(short(c));
        }
        needleCount_ = count;
    }

    // The first position from `i` on whose block of eight holds a candidate, or the first from
    // which fewer than eight units remain; the candidate is then judged one unit at a time.
    template <int N>
    qsizetype skipBlocks(qsizetype i) const
    {
        const __m128i highBits = _mm_set1_epi16(short(0xFF80));
        const __m128i zero = _mm_setzero_si128();
        const __m128i belowBreaks = _mm_set1_epi16(0x09);
        const __m128i aboveBreaks = _mm_set1_epi16(0x0E);
        while (size_ - i >= 8) {
            const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + i));
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(units, highBits), zero);
            // Signed comparisons: a unit from U+8000 on reads as negative, but is no ASCII.
            __m128i special = _mm_and_si128(
                _mm_cmpgt_epi16(units, belowBreaks), _mm_cmplt_epi16(units, aboveBreaks));
            for (int k = 0; k < N; ++k)
                special = _mm_or_si128(special, _mm_cmpeq_epi16(units, needles_[k]));
            const int mask = (_mm_movemask_epi8(ascii) ^ 0xFFFF) | _mm_movemask_epi8(special);
            if (mask)
                return i + __builtin_ctz(unsigned(mask)) / 2;
            i += 8;
        }
        return i;
    }

    qsizetype skipOrdinaryBlocks(qsizetype i) const
    {
        switch (needleCount_) {
        case 1:
            return skipBlocks<1>(i);
        case 2:
            return skipBlocks<2>(i);
        case 3:
            return skipBlocks<3>(i);
        case 4:
            return skipBlocks<4>(i);
        default:
            return i;
        }
    }
#else
    void prepareBlockScan()
    {
    }
#endif

    // The end of the run of ordinary characters that starts at `i`.
    qsizetype ordinaryRunEnd(qsizetype i) const
    {
        while (i < size_) {
#if defined(__SSE2__)
            i = skipOrdinaryBlocks(i);
            if (i == size_)
                break;
#endif
            const char16_t c = text_[i];
            if (c < 128) {
                if (ascii_[c] & Special)
                    return i;
                ++i;
            } else if (characterWidth(i) == 2) {
                if (specials_.longCharacterIsMember(QChar::surrogateToUcs4(c, text_[i + 1])))
                    return i;
                i += 2;
            } else {
                if (specials_.characterIsMember(c))
                    return i;
                ++i;
            }
        }
        return i;
    }

    // The position of the next quote from `i` on, or the end.
    qsizetype nextQuote(qsizetype i) const
    {
        const qsizetype found = QStringView(text_ + i, size_ - i).indexOf(QChar(kQuote));
        return found < 0 ? size_ : i + found;
    }

    // Where a field's text is: the range of the text from `begin`, or, for a field with quotes,
    // the range of the scratch buffer from `decoded` (-1 for a range of the text).
    struct Field {
        qsizetype begin;
        qsizetype length;
        qsizetype decoded;
    };

    // The text of the field being read, as the steps add to it. Until its first quote the
    // field is the text from fieldBegin_ to the read position, so a plain field is never
    // copied while it is read.
    void append(qsizetype from, qsizetype to)
    {
        if (decodedBegin_ >= 0)
            scratch_.append(text_ + from, std::size_t(to - from));
    }
    void appendQuote()
    {
        scratch_.push_back(kQuote);
    }
    // The first quote of a field: from here on its text goes to the scratch buffer.
    void startDecoding()
    {
        if (decodedBegin_ >= 0)
            return;
        decodedBegin_ = qsizetype(scratch_.size());
        scratch_.append(text_ + fieldBegin_, std::size_t(at_ - fieldBegin_));
    }
    bool fieldIsEmpty() const
    {
        return decodedBegin_ >= 0 ? qsizetype(scratch_.size()) == decodedBegin_
                                  : at_ == fieldBegin_;
    }
    // Adds the field being read to the row; the next one starts at `next`.
    void closeField(qsizetype next)
    {
        if (decodedBegin_ >= 0)
            fields_.push_back(
                { fieldBegin_, qsizetype(scratch_.size()) - decodedBegin_, decodedBegin_ });
        else
            fields_.push_back({ fieldBegin_, at_ - fieldBegin_, -1 });
        fieldBegin_ = next;
        decodedBegin_ = -1;
    }

    QStringList copiedRow() const
    {
        QStringList row;
        row.reserve(qsizetype(fields_.size()));
        for (const Field& field : fields_) {
            if (field.length == 0) {
                row.emplaceBack();
                continue;
            }
            const char16_t* from
                = field.decoded < 0 ? text_ + field.begin : scratch_.data() + field.decoded;
            row.emplaceBack(reinterpret_cast<const QChar*>(from), field.length);
        }
        return row;
    }

    qsizetype nonEmptyFields() const
    {
        return std::count_if(
            fields_.begin(), fields_.end(), [](const Field& f) { return f.length > 0; });
    }

    // Whether the row's fields can share the text's storage: its count of holders is an int,
    // kept well away from overflowing (past that, as for text without storage of its own,
    // each field gets storage of its own).
    bool shareStorage() const
    {
        constexpr int maximumHolders = 1 << 30;
        return storage_
            && nonEmptyFields() < maximumHolders - storage_->d_ptr()->ref_.loadRelaxed();
    }

    QStringList sharedRow()
    {
        QStringList row;
        row.reserve(qsizetype(fields_.size())); // the one step that can fail, before any write
        auto* units = const_cast<char16_t*>(text_);
        storage_->d_ptr()->ref_.fetchAndAddRelaxed(int(nonEmptyFields()));
        for (const Field& field : fields_) {
            if (field.length == 0) {
                row.emplaceBack();
                continue;
            }
            char16_t* begin = units + field.begin;
            if (field.decoded >= 0)
                std::copy_n(scratch_.data() + field.decoded, field.length, begin);
            begin[field.length] = 0;
            row.emplaceBack(QString::DataPointer(storage_->d_ptr(), begin, field.length));
        }
        return row;
    }

    bool delimiterAt(qsizetype i) const
    {
        const qsizetype length = delimiter_.size();
        if (length == 0 || size_ - i < length)
            return false;
        if (length == 1)
            return text_[i] == delimiter_[0].unicode();
        return QStringView(text_ + i, length) == delimiter_;
    }

    // Reads one row into fields_, up to and including the line breaks that end it.
    void readRow()
    {
        fields_.clear();
        scratch_.clear();
        fieldBegin_ = at_;
        decodedBegin_ = -1;
        bool inQuotes = false;
        for (;;) {
            const qsizetype runEnd
                = inQuotes && quotedRunsToQuote_ ? nextQuote(at_) : ordinaryRunEnd(at_);
            append(at_, runEnd);
            at_ = runEnd;

            if (at_ == size_) {
                if (!fieldIsEmpty())
                    closeField(at_);
                return;
            }
            const char16_t c = text_[at_];
            if (c == kQuote) {
                startDecoding();
                ++at_;
                if (!inQuotes) {
                    inQuotes = true;
                } else if (at_ < size_ && text_[at_] == kQuote) {
                    ++at_;
                    appendQuote();
                } else {
                    inQuotes = false;
                }
                continue;
            }
            if (isLineBreak(c)) {
                qsizetype end = at_ + 1;
                while (end < size_ && isLineBreak(text_[end]))
                    ++end;
                if (inQuotes) {
                    append(at_, end);
                    at_ = end;
                    continue;
                }
                if (!fieldIsEmpty())
                    closeField(end);
                at_ = end;
                return;
            }
            if (delimiterAt(at_)) {
                const qsizetype end = at_ + delimiter_.size();
                if (inQuotes) {
                    append(at_, end);
                    at_ = end;
                    continue;
                }
                qsizetype next = end;
                while (next < size_ && isWhitespace(text_[next]))
                    ++next;
                closeField(next);
                at_ = next;
                continue;
            }
            // A character of a longer delimiter where no whole delimiter begins: field text.
            const qsizetype end = at_ + characterWidth(at_);
            append(at_, end);
            at_ = end;
        }
    }

    const char16_t* text_;
    qsizetype size_;
    // Inside quotes everything up to the next quote is field text, unless the delimiter holds
    // a quote after its first character: such a delimiter, found whole, takes that quote with
    // it, so quoted text is then read event by event as outside.
    bool quotedRunsToQuote_ = true;
    qsizetype at_ = 0;
    QStringView delimiter_;
    const CharacterSet& lineBreaks_;
    const CharacterSet& whitespace_;
    MutableCharacterSet specials_;
    QString::DataPointer* storage_ = nullptr; // the text's storage, when fields may share it
    std::vector<Field> fields_; // the fields of the row being read
    std::u16string scratch_; // the decoded text of its fields with quotes
    qsizetype fieldBegin_ = 0; // where the field being read starts in the text
    qsizetype decodedBegin_ = -1; // where it starts in scratch_, once it has had a quote
    std::array<std::uint8_t, 128> ascii_ {};
#if defined(__SSE2__)
    static constexpr int kMaxNeedles = 4;
    __m128i needles_[kMaxNeedles] {};
    int needleCount_ = 0; // 0: one unit at a time
#endif
};

} // namespace

QList<QStringList> parsedDSVWithDelimiter(QStringView text, QStringView delimiter)
{
    if (text.isEmpty())
        return {};
    return Parser(text, delimiter).rows();
}

QList<QStringList> support::parsedDSVOfTextHandedOver(QString&& text, QStringView delimiter)
{
    // Only storage of its own that nobody else holds may be written: not a literal's or raw
    // data's (no header), and not storage shared with another string.
    QString owned = std::move(text);
    QString::DataPointer& storage = owned.data_ptr();
    if (owned.isEmpty() || !storage.d_ptr() || storage->isShared())
        return parsedDSVWithDelimiter(QStringView(owned), delimiter);
    return Parser(owned, delimiter, &storage).rows();
}

} // namespace vexmor
