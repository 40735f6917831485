// The program as a terminal starts it: the command-line front, on the engine and Qt Core alone.
// Arguments that ask for the window hand the process over to the window program, which links the
// widgets; loading those libraries takes several times as long as a small batch's renames, so a
// command does without them.
#include "core/CommandLine.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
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

} // namespace

int main(int argc, char** argv)
{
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
