// Running the command line that a list holds, and reading what the program writes.
//
//     qint64 status = 0;
//     std::optional<QString> out = runAsTaskWithTerminationStatus(
//         QStringList { u"/usr/bin/uname"_s, u"-s"_s }, &status);   // "Linux\n", status 0
#pragma once

#include "Dunmarl/CoreExport.h"
#include "Dunmarl/Foundation+Vexmor/Absent.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

namespace DUNMARL_CORE_EXPORT vexmor {

// Runs the program at element 0 with elements 1... as its arguments, each passed as it is: no
// shell, no search of PATH (a name without "/" counts from the working folder). The program shares
// this process's standard input, environment and working folder; its standard output and error
// come back together in one string, in the order written, read until every holder of the pipe has
// closed it, and only then is the program waited for. Blocks the calling thread until then.
//
// Gives absent when the output is not UTF-8, and when the program cannot be started (no such
// file, not executable). When `status` is given it receives the exit status; for a program ended
// by a signal, minus the signal number (-9 for SIGKILL); for one that could not be started, 127
// when nothing is at the path and 126 for any other reason, as shells report them.
// An empty list, an element that is not a string or one holding a NUL character throws
// std::invalid_argument.
[[nodiscard]] std::optional<QString> runAsTaskWithTerminationStatus(
    const QStringList& commandLine, qint64* status);
[[nodiscard]] std::optional<QString> runAsTaskWithTerminationStatus(
    const QVariantList& commandLine, qint64* status);

// runAsTaskWithTerminationStatus without the status.
[[nodiscard]] std::optional<QString> runAsTask(const QStringList& commandLine);
[[nodiscard]] std::optional<QString> runAsTask(const QVariantList& commandLine);

VEXMOR_PROPAGATE_ABSENT(runAsTaskWithTerminationStatus, AnyList)
VEXMOR_PROPAGATE_ABSENT(runAsTask, AnyList)

} // namespace vexmor
