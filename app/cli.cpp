// The program as a terminal starts it: the command-line front, on the engine and Qt Core alone.
// Arguments that ask for the window hand the process over to the window program, which links the
// widgets; loading those libraries takes several times as long as a small batch's renames, so a
// command does without them.
#include "core/CommandLine.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The folder of this program, without a trailing slash; empty when the system does not say.
std::string programFolder()
{
    char path[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return {};
    const std::string self(path, size_t(n));
    return self.substr(0, self.rfind('/'));
}

// A command on a large folder fills tens of megabytes of buffers once, and faulting them in a page
// of 4 KiB at a time costs a tenth of a preview's time. The heap is grown by a reserve of 64 MiB
// at once, which the system is asked to back with huge pages where it can; until it is written to,
// the reserve is address space only.
void reserveHeap()
{
    constexpr size_t reserve = size_t(64) << 20;
    constexpr std::uintptr_t hugePage = std::uintptr_t(2) << 20;
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
    ::mallopt(M_TOP_PAD, int(reserve));
    void* block = std::malloc(size_t(1) << 20);
    if (!block)
        return;
    const auto start = (std::uintptr_t(block) + hugePage - 1) & ~(hugePage - 1);
    const auto end = std::uintptr_t(::sbrk(0)) & ~(hugePage - 1);
    if (end > start)
        ::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    std::free(block);
}

} // namespace

int main(int argc, char** argv)
{
    reserveHeap();
    if (const auto status = vuvavir::runCommandLine(argc, argv))
        return *status;
    // The window program is installed where VUVAVIR_WINDOW_FROM_BIN leads from this program's
    // folder; in the build tree it is beside it. It reads the same arguments again.
    const std::string folder = programFolder();
    int error = ENOENT;
    for (const std::string& path :
        { folder + '/' + VUVAVIR_WINDOW_FROM_BIN, folder + "/" VUVAVIR_WINDOW_PROGRAM }) {
        ::execv(path.c_str(), argv);
        if (errno != ENOENT)
            error = errno;
    }
    std::fprintf(stderr, "vuvavir: cannot start the window (%s): %s\n", VUVAVIR_WINDOW_PROGRAM,
        std::strerror(error));
    return 1;
}
