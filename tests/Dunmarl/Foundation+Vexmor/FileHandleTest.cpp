#include "Dunmarl/Foundation+Vexmor/FileHandle.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QSysInfo>

#include <cmath>
#include <stdexcept>
#include <thread>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace vexmor;

namespace {

// The byte values below are those of a little-endian machine, where numbers are read in that order.
constexpr bool kLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

TEST(FileHandleTest, ReadsFourBytesAtATime)
{
    if (!kLittleEndian)
        GTEST_SKIP() << "the byte values are little-endian";
    QByteArray bytes("\x01\x00\x00\x00"
                     "\xFF\xFF\xFF\xFF"
                     "\x00\x00\x80\x3F"
                     "\x00\x00\xC0\x7F"
                     "\x2A\x00",
        18);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    EXPECT_EQ(readInt(&buffer), 1);
    EXPECT_EQ(readInt(&buffer), -1);
    EXPECT_EQ(readFloat(&buffer), 1.0f);
    const std::optional<float> nan = readFloat(&buffer);
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    // Two bytes left: no number, and they are used up.
    EXPECT_FALSE(readInt(&buffer).has_value());
    EXPECT_TRUE(buffer.atEnd());
    EXPECT_FALSE(readFloat(&buffer).has_value());
}

TEST(FileHandleTest, WaitsForBytesThatArriveLater)
{
    if (!kLittleEndian)
        GTEST_SKIP() << "the byte values are little-endian";
    // A pipe read through QFile, which blocks in read(), with the bytes sent in two pieces.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    QFile reader;
    ASSERT_TRUE(reader.open(
        fds[0], QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle));
    std::thread writer([fd = fds[1]] {
        const QByteArray first("\x07\x00\x00\x00\x00\x00", 6);
        ASSERT_EQ(::write(fd, first.constData(), 2), 2);
        ::usleep(50'000);
        ASSERT_EQ(::write(fd, first.constData() + 2, 4), 4);
        ::close(fd);
    });
    EXPECT_EQ(readInt(&reader), 7);
    EXPECT_FALSE(readInt(&reader).has_value()); // two bytes, then the end
    writer.join();

    // A process, whose output arrives only as the event loop waits for it.
    QProcess process;
    process.start(
        u"/bin/sh"_s, { u"-c"_s, u"printf '\\001\\000'; sleep 0.1; printf '\\000\\000\\002'"_s });
    ASSERT_TRUE(process.waitForStarted());
    EXPECT_EQ(readInt(&process), 1);
    EXPECT_FALSE(readInt(&process).has_value());
    process.waitForFinished();
}

TEST(FileHandleTest, NullAndClosedDevices)
{
    EXPECT_FALSE(readInt(nullptr).has_value());
    EXPECT_FALSE(readFloat(nullptr).has_value());
    QBuffer closed;
    EXPECT_THROW((void)readInt(&closed), std::invalid_argument);
    QBuffer writeOnly;
    ASSERT_TRUE(writeOnly.open(QIODevice::WriteOnly));
    EXPECT_THROW((void)readFloat(&writeOnly), std::invalid_argument);
}

} // namespace
