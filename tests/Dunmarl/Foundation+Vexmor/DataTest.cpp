/*
 * Checks the conversions from bytes to text and to hex digits, and the copying of byte arrays. Two
 * tests walk a table of inputs and expected results, and the third writes to both sides of a copy
 * to show that they are separate. Absent input is expected to stay absent throughout.
 */
#include "Dunmarl/Foundation+Vexmor/Data.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

TEST(DataTest, StringDecodesStrictUtf8)
{
    struct Case {
        QByteArray bytes;
        std::optional<QString> expected;
    };
    // Input is accepted or refused whole: "ok" before a cut-off sequence is not returned. The
    // length 3 for "a\0b" is needed because QByteArray otherwise stops at the first NUL.
    const Case cases[] = {
        { QByteArray(), u""_s },
        { QByteArray("caf\xC3\xA9"), u"caf\u00E9"_s },
        { QByteArray("\xF0\x9F\x98\x80"), u"\U0001F600"_s },
        { QByteArray("\xFF"), std::nullopt },
        { QByteArray("ok\xC3"), std::nullopt }, // cut short at the end
        { QByteArray("\xC0\x80"), std::nullopt }, // overlong NUL
        { QByteArray("\xED\xA0\x80"), std::nullopt }, // encoded surrogate
        { QByteArray("\xF4\x90\x80\x80"), std::nullopt }, // beyond U+10FFFF
        { QByteArray("a\0b", 3), u"a\0b"_s },
        // A leading byte-order mark is dropped; one further in stays.
        { QByteArray("\xEF\xBB\xBFname"), u"name"_s },
        { QByteArray("x\xEF\xBB\xBFy"), u"x\uFEFFy"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(string(c.bytes), c.expected);
    }
    EXPECT_FALSE(string(std::optional<QByteArray>()).has_value());
}

TEST(DataTest, HexStringWritesTwoLowerCaseDigitsPerByte)
{
    struct Case {
        QByteArray bytes;
        QString expected;
    };
    // A small byte keeps its leading zero, so 0x0F gives "0f". Without explicit lengths, the
    // inputs that begin with a zero byte would be empty.
    const Case cases[] = {
        { QByteArray(), u""_s },
        { QByteArray(""), u""_s },
        { QByteArray("\x00\x0F\x10", 3), u"000f10"_s },
        { QByteArray("\x00\xAB\xFF", 3), u"00abff"_s },
        { QByteArray("\x7F\x80\x01\xFE", 4), u"7f8001fe"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_EQ(hexString(c.bytes), c.expected);
    }
    EXPECT_FALSE(hexString(std::optional<QByteArray>()).has_value());
}

TEST(DataTest, MutableObjectOwnsItsBytes)
{
    // Raw data wraps the caller's memory: a shallow copy would write through to it.
    char storage[] = { 'a', 'b', 'c' };
    const QByteArray raw = QByteArray::fromRawData(storage, sizeof storage);
    QByteArray copy = mutableObject(raw);
    EXPECT_EQ(copy, QByteArray("abc"));
    // Compare addresses before the write below: the non-const operator[] detaches a QByteArray,
    // which would give the copy its own storage anyway.
    EXPECT_NE(copy.constData(), storage);
    copy[0] = 'x';
    storage[1] = 'y';
    EXPECT_EQ(copy, QByteArray("xbc"));
    EXPECT_EQ(raw, QByteArray("ayc"));

    EXPECT_TRUE(mutableObject(QByteArray()).isEmpty());
    EXPECT_FALSE(mutableObject(std::optional<QByteArray>()).has_value());
    EXPECT_EQ(mutableObject(std::optional<QByteArray>(QByteArray("z"))), QByteArray("z"));
}

} // namespace
