// The command-line front of the rename engine, for terminals and scripts; it needs no display.
//
//     vuvavir list FOLDER [--literal]                       the entries in order, one per line
//     vuvavir preview FOLDER NAMES [--literal]              print the pairing; exit 0
//     vuvavir check FOLDER NAMES [--literal] [--reorder]    what apply would skip; moves nothing
//     vuvavir apply FOLDER NAMES [--literal] [--reorder]    rename, with a journal
//     vuvavir resume FOLDER | undo FOLDER                   finish or undo the last batch
//     vuvavir [open [FOLDER] [NAMES]]                       open the window
//     vuvavir --help | --version
//
// Exit statuses: 0 all done, 3 some pairs skipped, 1 refused with nothing moved (or the output
// could not be written), 2 usage.
#pragma once

#include <QByteArray>

#include <cstdio>
#include <functional>
#include <optional>
#include <vector>

namespace vuvavir {

struct RefusalFacts;
namespace journal {
struct Problem;
}

// What the window starts with: absolute paths, as bytes.
struct WindowRequest {
    std::optional<QByteArray> folder;
    std::optional<QByteArray> names;
};

// Runs the command that the arguments name and gives its exit status; absent when the arguments
// ask for the window (none, or "open"), whose start-up locations then go into `window`.
[[nodiscard]] std::optional<int> runCommandLine(int argc, const char* const* argv,
    std::FILE* out = stdout, std::FILE* err = stderr, WindowRequest* window = nullptr);

// The usage text, ending with a line feed.
[[nodiscard]] const char* usageText();

// A way to show a path in the text of a refusal.
using PathShown = std::function<QByteArray(const QByteArray& path)>;
// The line that says why a batch was refused, from its facts, as the command line prints it
// (without the program's name and the line feed), with each path as `shown` shows it (without it,
// as it is): the window shows the same text with names of its own. `entries` and `names` are the
// counts, for a count mismatch. Empty for cause None.
[[nodiscard]] QByteArray refusalText(
    const RefusalFacts& why, size_t entries, size_t names, const PathShown& shown = {});
// What is wrong with a journal, its lock file or the state folder, as the command line words it
// within a refusal and the history, and the window within a refusal. Empty for kind None.
[[nodiscard]] QByteArray journalProblemText(const journal::Problem& problem);
// The note of a resume or an undo that left entries under the hidden names `hidden` of its batch
// in `folderPath`: the batch stays open, and how to close it. Empty for none.
[[nodiscard]] QByteArray hiddenNoteText(
    const std::vector<QByteArray>& hidden, const QByteArray& folderPath);

} // namespace vuvavir
