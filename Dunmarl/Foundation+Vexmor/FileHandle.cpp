#include "FileHandle.h"

#include <QByteArray>

#include <cstring>
#include <stdexcept>

namespace vexmor {

namespace {

// Up to `size` bytes; fewer only when the stream ended first.
QByteArray readUpTo(QIODevice& device, qsizetype size)
{
    if (!device.isReadable())
        throw std::invalid_argument("readFloat/readInt: the device is not open for reading");
    QByteArray bytes;
    while (bytes.size() < size) {
        const QByteArray chunk = device.read(size - bytes.size());
        if (!chunk.isEmpty()) {
            bytes += chunk;
            continue;
        }
        // Nothing at hand. A file is at its end; a pipe, process or socket may still send
        // more, and waitForReadyRead says false once it has ended (a device that cannot wait,
        // such as a QFile on a pipe, has already blocked in read()). A last read takes what
        // arrived together with the end.
        if (!device.isSequential() || !device.waitForReadyRead(-1)) {
            bytes += device.read(size - bytes.size());
            break;
        }
    }
    return bytes;
}

template <class T>
std::optional<T> readValue(QIODevice* device)
{
    static_assert(sizeof(T) == 4);
    if (!device)
        return std::nullopt;
    const QByteArray bytes = readUpTo(*device, sizeof(T));
    if (bytes.size() != sizeof(T))
        return std::nullopt;
    T value;
    std::memcpy(&value, bytes.constData(), sizeof(T));
    return value;
}

} // namespace

std::optional<float> readFloat(QIODevice* device)
{
    return readValue<float>(device);
}

std::optional<qint32> readInt(QIODevice* device)
{
    return readValue<qint32>(device);
}

} // namespace vexmor
