/*
 * Starts a program directly with posix_spawn, collects what it writes through one pipe and then
 * reaps it. The QVariantList overloads lead to one that checks and converts the elements and hands
 * them to the QStringList overload, which does the work; runAsTask passes a null status. The order
 * of steps matters there: the byte strings are complete before pointers into them are taken, the
 * parent drops its write end before reading so that the end of output can arrive, and reading
 * precedes waitpid, since a child blocked on a full pipe would not exit.
 */
#include "Task.h"

#include "Dunmarl/Foundation+Vexmor/Data.h"

#include <QByteArray>
#include <QFile>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vexmor {

namespace {

// A descriptor moved above the standard streams, so that making it the child's output cannot
// collide with it.
int aboveStandardStreams(int fd)
{
    if (fd > STDERR_FILENO)
        return fd;
    // The copy gets the lowest free number from 3 upward. The old descriptor is closed even if
    // this fails, so the caller owns just the result, or nothing at -1.
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd);
    return moved;
}

void storeStatus(qint64* destination, qint64 status)
{
    if (destination)
        *destination = status;
}

qint64 notStartedStatus(int error)
{
    // ENOTDIR means that a leading part of the path is no folder, so nothing can be at the path
    // either.
    return error == ENOENT || error == ENOTDIR ? 127 : 126;
}

} // namespace

std::optional<QString> runAsTaskWithTerminationStatus(
    const QStringList& commandLine, qint64* status)
{
    if (commandLine.isEmpty())
        throw std::invalid_argument("runAsTask: the list holds no program path");
    // argv points into these arrays, so they must outlive the spawn and stay unmodified once the
    // pointers are taken.
    std::vector<QByteArray> encoded;
    encoded.reserve(std::size_t(commandLine.size()));
    for (const QString& element : commandLine) {
        // A C string ends at its first NUL, so the program would get a silently shortened
        // argument.
        if (element.contains(QChar(0)))
            throw std::invalid_argument("runAsTask: an element holds a NUL character");
        encoded.push_back(QFile::encodeName(element));
    }
    std::vector<char*> argv;
    argv.reserve(encoded.size() + 1);
    for (QByteArray& e : encoded)
        argv.push_back(e.data());
    argv.push_back(nullptr);

    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        storeStatus(status, notStartedStatus(errno));
        return std::nullopt;
    }
    const int readEnd = aboveStandardStreams(fds[0]);
    const int writeEnd = aboveStandardStreams(fds[1]);
    // One move can succeed while the other fails, so each valid end is closed separately.
    if (readEnd < 0 || writeEnd < 0) {
        const int error = errno;
        if (readEnd >= 0)
            ::close(readEnd);
        if (writeEnd >= 0)
            ::close(writeEnd);
        storeStatus(status, notStartedStatus(error));
        return std::nullopt;
    }

    // Both output streams go to the pipe; every other descriptor of ours is close-on-exec or
    // belongs to someone who chose to share it. The child starts with no blocked signals and with
    // SIGPIPE at its default, whatever this process does with them.
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, writeEnd, STDOUT_FILENO);
    ::posix_spawn_file_actions_adddup2(&actions, writeEnd, STDERR_FILENO);
    ::posix_spawnattr_init(&attributes);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(writeEnd); // from here on only the child holds it
    if (spawned != 0) {
        ::close(readEnd);
        storeStatus(status, notStartedStatus(spawned));
        return std::nullopt;
    }

    QByteArray output;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
        // Zero bytes mean that no write end is left open. An interrupted read is repeated; another
        // error ends the loop with the output gathered so far.
        if (n > 0)
            output.append(buffer, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(readEnd);

    int waitStatus = 0;
    pid_t waited;
    do
        waited = ::waitpid(pid, &waitStatus, 0);
    while (waited < 0 && errno == EINTR);
    // If waitpid fails, the caller's status variable keeps its value.
    if (waited == pid) {
        if (WIFEXITED(waitStatus))
            storeStatus(status, WEXITSTATUS(waitStatus));
        else if (WIFSIGNALED(waitStatus))
            storeStatus(status, -qint64(WTERMSIG(waitStatus)));
    }
    return vexmor::string(output);
}

std::optional<QString> runAsTaskWithTerminationStatus(
    const QVariantList& commandLine, qint64* status)
{
    QStringList text;
    text.reserve(commandLine.size());
    for (const QVariant& element : commandLine) {
        // The type has to match exactly: a number is refused although QVariant could convert it.
        if (element.metaType() != QMetaType::fromType<QString>())
            throw std::invalid_argument(std::string("runAsTask: an element of type ")
                + (element.typeName() ? element.typeName() : "(none)") + " is not a string");
        text.append(element.toString());
    }
    return runAsTaskWithTerminationStatus(text, status);
}

std::optional<QString> runAsTask(const QStringList& commandLine)
{
    return runAsTaskWithTerminationStatus(commandLine, nullptr);
}

std::optional<QString> runAsTask(const QVariantList& commandLine)
{
    return runAsTaskWithTerminationStatus(commandLine, nullptr);
}

} // namespace vexmor
