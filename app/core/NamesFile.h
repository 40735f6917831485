// The names file, read once: the new names as UTF-8 bytes in one buffer, with the place of each.
//
//     const NamesFile names = NamesFile::read("/home/me/names.txt");
//     if (names.ok())
//         for (size_t i = 0; i < names.count(); ++i)
//             use(names.name(i));   // UTF-8 bytes of name i
//
// The names are those of the engine's nameList: the text trimmed once as a whole of whitespace
// and line breaks, then split at every line-break character (CR LF is one break, as is a lone CR),
// a leading byte-order mark of the file dropped. The path "-" reads standard input. Reading it once
// makes pipes and FIFOs work, and keeping the bytes in one buffer keeps a large file within a
// little more than its own size in memory.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <vector>

namespace vuvavir {

class NamesFile {
public:
    enum class Problem {
        None,
        CannotRead, // missing, a folder, no permission, a read error; `error()` says which
        NotUtf8,
        TooLarge, // more than maximumSize bytes; reading stopped there
    };
    // The largest names file taken: far beyond any real list of names, and small enough that
    // reading /dev/zero by mistake ends quickly.
    static constexpr qint64 maximumSize = qint64(256) << 20;

    // Reads the file at `path` (bytes, as the system takes them), or standard input for "-", once,
    // front to back.
    [[nodiscard]] static NamesFile read(const QByteArray& path);
    // The names of bytes already read.
    [[nodiscard]] static NamesFile fromBytes(QByteArray bytes);

    bool ok() const { return problem_ == Problem::None; }
    Problem problem() const { return problem_; }
    int error() const { return error_; } // the errno value behind CannotRead
    // The line (from 1) of the first byte that is not UTF-8, for NotUtf8; CR LF ends one line.
    size_t badLine() const { return badLine_; }
    // The number of names: 0 when the file could not serve, at least 1 otherwise.
    size_t count() const { return spans_.size(); }
    QByteArrayView name(size_t i) const
    {
        return QByteArrayView(bytes_.constData() + spans_[i].start, spans_[i].length);
    }
    // The text of name i; a U+FEFF at its start is kept.
    QString text(size_t i) const;
    // The whole file as read (empty when it could not serve).
    const QByteArray& bytes() const { return bytes_; }
    // Writes a NUL byte after every name, in place of the break (or the first byte of it, or of
    // the trimmed end) that follows it, so that each name can be handed to the system as it is.
    void terminateNames();

private:
    struct Span {
        std::uint32_t start;
        std::uint32_t length;
    };
    void split();

    QByteArray bytes_;
    std::vector<Span> spans_;
    Problem problem_ = Problem::CannotRead;
    int error_ = 0;
    size_t badLine_ = 0;
};

} // namespace vuvavir
