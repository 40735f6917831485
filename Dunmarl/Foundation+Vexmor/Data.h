// Byte-buffer operations on QByteArray.
//
//     string(QByteArray("caf\xc3\xa9"));              // u"café"
//     string(QByteArray("\xff"));                     // absent: not UTF-8
//     hexString(QByteArray::fromHex("00abff"));       // u"00abff"
//
// Each operation also takes a std::optional<QByteArray>: absent in, absent out.
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

template <class T>
concept DataReceiver = std::same_as<T, QByteArray>;

// The whole buffer decoded as UTF-8; absent when any byte sequence is not UTF-8 (overlong forms,
// encoded surrogates and a sequence cut short at the end included). A byte-order mark at the very
// start is dropped: it marks the encoding and is no part of the text.
[[nodiscard]] std::optional<QString> string(const QByteArray& bytes);

// Two lower-case hexadecimal digits per byte, in order, without separators: the bytes 0, 171, 255
// give "00abff". An empty buffer, null or not, gives the empty string.
[[nodiscard]] QString hexString(const QByteArray& bytes);

// A new buffer that owns a copy of the bytes, so that changing it never touches the original, not
// even a buffer that wraps memory it does not own (QByteArray::fromRawData).
[[nodiscard]] QByteArray mutableObject(const QByteArray& bytes);

VEXMOR_PROPAGATE_ABSENT(string, DataReceiver)
VEXMOR_PROPAGATE_ABSENT(hexString, DataReceiver)
VEXMOR_PROPAGATE_ABSENT(mutableObject, DataReceiver)

} // namespace vexmor
