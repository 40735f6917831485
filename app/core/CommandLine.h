// The command-line front of the rename engine, for terminals and scripts; it needs no display.
//
//     vuvavir preview FOLDER NAMES [--literal]   print the pairing; exit 0
//     vuvavir apply FOLDER NAMES [--literal]     rename; exit 0, or 1 when refused
//     vuvavir [open [FOLDER [NAMES]]]              open the window, with the locations given
//     vuvavir --help | --version                 exit 0; a usage error exits 2
#pragma once

#include <QByteArray>

#include <cstdio>
#include <optional>

namespace vuvavir {

// What the window starts with: absolute paths, as bytes.
struct WindowRequest {
    std::optional<QByteArray> folder;
    std::optional<QByteArray> names;
};

// Runs the command that the arguments name and gives its exit status; absent when the arguments
// ask for the window (none, or "open"), whose start-up locations then go into `window`.
[[nodiscard]] std::optional<int> runCommandLine(int argc, const char* const* argv,
                                                std::FILE* out = stdout, std::FILE* err = stderr,
                                                WindowRequest* window = nullptr);

// The usage text, ending with a line feed.
[[nodiscard]] const char* usageText();

} // namespace vuvavir
