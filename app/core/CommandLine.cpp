#include "CommandLine.h"

#include "Batch.h"
#include "Folder.h"
#include "RenameEngine.h"

#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QByteArray>
#include <QString>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace vuvavir {

namespace {

constexpr std::string_view kProgram = "vuvavir";

// Writes to a stream and remembers a failure, so that a command whose output is lost (a full
// disk, a closed pipe) does not report success.
class Output {
public:
    explicit Output(std::FILE* stream)
        : stream_(stream)
    {
    }
    void write(QByteArrayView bytes)
    {
        if (!bytes.isEmpty()
            && std::fwrite(bytes.data(), 1, size_t(bytes.size()), stream_) != size_t(bytes.size()))
            failed_ = true;
    }
    // Flushes; true when everything written so far reached its destination.
    bool finish()
    {
        if (std::fflush(stream_) != 0 || std::ferror(stream_))
            failed_ = true;
        return !failed_;
    }

private:
    std::FILE* stream_;
    bool failed_ = false;
};

void complain(Output& err, const QByteArray& message)
{
    err.write(QByteArray(kProgram.data(), qsizetype(kProgram.size())) + ": " + message + '\n');
}

int usageError(Output& err, const QByteArray& message)
{
    complain(err, message);
    err.write(usageText());
    return 2;
}

// One "old => new: reason" line.
QByteArray pairLine(QByteArrayView oldName, QByteArrayView newName, const QString& reason)
{
    return reasonLine(oldName, newName, reason);
}

// A refusal and what it means, "nothing was renamed" or "apply would rename nothing": after a
// semicolon, or as a sentence of its own after the count-mismatch message, which is one.
QByteArray refusalLine(const QByteArray& message, QByteArrayView consequence)
{
    if (message.endsWith('.'))
        return message + ' ' + consequence.first(1).toByteArray().toUpper()
            + consequence.sliced(1).toByteArray() + '.';
    return message + "; " + consequence.toByteArray();
}

// `renames` says whether the command would have renamed entries of the folder's listing; resume
// and undo say what they refuse on their own.
int report(const BatchReport& r, Output& err, bool renames)
{
    if (r.status == BatchReport::Status::Refused) {
        complain(err, renames ? refusalLine(r.message, "nothing was renamed") : r.message);
        return 1;
    }
    for (const PairOutcome& o : r.skipped)
        err.write(pairLine(o.oldBytes, o.newBytes, o.reason));
    return int(r.status);
}

// 1 for a folder, 0 for anything else that exists, -1 when nothing is there.
int kindOf(const char* path)
{
    struct stat st { };
    if (::stat(path, &st) != 0)
        return -1;
    return S_ISDIR(st.st_mode) ? 1 : 0;
}

std::optional<Order> orderNamed(const QByteArray& name)
{
    constexpr std::pair<std::string_view, Order> kOrders[] = {
        { "numeric", Order::Numeric },
        { "literal", Order::Literal },
        { "locale", Order::Locale },
        { "modified", Order::Modified },
        { "size", Order::Size },
    };
    for (const auto& [spelling, order] : kOrders)
        if (spelling == std::string_view(name.constData(), size_t(name.size())))
            return order;
    return std::nullopt;
}

struct Command {
    std::string_view name;
    size_t operands; // after the command's name
    bool ordering; // takes --literal and the options that choose entries and make names
    bool reorder; // takes --reorder
};

constexpr Command kCommands[] = {
    { "preview", 2, true, false },
    { "check", 2, true, true },
    { "apply", 2, true, true },
    { "resume", 1, false, false },
    { "undo", 1, false, false },
};

int run(const std::vector<const char*>& operands, BatchOptions options,
    const std::optional<QByteArray>& pairsFile, Output& out, Output& err)
{
    const std::string_view command = operands.front();
    // The engine resolves the folder's path itself; the names file's is made absolute for the
    // messages that name it, except "-", standard input.
    const QByteArray folder(operands[1]);
    const auto namesFileOf = [](const char* operand) {
        return std::string_view(operand) == "-" ? QByteArray("-") : absolutePath(operand);
    };
    const QByteArray namesPath = pairsFile ? namesFileOf(pairsFile->constData())
        : operands.size() > 2              ? namesFileOf(operands[2])
                                           : QByteArray();
    options.everyOutcome = false;

    if (command == "preview") {
        const Preview preview = previewOf(folder, namesPath, options);
        out.write(preview.text);
        // Pair lines end with a line feed; the count-mismatch message is the one text that does
        // not.
        if (!preview.paired)
            out.write("\n");
        if (!preview.folderProblem.isEmpty())
            complain(err, preview.folderProblem);
        if (!preview.namesProblem.isEmpty())
            complain(err, preview.namesProblem);
        return 0;
    }
    if (command == "check") {
        const Plan plan = planBatch(folder, namesPath, options);
        if (plan.refused()) {
            complain(err, refusalLine(plan.message, "apply would rename nothing"));
            return 1;
        }
        QByteArray text;
        for (const PlannedPair& p : plan.pairs)
            if (p.fate == PlannedPair::Fate::Skip)
                text += pairLine(p.oldName, p.newName, p.reason);
        text += QByteArray::number(qulonglong(plan.renamed)) + " of "
            + QByteArray::number(qulonglong(plan.pairs.size())) + " entries would be renamed; "
            + QByteArray::number(qulonglong(plan.skipped)) + " would be skipped.\n";
        out.write(text);
        return plan.skipped ? 3 : 0;
    }
    if (command == "apply")
        return report(applyBatch(folder, namesPath, options), err, true);
    if (command == "resume")
        return report(resumeBatch(folder), err, false);
    return report(undoBatch(folder), err, false);
}

} // namespace

const char* usageText()
{
    return "Usage: vuvavir preview FOLDER NAMES [--literal]\n"
           "       vuvavir check FOLDER NAMES [--literal] [--reorder]\n"
           "       vuvavir apply FOLDER NAMES [--literal] [--reorder]\n"
           "       vuvavir resume FOLDER\n"
           "       vuvavir undo FOLDER\n"
           "       vuvavir [open [FOLDER] [NAMES]]\n"
           "       vuvavir --help | --version\n"
           "\n"
           "Renames the visible entries of FOLDER, taken in name order, to the names that the\n"
           "UTF-8 text file NAMES lists one per line. Without arguments the window opens.\n"
           "\n"
           "Commands:\n"
           "  preview     print one \"old => new\" line per entry, or why the counts differ\n"
           "  check       tell, moving nothing, which pairs apply would skip and why\n"
           "  apply       rename the entries in place; an existing item is never replaced\n"
           "  resume      finish the last batch of FOLDER after an interruption\n"
           "  undo        give the entries of the last batch of FOLDER their old names back\n"
           "  open        open the window, showing FOLDER and NAMES when given (in any order)\n"
           "\n"
           "Options:\n"
           "  --literal   order names by character code instead of numerically (name2 before\n"
           "              name10)\n"
           "  --reorder   carry out chains, swaps and cycles within the batch through\n"
           "              temporary names, so that every such pair gets its new name\n"
           "  --only PATTERN  rename only the entries whose names match the shell pattern\n"
           "              (repeatable); the others keep their names and are not counted\n"
           "  --keep-extension  append each entry's own extension to its new name\n"
           "  --order ORDER  take the entries in numeric, literal, locale, modified or size order\n"
           "  --reverse   take the entries in the reverse of their order\n"
           "  --pairs FILE  rename the entries that FILE names: old and new name per row\n"
           "  -h, --help  show this help and exit\n"
           "  --version   show the version and exit\n"
           "\n"
           "Exit status:\n"
           "  0  every pair was renamed (or already had its name)\n"
           "  3  some pairs were skipped; one \"old => new: reason\" line each on standard error\n"
           "  1  refused, nothing was renamed (an input cannot be read, the counts differ, the\n"
           "     last batch of the folder did not finish, the output cannot be written)\n"
           "  2  usage error\n"
           "\n"
           "Each batch is recorded in a journal under $XDG_STATE_HOME/vuvavir\n"
           "(~/.local/state/vuvavir by default) before the first entry moves.\n";
}

std::optional<int> runCommandLine(int argc, const char* const* argv, std::FILE* outStream,
    std::FILE* errStream, WindowRequest* window)
{
    if (argc <= 1)
        return std::nullopt;
    Output out(outStream);
    Output err(errStream);
    const auto finish = [&](int status) {
        const bool written = out.finish();
        err.finish();
        if (!written && status != 2) {
            complain(err, QByteArray("cannot write the output: ") + std::strerror(errno));
            err.finish();
            return status == 0 ? 1 : status;
        }
        return status;
    };

    std::vector<const char*> operands;
    bool literal = false;
    bool reorder = false;
    BatchOptions options;
    std::optional<QByteArray> pairsFile; // --pairs FILE, in place of the NAMES operand
    const char* batchOption = nullptr; // the first option given that only batches take
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option with a value takes it joined by "=" or as the next argument.
        const auto valueOf = [&](std::string_view option) -> std::optional<QByteArray> {
            if (optionsEnded || !arg.starts_with(option))
                return std::nullopt;
            if (arg.size() > option.size() && arg[option.size()] == '=')
                return QByteArray(argv[i] + option.size() + 1);
            if (arg.size() != option.size() || i + 1 >= argc)
                return std::nullopt;
            return QByteArray(argv[++i]);
        };
        const char* const given = argv[i];
        const auto forBatches = [&] { batchOption = batchOption ? batchOption : given; };
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            out.write(usageText());
            return finish(0);
        } else if (!optionsEnded && arg == "--version") {
            out.write(QByteArray("vuvavir ") + VUVAVIR_VERSION + '\n');
            return finish(0);
        } else if (!optionsEnded && arg == "--literal") {
            literal = true; // the spelling of --order literal
            options.order = Order::Numeric;
        } else if (!optionsEnded && arg == "--reorder") {
            reorder = true;
        } else if (const auto pattern = valueOf("--only")) {
            options.only.push_back(*pattern);
            forBatches();
        } else if (!optionsEnded && arg == "--keep-extension") {
            options.keepExtension = true;
            forBatches();
        } else if (const auto order = valueOf("--order")) {
            const std::optional<Order> known = orderNamed(*order);
            if (!known)
                return finish(usageError(err,
                    "unknown order " + *order + " (numeric, literal, locale, modified or size)"));
            options.order = *known;
            literal = false;
            forBatches();
        } else if (const auto file = valueOf("--pairs")) {
            if (pairsFile)
                return finish(usageError(err, "--pairs takes one FILE"));
            pairsFile = *file;
            options.pairs = true;
            forBatches();
        } else if (!optionsEnded && arg == "--reverse") {
            options.reverse = true;
            forBatches();
        } else if (!optionsEnded && (arg == "--only" || arg == "--order" || arg == "--pairs")) {
            return finish(usageError(err, QByteArray(argv[i]) + " needs a value"));
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return finish(usageError(err, "unknown option " + QByteArray(argv[i])));
        } else {
            operands.push_back(argv[i]);
        }
    }
    if (operands.empty())
        return finish(usageError(err, "a command is needed"));
    const std::string_view name = operands.front();
    if (name == "open") {
        if (operands.size() > 3 || literal || reorder || batchOption)
            return finish(usageError(err, "open takes at most a FOLDER and a NAMES file"));
        // The locations may come in any order, as a file manager hands over a dropped selection:
        // a folder is the folder, any other item the names file; a path where nothing is yet
        // goes to the place that is still free, folder first.
        WindowRequest request;
        std::vector<const char*> undecided;
        for (size_t i = 1; i < operands.size(); ++i) {
            const int kind = kindOf(operands[i]);
            auto& slot = kind == 1 ? request.folder : request.names;
            if (kind < 0 || slot)
                undecided.push_back(operands[i]);
            else
                slot = kind == 1 ? folderPathOf(operands[i]) : absolutePath(operands[i]);
        }
        for (const char* path : undecided) {
            const bool folder = !request.folder;
            auto& slot = folder ? request.folder : request.names;
            if (slot)
                return finish(usageError(err, "open takes one FOLDER and one NAMES file"));
            slot = folder ? folderPathOf(path) : absolutePath(path);
        }
        if (window)
            *window = request;
        return std::nullopt;
    }
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (c.name == name)
            command = &c;
    if (!command)
        return finish(usageError(err, "unknown command " + QByteArray(operands.front())));
    const size_t wanted = command->operands - (pairsFile && command->ordering ? 1 : 0);
    if (operands.size() != wanted + 1)
        return finish(usageError(err,
            "expected " + QByteArray(wanted == 2 ? "a FOLDER and a NAMES file" : "a FOLDER")
                + " after " + QByteArray(operands.front())));
    if ((literal && !command->ordering) || (reorder && !command->reorder)
        || (batchOption && !command->ordering))
        return finish(usageError(err,
            QByteArray(literal && !command->ordering ? "--literal"
                    : reorder && !command->reorder   ? "--reorder"
                                                     : batchOption)
                + " does not apply to " + QByteArray(operands.front())));

    // A large folder makes buffers of several megabytes that come and go; keeping freed memory
    // for reuse spares the system zeroing fresh pages for each of them.
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
    options.literal = literal ? 1 : 0;
    options.reorder = reorder;
    return finish(run(operands, std::move(options), pairsFile, out, err));
}

} // namespace vuvavir
