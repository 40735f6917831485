// The command-line front of the rename engine, for terminals and scripts; it needs no display.
//
//     vuvavir preview FOLDER NAMES [--literal]   print the pairing; exit 0
//     vuvavir apply FOLDER NAMES [--literal]     rename; exit 0, or 1 when refused
//     vuvavir --help | --version                 exit 0; a usage error exits 2
#pragma once

#include <cstdio>
#include <optional>

namespace vuvavir {

// Runs the command that the arguments name and gives its exit status; absent when there are no
// arguments, which asks for the window.
[[nodiscard]] std::optional<int> runCommandLine(int argc, const char* const* argv,
                                                std::FILE* out = stdout, std::FILE* err = stderr);

// The usage text, ending with a line feed.
[[nodiscard]] const char* usageText();

} // namespace vuvavir
