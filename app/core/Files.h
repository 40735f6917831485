// The two loops that the engine's readers share: a file read to its end, and a folder's entries
// listed one by one. The names file, the journals and the listings all go through them.
//
//     QByteArray bytes;
//     if (const int error = files::readToEnd(fd, limit, bytes))
//         fail(error);
//     files::forEachEntry(dir, [&](const dirent& e) { use(e.d_name); return true; });
#pragma once

#include <QByteArray>

#include <dirent.h>

#include <cerrno>
#include <cstring>

namespace vuvavir::files {

// Appends what `fd` gives from where it stands to its end, at most `limit` bytes and one more,
// so that the caller tells a larger input by its size; room is made in steps that double, as
// pipes and devices have no size to go by. Retries a read that a signal cut short. 0, or the
// errno value of a failed read (the bytes read until then stay).
[[nodiscard]] int readToEnd(int fd, qsizetype limit, QByteArray& bytes);

// Calls `each` with every entry of the folder stream `dir` but "." and "..", in the order the
// system lists them, until it returns false. 0, or the errno value of a failed read.
template <class Each>
[[nodiscard]] int forEachEntry(DIR* dir, Each&& each)
{
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            return errno;
        const char* n = entry->d_name;
        if (n[0] == '.' && (n[1] == '\0' || (n[1] == '.' && n[2] == '\0')))
            continue;
        if (!each(*entry))
            return 0;
    }
}

} // namespace vuvavir::files
