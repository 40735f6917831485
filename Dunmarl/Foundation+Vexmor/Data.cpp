#include "Data.h"

#include <QStringDecoder>

namespace vexmor {

std::optional<QString> string(const QByteArray& bytes)
{
    // Stateless, so that a sequence cut short at the end counts as an error instead of waiting for
    // more input; the decoder drops a leading byte-order mark by default.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace vexmor
