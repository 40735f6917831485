// Byte-buffer operations on QByteArray.
//
//     string(QByteArray("caf\xc3\xa9"));   // u"café"
//     string(QByteArray("\xff"));          // absent: not UTF-8
#pragma once

#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace vexmor {

template <class T>
concept DataReceiver = std::same_as<T, QByteArray>;

// The whole buffer decoded as UTF-8; absent when any byte sequence is not UTF-8 (overlong forms,
// encoded surrogates and a sequence cut short at the end included). A byte-order mark at the very
// start is dropped: it marks the encoding and is no part of the text.
[[nodiscard]] std::optional<QString> string(const QByteArray& bytes);

VEXMOR_PROPAGATE_ABSENT(string, DataReceiver)

} // namespace vexmor
