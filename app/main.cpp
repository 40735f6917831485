// The program: with arguments it runs the command-line front, without them the window.
#include "core/CommandLine.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (const auto status = vuvavir::runCommandLine(argc, argv))
        return *status;
    std::fputs(vuvavir::usageText(), stdout);
    return 0;
}
