#include "CommandLine.h"

#include "RenameEngine.h"

#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace vuvavir {

namespace {

constexpr std::string_view kProgram = "vuvavir";

void write(std::FILE* stream, const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

void write(std::FILE* stream, const QString& text)
{
    write(stream, text.toUtf8());
}

void complain(std::FILE* err, const QByteArray& message)
{
    write(err, QByteArray(kProgram.data(), qsizetype(kProgram.size())) + ": " + message + '\n');
}

// An absolute path as bytes: arguments are bytes, and a folder's name need not be UTF-8.
QByteArray absolutePath(const char* argument)
{
    QByteArray path(argument);
    if (path.startsWith('/'))
        return path;
    std::vector<char> cwd(4096);
    while (!::getcwd(cwd.data(), cwd.size())) {
        if (errno != ERANGE)
            return path;
        cwd.resize(cwd.size() * 2);
    }
    QByteArray base(cwd.data());
    if (!base.endsWith('/'))
        base += '/';
    return base + path;
}

// Why an input cannot serve, or nothing when it can.
std::optional<QByteArray> folderProblem(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return "cannot open the folder " + path + ": " + std::strerror(errno);
    ::close(fd);
    return std::nullopt;
}

std::optional<QByteArray> namesProblem(const QByteArray& path, const QUrl& url)
{
    if (nameList(url))
        return std::nullopt;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "cannot read the names file " + path + ": " + std::strerror(errno);
    char byte;
    const bool readable = ::read(fd, &byte, 1) >= 0;
    const int error = errno;
    ::close(fd);
    if (!readable)
        return "cannot read the names file " + path + ": " + std::strerror(error);
    return "the names file " + path + " is not UTF-8 text";
}

int usageError(std::FILE* err, const QByteArray& message)
{
    complain(err, message);
    std::fputs(usageText(), err);
    return 2;
}

} // namespace

const char* usageText()
{
    return "Usage: vuvavir preview FOLDER NAMES [--literal]\n"
           "       vuvavir apply FOLDER NAMES [--literal]\n"
           "       vuvavir [open [FOLDER [NAMES]]]\n"
           "       vuvavir --help | --version\n"
           "\n"
           "Renames the visible entries of FOLDER, taken in name order, to the names that the\n"
           "UTF-8 text file NAMES lists one per line. Without arguments the window opens.\n"
           "\n"
           "Commands:\n"
           "  preview     print one \"old => new\" line per entry, or why the counts differ\n"
           "  apply       rename the entries in place; an existing item is never replaced\n"
           "  open        open the window, showing FOLDER and NAMES when given\n"
           "\n"
           "Options:\n"
           "  --literal   order names by character code instead of numerically (name2 before\n"
           "              name10)\n"
           "  -h, --help  show this help and exit\n"
           "  --version   show the version and exit\n";
}

std::optional<int> runCommandLine(int argc, const char* const* argv, std::FILE* out,
                                  std::FILE* err, WindowRequest* window)
{
    if (argc <= 1)
        return std::nullopt;

    std::vector<const char*> operands;
    bool literal = false;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::fputs(usageText(), out);
            return 0;
        } else if (!optionsEnded && arg == "--version") {
            std::fprintf(out, "vuvavir %s\n", VUVAVIR_VERSION);
            return 0;
        } else if (!optionsEnded && arg == "--literal") {
            literal = true;
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return usageError(err, "unknown option " + QByteArray(argv[i]));
        } else {
            operands.push_back(argv[i]);
        }
    }
    if (operands.empty())
        return usageError(err, "a command is needed");
    const std::string_view command = operands.front();
    if (command == "open") {
        if (operands.size() > 3 || literal)
            return usageError(err, "open takes at most a FOLDER and a NAMES file");
        if (window) {
            if (operands.size() > 1)
                window->folder = absolutePath(operands[1]);
            if (operands.size() > 2)
                window->names = absolutePath(operands[2]);
        }
        return std::nullopt;
    }
    if (command != "preview" && command != "apply")
        return usageError(err, "unknown command " + QByteArray(operands.front()));
    if (operands.size() != 3)
        return usageError(err, "expected a FOLDER and a NAMES file after " + QByteArray(operands.front()));

    // A large folder makes buffers of several megabytes that come and go; keeping freed memory
    // for reuse spares the system zeroing fresh pages for each of them.
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);

    const QByteArray folderPath = absolutePath(operands[1]);
    const QByteArray namesPath = absolutePath(operands[2]);
    const QUrl folder = vexmor::fileURLFromNativePath(folderPath);
    const QUrl names = vexmor::fileURLFromNativePath(namesPath);
    const int ordering = literal ? 1 : 0;
    const auto folderIssue = folderProblem(folderPath);
    // The engine reads the names file; why it could not is asked only when the engine's answer
    // shows that it could not (a readable file always lists at least one name).

    if (command == "preview") {
        const QString text = previewText(folder, names, ordering).value_or(QString());
        write(out, text);
        // Pair lines end with a line feed; the count-mismatch message is the one text that does not.
        const bool paired = !text.isEmpty() && text.endsWith(u'\n');
        if (!text.isEmpty() && !paired)
            write(out, QByteArray("\n"));
        if (folderIssue)
            complain(err, *folderIssue);
        if (!paired)
            if (const auto namesIssue = namesProblem(namesPath, names))
                complain(err, *namesIssue);
        return 0;
    }

    if (folderIssue) {
        complain(err, *folderIssue + "; nothing was renamed");
        return 1;
    }
    const auto outcomes = performRenames(folder, names, ordering);
    if (!outcomes || outcomes->isEmpty())
        if (const auto namesIssue = namesProblem(namesPath, names)) {
            complain(err, *namesIssue + "; nothing was renamed");
            return 1;
        }
    if (!outcomes) {
        const QString why = previewText(folder, names, ordering).value_or(QString());
        complain(err, why.toUtf8() + " Nothing was renamed.");
        return 1;
    }
    for (const PairOutcome& outcome : *outcomes) {
        if (outcome.result == PairOutcome::Result::NotApplied
            || outcome.result == PairOutcome::Result::Failed)
            write(err, outcome.oldName.toUtf8() + " => " + outcome.newName.toUtf8() + ": "
                      + outcome.reason.toUtf8() + '\n');
    }
    return 0;
}

} // namespace vuvavir
