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
        if (bytes.capacity() - bytes.size() < step)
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
