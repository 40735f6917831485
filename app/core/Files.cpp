#include "Files.h"

#include <unistd.h>

#include <algorithm>

namespace vuvavir::files {

int readToEnd(int fd, qsizetype limit, QByteArray& bytes)
{
    constexpr qsizetype step = 65536;
    for (;;) {
        if (bytes.size() > limit)
            return 0;
        // Room is made only once the room there is has been filled: a caller that made room for
        // a file of known size has its bytes read without a copy, and the end found by a read of
        // the one byte left.
        if (bytes.capacity() == bytes.size())
            bytes.reserve(std::min<qsizetype>(
                std::max<qsizetype>(2 * bytes.capacity(), bytes.size() + step), limit + 1));
        const qsizetype room
            = std::min<qsizetype>(bytes.capacity() - bytes.size(), limit + 1 - bytes.size());
        const qsizetype old = bytes.size();
        bytes.resize(old + room);
        const ssize_t n = ::read(fd, bytes.data() + old, size_t(room));
        bytes.resize(old + std::max<ssize_t>(n, 0));
        if (n == 0)
            return 0;
        if (n < 0 && errno != EINTR)
            return errno;
    }
}

} // namespace vuvavir::files
