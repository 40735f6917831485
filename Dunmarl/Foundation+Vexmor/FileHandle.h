// Reading 32-bit numbers from a readable QIODevice (a file, a pipe, a process, a socket).
//
//     QFile file(path);
//     file.open(QIODevice::ReadOnly);
//     while (std::optional<qint32> value = readInt(&file))
//         use(*value);
//
// Each read takes the next 4 bytes in the machine's byte order, waiting on a pipe, process or
// socket until they have arrived or the stream has ended. When fewer than 4 bytes remain, the
// result is absent and the bytes that were left are consumed: there is no number to give, and a
// made-up 0 could not be told from a real one. A null device gives absent; a device that is not
// open for reading throws std::invalid_argument. A read error ends the read like the end of the
// stream; the device keeps its own error (errorString()). Two threads must not read one device
// at once.
#pragma once

#include "Dunmarl/CoreExport.h"

#include <QIODevice>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

// The next 4 bytes as an IEEE 754 single-precision number.
[[nodiscard]] std::optional<float> readFloat(QIODevice* device);
// The next 4 bytes as a two's-complement signed integer.
[[nodiscard]] std::optional<qint32> readInt(QIODevice* device);

} // namespace vexmor
