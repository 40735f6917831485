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

QString hexString(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    static constexpr char16_t digits[] = u"0123456789abcdef";
    QString out(bytes.size() * 2, Qt::Uninitialized);
    char16_t* to = reinterpret_cast<char16_t*>(out.data());
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        *to++ = digits[value >> 4];
        *to++ = digits[value & 0xF];
    }
    return out;
}

QByteArray mutableObject(const QByteArray& bytes)
{
    // The constructor copies; a plain copy would share (or, for raw data, keep pointing at) the
    // caller's storage.
    return QByteArray(bytes.constData(), bytes.size());
}

} // namespace vexmor
