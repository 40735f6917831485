// Writing JSON text: the writer beside JSONReader.cpp, with which it shares the nesting limit and
// the failure line (internal/JSONFailure.h).
#include "JSON.h"

#include "Dunmarl/Foundation+Vexmor/internal/JSONFailure.h"
#include "Dunmarl/makeString.h"

#include <QMetaType>
#include <QStringList>
#include <QVariantHash>
#include <QtGlobal>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace vexmor {

namespace {

// ---------------------------------------------------------------------------------------------
// Writing

class Writer {
public:
    // Appends the JSON text of one value, recursing through writeObject and writeArray for
    // containers. depth counts the containers around the value, 0 at the top. After false, out_
    // still holds half-written text.
    bool write(const QVariant& value, int depth);

    // Cuts off the spare room beyond used_ and gives the buffer away. used_ is not reset, so a
    // Writer serves for one text: call this once, after write() has returned true.
    QByteArray take()
    {
        out_.resize(used_);
        return std::move(out_);
    }
    // Why writing stopped, with the place of the value that has no JSON form.
    QString error() const
    {
        // where_ holds steps such as ".items", "[2]", ".name", outermost first; joined and without
        // the leading dot they read "items[2].name". A top-level value that fails adds no step,
        // and the message then names no place.
        QString where = where_.join(QString());
        if (where.startsWith(u'.'))
            where.remove(0, 1);
        return where.isEmpty() ? error_ : error_ + u" at "_s + where;
    }

private:
    // Room for n more bytes at the end of what is written; the caller moves used_ past what it
    // wrote.
    char* room(qsizetype n)
    {
        // Growth goes to double the size or the need plus 4096, whichever is larger: the first
        // byte makes 4097. Growing may move the buffer, so a pointer from an earlier call must not
        // be used after this one.
        if (out_.size() - used_ < n)
            out_.resize(std::max(out_.size() * 2, used_ + n + 4096));
        return out_.data() + used_;
    }
    void put(char c) { *room(1) = c, ++used_; }
    void put(const char* text, qsizetype size)
    {
        std::copy_n(text, size, room(size));
        used_ += size;
    }
    template <class Number>
    void putNumber(Number value)
    {
        // 40 bytes are enough even with ".0" added: a 64-bit integer takes at most 20, a double in
        // shortest form at most 24, as in -2.2250738585072014e-308.
        char* start = room(40);
        const auto [end, ec] = std::to_chars(start, start + 40, value);
        Q_ASSERT(ec == std::errc());
        // A double written like an integer reads back as an integer; ".0" keeps it a double.
        if constexpr (std::is_floating_point_v<Number>) {
            // to_chars writes 3.0 as "3", which becomes "3.0" here; "1e+20" has an e and stays as
            // it is. The two added bytes lie past end, so they are counted separately.
            if (std::find_if(start, end, [](char c) { return c == '.' || c == 'e'; }) == end) {
                end[0] = '.', end[1] = '0';
                used_ += 2;
            }
        }
        used_ += end - start;
    }
    bool fail(QString reason)
    {
        error_ = std::move(reason);
        return false;
    }
    // Runs while the recursion unwinds, so the innermost step arrives first and each outer one
    // goes in front. A bad second element in {"a":[1,x]} gives "[1]" first, then ".a" before it.
    bool failInside(const QString& key)
    {
        where_.prepend(u'.' + key);
        return false;
    }
    bool failInside(qsizetype index)
    {
        where_.prepend(u'[' + QString::number(index) + u']');
        return false;
    }

    bool writeString(QStringView text);
    bool writeFloating(double value);
    template <class Map>
    bool writeObject(const Map& map, int depth);
    template <class List>
    bool writeArray(const List& list, int depth);

    QByteArray out_;
    qsizetype used_ = 0;
    QString error_;
    QStringList where_;
};

bool Writer::writeString(QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    const char16_t* units = text.utf16();
    const qsizetype size = text.size();
    put('"');
    qsizetype i = 0;
    while (i < size) {
        // In chunks, so that a long string does not ask for six times its size at once; a
        // surrogate pair may end one unit past the chunk, hence the spare bytes.
        const qsizetype chunkEnd = std::min(size, i + 1024);
        char* out = room((chunkEnd - i) * 6 + 8);
        char* const begin = out;
        for (; i < chunkEnd; ++i) {
            const char16_t c = units[i];
            if (c < 0x80) {
                if (c >= 0x20 && c != u'"' && c != u'\\') {
                    *out++ = char(c);
                    continue;
                }
                *out++ = '\\';
                switch (c) {
                case u'"':
                    *out++ = '"';
                    break;
                case u'\\':
                    *out++ = '\\';
                    break;
                case u'\b':
                    *out++ = 'b';
                    break;
                case u'\f':
                    *out++ = 'f';
                    break;
                case u'\n':
                    *out++ = 'n';
                    break;
                case u'\r':
                    *out++ = 'r';
                    break;
                case u'\t':
                    *out++ = 't';
                    break;
                default:
                    *out++ = 'u', *out++ = '0', *out++ = '0';
                    *out++ = hex[c >> 4], *out++ = hex[c & 0xF];
                }
            } else if (c < 0x800) {
                *out++ = char(0xC0 | (c >> 6));
                *out++ = char(0x80 | (c & 0x3F));
            } else if (QChar::isSurrogate(c)) {
                // The bound is size, not chunkEnd, so a pair split by the chunk border is still
                // seen whole, and it is tested before units[i + 1] is read. A low surrogate met
                // here has no partner, because the second half of a pair is skipped below.
                if (!QChar::isHighSurrogate(c) || i + 1 >= size
                    || !QChar::isLowSurrogate(units[i + 1])) {
                    used_ += out - begin;
                    return fail(makeString("text with a lone surrogate U+%04X at index %lld has no "
                                           "UTF-8 form",
                        unsigned(c), qint64(i)));
                }
                // ++i consumes the low half. U+1F600 comes in as D83D DE00 and goes out as F0 9F
                // 98 80.
                const char32_t cp = QChar::surrogateToUcs4(c, units[++i]);
                *out++ = char(0xF0 | (cp >> 18));
                *out++ = char(0x80 | ((cp >> 12) & 0x3F));
                *out++ = char(0x80 | ((cp >> 6) & 0x3F));
                *out++ = char(0x80 | (cp & 0x3F));
            } else {
                *out++ = char(0xE0 | (c >> 12));
                *out++ = char(0x80 | ((c >> 6) & 0x3F));
                *out++ = char(0x80 | (c & 0x3F));
            }
        }
        used_ += out - begin;
    }
    put('"');
    return true;
}

bool Writer::writeFloating(double value)
{
    // to_chars would write "nan" or "inf" for these, which the JSON grammar does not have.
    if (!std::isfinite(value))
        return fail(makeString("the number %@ has no JSON form", value));
    putNumber(value);
    return true;
}

template <class Map>
bool Writer::writeObject(const Map& map, int depth)
{
    put('{');
    bool first = true;
    // The && stops before the colon when the key cannot be written. A failing key and a failing
    // value look the same to the loops below, which add the key to the path in both cases.
    auto member = [&](const QString& key, const QVariant& value) {
        if (!first)
            put(',');
        first = false;
        return writeString(key) && (put(':'), write(value, depth + 1));
    };
    if constexpr (std::is_same_v<Map, QVariantHash>) {
        // A hash has no order of its own; key order makes the output the same every time.
        QStringList keys = map.keys();
        // This is also the order in which a QVariantMap iterates, so equal contents give equal
        // text from either container.
        std::sort(keys.begin(), keys.end());
        for (const QString& key : keys)
            if (!member(key, map.value(key)))
                return failInside(key);
    } else {
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            if (!member(it.key(), it.value()))
                return failInside(it.key());
    }
    put('}');
    return true;
}

template <class List>
bool Writer::writeArray(const List& list, int depth)
{
    put('[');
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i > 0)
            put(',');
        bool ok;
        // Strings go straight to writeString, without a QVariant made for each one.
        if constexpr (std::is_same_v<List, QStringList>)
            ok = writeString(list[i]);
        else
            ok = write(list[i], depth + 1);
        if (!ok)
            return failInside(i);
    }
    put(']');
    return true;
}

bool Writer::write(const QVariant& value, int depth)
{
    // The casts from data below are valid only because typeId() names the exact stored type. Types
    // without a case, QByteArray and QDateTime among them, end as errors in the default branch.
    const void* data = value.constData();
    switch (value.typeId()) {
    case QMetaType::QString:
        // A null QString has size 0 and is written as "", not as null.
        return writeString(*static_cast<const QString*>(data));
    case QMetaType::LongLong:
        putNumber(*static_cast<const qlonglong*>(data));
        return true;
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::SChar:
    case QMetaType::Char:
    case QMetaType::Long:
        putNumber(value.toLongLong());
        return true;
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::ULong:
        putNumber(value.toULongLong());
        return true;
    case QMetaType::Double:
        return writeFloating(*static_cast<const double*>(data));
    case QMetaType::Float: {
        // Kept as a float so that 0.1f prints as 0.1; widened to double it would print as
        // 0.10000000149011612.
        const float f = *static_cast<const float*>(data);
        if (!std::isfinite(f))
            return fail(makeString("the number %@ has no JSON form", f));
        putNumber(f);
        return true;
    }
    case QMetaType::Bool:
        if (*static_cast<const bool*>(data))
            put("true", 4);
        else
            put("false", 5);
        return true;
    case QMetaType::Nullptr:
        put("null", 4);
        return true;
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    case QMetaType::QVariantList:
    case QMetaType::QStringList:
        // Bounds the recursion, and with it the stack. Since depth starts at 0, a limit of 2 would
        // let [[1]] pass and stop [[[1]]] at its third bracket. Scalars inside the deepest
        // container are not tested.
        if (depth >= detail::kMaximumJSONDepth)
            return fail(
                makeString("containers nest deeper than %d levels", detail::kMaximumJSONDepth));
        switch (value.typeId()) {
        case QMetaType::QVariantMap:
            return writeObject(*static_cast<const QVariantMap*>(data), depth);
        case QMetaType::QVariantHash:
            return writeObject(*static_cast<const QVariantHash*>(data), depth);
        case QMetaType::QVariantList:
            return writeArray(*static_cast<const QVariantList*>(data), depth);
        default:
            return writeArray(*static_cast<const QStringList*>(data), depth);
        }
    // A JSON null has to be asked for with a nullptr variant; one empty QVariant anywhere inside
    // fails the whole text.
    case QMetaType::UnknownType:
        return fail(u"an invalid QVariant (no value) has no JSON form"_s);
    default:
        return fail(makeString("a value of type %s has no JSON form", value.typeName()));
    }
}

template <class Container>
std::optional<QByteArray> written(const Container& container)
{
    Writer writer;
    // Wrapped in a QVariant, the top container takes the same type switch and depth count as a
    // nested one. On failure the partial text is dropped with the writer, and the log line carries
    // the input and the place.
    if (writer.write(QVariant::fromValue(container), 0))
        return writer.take();
    detail::logJSONFailure(makeString("Error: JSON write fails! input %@ data %@ err %@", container,
        std::optional<QByteArray>(), writer.error()));
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> JSONData(const QVariantMap& dictionary)
{
    return written(dictionary);
}

std::optional<QByteArray> JSONData(const QVariantList& list)
{
    return written(list);
}

} // namespace vexmor
