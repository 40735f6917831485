/* The reference for the apply benchmark: a plain loop of renameat2 over given pairs.
 *
 *     renameat2_loop [--look] FOLDER PAIRS
 *
 * PAIRS holds "old\0new\0" for each pair, in order. Every rename is tried once, relative to the
 * open folder, with RENAME_NOREPLACE; failures are counted, not reported one by one. With --look,
 * each rename is followed by a statx of the new name asking for the type, inode and birth time:
 * the least that a renamer which finds its entries again by identity does per entry, so that its
 * time against the plain loop's is the floor of such a renamer's ratio. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const int look = argc == 4 && strcmp(argv[1], "--look") == 0;
    if (argc != 3 + look) {
        fprintf(stderr, "usage: %s [--look] FOLDER PAIRS\n", argv[0]);
        return 2;
    }
    int dir = open(argv[1 + look], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int pairs = open(argv[2 + look], O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (dir < 0 || pairs < 0 || fstat(pairs, &st) != 0) {
        perror("open");
        return 1;
    }
    char* data = malloc((size_t)st.st_size + 1);
    size_t have = 0;
    for (ssize_t n; have < (size_t)st.st_size
         && (n = read(pairs, data + have, (size_t)st.st_size - have)) > 0;)
        have += (size_t)n;
    long failed = 0;
    for (size_t at = 0; at < have;) {
        const char* from = data + at;
        at += strlen(from) + 1;
        if (at >= have)
            break;
        const char* to = data + at;
        at += strlen(to) + 1;
        if (renameat2(dir, from, dir, to, RENAME_NOREPLACE) != 0)
            ++failed;
        struct statx sx;
        if (look)
            statx(dir, to, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC,
                STATX_TYPE | STATX_INO | STATX_BTIME, &sx);
    }
    free(data);
    close(pairs);
    close(dir);
    if (failed)
        fprintf(stderr, "%ld renames failed\n", failed);
    return failed ? 1 : 0;
}
