#include "CommandLine.h"

#include "Batch.h"
#include "Folder.h"
#include "NamesFile.h"
#include "Planning.h"
#include "RenameEngine.h"
#include "Translations.h"
#include "Version.h"

#include "Dunmarl/Foundation+Vexmor/URL.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace vuvavir {

namespace {

// The texts of the command line, in the user's language (Translations.h); --help stays English.
struct Text {
    Q_DECLARE_TR_FUNCTIONS(vuvavir::CommandLine)
};

// The words of a journal's problems, which the window shows too: a context of their own.
struct JournalText {
    Q_DECLARE_TR_FUNCTIONS(vuvavir::Journal)
};

constexpr std::string_view kProgram = "vuvavir";

// Writes to a stream and remembers a failure, so that a command whose output is lost (a full
// disk, a closed pipe) does not report success.
class Output {
public:
    explicit Output(std::FILE* stream)
        : stream_(stream)
        , terminal_(::isatty(::fileno(stream)) == 1)
    {
    }
    bool terminal() const { return terminal_; }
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

    // How this output shows a name: on a terminal quoted when it holds a control character or
    // bytes that are not UTF-8, so that it cannot forge a line or drive the terminal; anywhere
    // else (null) its bytes, as they are.
    NameShown shown() const;
    void appendName(QByteArray& text, QByteArrayView name) const
    {
        if (const NameShown show = shown())
            show(text, name);
        else
            text += name;
    }

private:
    std::FILE* stream_;
    bool terminal_;
    bool failed_ = false;
};

// The length of the UTF-8 sequence at `at` of `size` bytes, with its code point in `c`; 0 when the
// bytes there are not one (a stray or missing continuation byte, an overlong form, a surrogate).
int sequenceAt(const unsigned char* s, qsizetype size, qsizetype at, char32_t& c)
{
    const unsigned char lead = s[at];
    int length = lead < 0x80           ? 1
        : lead >= 0xC2 && lead <= 0xDF ? 2
        : lead >= 0xE0 && lead <= 0xEF ? 3
        : lead >= 0xF0 && lead <= 0xF4 ? 4
                                       : 0;
    if (length == 0 || at + length > size)
        return 0;
    c = length == 1 ? lead : char32_t(lead & (0x7F >> length));
    for (int k = 1; k < length; ++k) {
        if ((s[at + k] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (s[at + k] & 0x3F);
    }
    constexpr char32_t least[] = { 0, 0, 0x80, 0x800, 0x10000 };
    if (c < least[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

// Characters that a terminal does not just show: the C0 and C1 controls, DEL, and the line and
// paragraph separators, which a names file counts as line breaks.
bool isControl(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029;
}

// Whether a name is shown quoted on a terminal: it holds a control character or bytes that are not
// UTF-8, or it begins as a quoted name does.
bool needsQuoting(QByteArrayView name)
{
    if (name.startsWith("$'"))
        return true;
    const auto* s = reinterpret_cast<const unsigned char*>(name.data());
    for (qsizetype at = 0; at < name.size();) {
        if (s[at] >= 0x20 && s[at] < 0x7F) {
            ++at;
            continue;
        }
        char32_t c = 0;
        const int length = sequenceAt(s, name.size(), at, c);
        if (length == 0 || isControl(c))
            return true;
        at += length;
    }
    return false;
}

// `text` with its control characters and the bytes that are not UTF-8 written as the shell's
// $'...' quoting writes them (\n, \t, \e and the like, otherwise \xHH); with `quotes`, the quote
// and the backslash too, for inside that quoting.
QByteArray escaped(QByteArrayView text, bool quotes)
{
    QByteArray q;
    q.reserve(text.size() + 8);
    const auto hex = [&q](unsigned char b) {
        constexpr char digits[] = "0123456789ABCDEF";
        q += "\\x";
        q += digits[b >> 4];
        q += digits[b & 15];
    };
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    for (qsizetype at = 0; at < text.size();) {
        const unsigned char b = s[at];
        if (b >= 0x20 && b < 0x7F) {
            if (quotes && (b == '\\' || b == '\''))
                q += '\\';
            q += char(b);
            ++at;
            continue;
        }
        if (b >= 0x07 && b <= 0x0D) {
            q += '\\';
            q += "abtnvfr"[b - 0x07];
            ++at;
            continue;
        }
        if (b == 0x1B) {
            q += "\\e";
            ++at;
            continue;
        }
        char32_t c = 0;
        const int length = sequenceAt(s, text.size(), at, c);
        if (length == 0 || isControl(c)) {
            for (int k = 0; k < std::max(length, 1); ++k)
                hex(s[at + k]);
        } else {
            q.append(text.sliced(at, length));
        }
        at += std::max(length, 1);
    }
    return q;
}

// A name in the quoting of the shell, $'...', which gives back its bytes when pasted into bash.
QByteArray quotedName(QByteArrayView name)
{
    return "$'" + escaped(name, true) + '\'';
}

// A name as a terminal shows it: quoted when it needs to be.
void appendForTerminal(QByteArray& text, QByteArrayView name)
{
    if (needsQuoting(name))
        text += quotedName(name);
    else
        text += name;
}

NameShown Output::shown() const
{
    return terminal_ ? appendForTerminal : nullptr;
}

// One line on standard error. The paths in it are shown on a terminal with their control
// characters escaped.
void complain(Output& err, const QByteArray& message)
{
    err.write(QByteArray(kProgram.data(), qsizetype(kProgram.size())) + ": "
        + (err.terminal() && needsQuoting(message) ? escaped(message, false) : message) + '\n');
}

int usageError(Output& err, const QByteArray& message)
{
    complain(err, message);
    err.write(Text::tr("Try 'vuvavir --help'.").toUtf8() + '\n');
    return 2;
}

// A skipped pair's line. The reason for a pair whose new name a later pair still holds says that
// reordering carries it out.
void appendSkipLine(QByteArray& text, const Output& out, QByteArrayView oldName,
    QByteArrayView newName, const QString& reason, SkipReason skip)
{
    appendReasonLine(text, oldName, newName,
        skip == SkipReason::HeldByLaterPair ? Text::tr("%1; --reorder carries it out").arg(reason)
                                            : reason,
        out.shown());
}

// What a count mismatch leaves out, after its message: the two inputs with their counts, and the
// last few of `extra`, the entries without a name or the names without an entry as the plan
// gives them, in order. Without them (a plan that did not get as far as pairing) only the counts
// are told.
template <typename Names>
void listUnpaired(Output& err, const QByteArray& folderPath, const QByteArray& namesLabel,
    size_t entryCount, size_t nameCount, const Names& extra)
{
    constexpr size_t kShown = 5;
    const bool moreEntries = entryCount > nameCount;
    const size_t count = moreEntries ? entryCount - nameCount : nameCount - entryCount;
    //: %1 is the folder's path, %2 "%n entries", %3 the names file ("the names file PATH" or
    //: "standard input"), %4 "%n names", %5 "%n entries have no name" or "%n names have no entry".
    QByteArray line = withBytes(Text::tr("the folder %1 has %2 and %3 lists %4; %5"),
        { folderPath, Text::tr("%n entries", nullptr, int(entryCount)).toUtf8(), namesLabel,
            Text::tr("%n names", nullptr, int(nameCount)).toUtf8(),
            (moreEntries ? Text::tr("%n entries have no name", nullptr, int(count))
                         : Text::tr("%n names have no entry", nullptr, int(count)))
                .toUtf8() });
    if (extra.size() != count) {
        complain(err, line);
        return;
    }
    const size_t shown = std::min(count, kShown);
    complain(err,
        shown < count ? withBytes(Text::tr("%1, the last %2:"), { line, QByteArray::number(shown) })
                      : withBytes(Text::tr("%1:"), { line }));
    // Numbered as the batch's order and the names file count them.
    const size_t first = std::min(entryCount, nameCount) + 1;
    QByteArray text;
    for (size_t i = count - shown; i < count; ++i) {
        text += withBytes(moreEntries ? Text::tr("  entry %1: ") : Text::tr("  name %1: "),
            { QByteArray::number(qulonglong(first + i)) });
        err.appendName(text, extra[i]);
        text += '\n';
    }
    err.write(text);
}

// How the messages name the names file: by its path, or as standard input.
QByteArray namesLabelOf(const QByteArray& namesOperand, const QByteArray& namesPath)
{
    return namesOperand == "-" ? Text::tr("standard input").toUtf8()
                               : withBytes(Text::tr("the names file %1"), { namesPath });
}

// What a refusal means: for apply, nothing was renamed; for check, apply would rename nothing.
enum class Consequence { NothingRenamed, NothingWouldBeRenamed };

// A refusal and what it means: after a semicolon, or as a sentence of its own after the
// count-mismatch message, which is one.
QByteArray refusalLine(const QByteArray& message, Consequence consequence)
{
    const bool sentence = message.endsWith('.');
    const QString text = consequence == Consequence::NothingRenamed
        ? (sentence ? Text::tr("%1 Nothing was renamed.") : Text::tr("%1; nothing was renamed"))
        : (sentence ? Text::tr("%1 Apply would rename nothing.")
                    : Text::tr("%1; apply would rename nothing"));
    return withBytes(text, { message });
}

// What apply, resume and undo did; resume and undo say what they refuse on their own.
int report(const BatchReport& r, Output& err)
{
    if (r.status == BatchReport::Status::Refused && !r.unrecorded) {
        complain(err, refusalText(r.why, r.entryCount, r.nameCount));
        return 1;
    }
    QByteArray text;
    for (const PairOutcome& o : r.skipped)
        appendSkipLine(text, err, o.oldBytes, o.newBytes, o.reason, o.skip);
    err.write(text);
    // Moves were made: a last line says in what state they left the batch.
    if (r.unrecorded)
        complain(err, refusalText(r.why, r.entryCount, r.nameCount));
    else if (!r.hidden.empty())
        complain(err, hiddenNoteText(r.hidden, r.why.folderPath));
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
    bool dryRun; // takes -n, --dry-run
};

constexpr Command kCommands[] = {
    { "list", 1, true, false, false },
    { "preview", 2, true, false, false },
    { "check", 2, true, true, true },
    { "apply", 2, true, true, true },
    { "resume", 1, false, false, false },
    { "undo", 1, false, false, false },
    { "history", 1, false, false, false },
};

// Why `name`, at `place` of `count` in the batch's order, could not come back unchanged from a
// names file that lists it on a line of its own; empty when it can.
QByteArray whyNotALine(QByteArrayView name, size_t place, size_t count)
{
    const NamesFile alone = NamesFile::fromBytes(name.toByteArray());
    if (!alone.ok())
        return Text::tr("is not UTF-8, which a names file must be").toUtf8();
    if (alone.count() > 1)
        return Text::tr("holds a line break").toUtf8();
    if (alone.name(0) != name) {
        // The file is trimmed as a whole: only the first and the last name lose anything.
        if (place == 0 && !name.startsWith(alone.name(0)))
            return Text::tr("begins with what a names file loses at its start (white space or a "
                            "byte-order mark)")
                .toUtf8();
        if (place + 1 == count)
            return Text::tr("ends with white space, which a names file loses at its end").toUtf8();
    }
    return {};
}

// The entries of the folder that a batch takes, in its order, one name per line: a names file to
// start from. Refused when a name could not come back from that file unchanged, so that applying
// the list as it is moves nothing.
int listEntries(const QByteArray& folderPath, const BatchOptions& options, Output& out, Output& err)
{
    const Folder folder(folderPathOf(folderPath));
    errno = 0;
    std::optional<Listing> listing = folder.isOpen() ? folder.list() : std::optional<Listing>();
    if (!folder.isOpen() || !listing) {
        const int listError = errno ? errno : EIO;
        RefusalFacts why
            = planning::folderFacts(folder.isOpen() ? RefusalFacts::Cause::FolderUnlisted
                                                    : RefusalFacts::Cause::FolderUnopened,
                folder.path());
        why.error = folder.isOpen() ? listError : folder.openError();
        complain(err, refusalText(why, 0, 0));
        return 1;
    }
    listing->keepOnly(options.only);
    const std::vector<size_t> order = listing->order(options.effectiveOrder(), options.reverse);
    // Each name as the names file reader would read it back. An ASCII name (the common case) can
    // only be cut by a line break (LF, VT, FF, CR) or lose the white space at either end of the
    // file; any other name is read back on its own.
    const auto mayNotComeBack = [&](const detail::NameRef& name, size_t place) {
        if (!name.isAscii() || place == 0 || place + 1 == order.size())
            return !whyNotALine(name.bytes(), place, order.size()).isEmpty();
        for (char c : name.bytes())
            if (c >= '\n' && c <= '\r')
                return true;
        return false;
    };
    // The lines, copied into room made once, and looked at on the way. The names are in listing
    // order and the lines in name order: the names a few lines ahead are asked for early.
    qsizetype size = 0;
    for (const detail::NameRef& name : listing->visible)
        size += name.bytes().size() + 1;
    QByteArray text(size, Qt::Uninitialized);
    char* end = text.data();
    bool same = true;
    constexpr size_t early = 8;
    for (size_t place = 0; place < order.size(); ++place) {
        if (place + early < order.size())
            __builtin_prefetch(&listing->visible[order[place + early]]);
        const detail::NameRef& name = listing->visible[order[place]];
        end = std::copy(name.bytes().begin(), name.bytes().end(), end);
        *end++ = '\n';
        same = same && !mayNotComeBack(name, place);
    }
    if (same) {
        if (out.terminal()) {
            text.clear();
            for (size_t i : order) {
                out.appendName(text, listing->visible[i].bytes());
                text += '\n';
            }
        }
        out.write(text);
        return 0;
    }
    size_t refused = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const QByteArrayView name = listing->visible[order[i]].bytes();
        if (const QByteArray why = whyNotALine(name, i, order.size()); !why.isEmpty()) {
            //: %1 is a name, %2 what is wrong with it ("holds a line break").
            complain(err, withBytes(Text::tr("the name %1 %2"), { quotedName(name), why }));
            ++refused;
        }
    }
    complain(err,
        Text::tr("%n entries cannot stand on a line of a names file; rename them first, nothing "
                 "was listed",
            nullptr, int(refused))
            .toUtf8());
    return 1;
}

// The pairing, one "old => new" line per entry; when there is none, the count-mismatch message
// (on standard output, as the window shows it) and why (on standard error), with status 1.
int preview(const QByteArray& folderOperand, const QByteArray& namesOperand,
    const QByteArray& namesPath, const BatchOptions& options, Output& out, Output& err)
{
    // The plan makes the new names (with --keep-extension, the entries' extensions), and after a
    // count mismatch holds what was left out.
    const Preview preview = previewOf(folderOperand, namesPath, options);
    const Plan& plan = preview.plan;
    if (!preview.paired)
        out.write(preview.text() + '\n');
    bool refused = false;
    for (const RefusalFacts* why : { &preview.folderProblem, &preview.namesProblem })
        if (why->cause != RefusalFacts::Cause::None) {
            complain(err, refusalText(*why, plan.entryCount, plan.nameCount));
            refused = true;
        }
    if (refused)
        return 1;
    if (!preview.paired) {
        listUnpaired(err, plan.folderPath, namesLabelOf(namesOperand, namesPath), plan.entryCount,
            plan.nameCount,
            plan.entryCount > plan.nameCount ? plan.entriesWithoutName : plan.namesWithoutEntry);
        return 1;
    }
    out.write(preview.text(out.shown()));
    return 0;
}

// A refusal of check or apply, with what it means ("nothing was renamed"), and after a count
// mismatch what was left out: `without` holds the entries without a name and the names without an
// entry, one of them empty.
template <typename Names>
int refuse(Output& err, const RefusalFacts& why, Consequence consequence, Plan::Refusal refusal,
    size_t entryCount, size_t nameCount, const QByteArray& folderPath, const QByteArray& namesLabel,
    const Names& entriesWithoutName, const Names& namesWithoutEntry)
{
    complain(err, refusalLine(refusalText(why, entryCount, nameCount), consequence));
    if (refusal == Plan::Refusal::CountMismatch)
        listUnpaired(err, folderPath, namesLabel, entryCount, nameCount,
            entryCount > nameCount ? entriesWithoutName : namesWithoutEntry);
    return 1;
}

// One line per kept batch, newest first: when (local time), how many entries it moved, its state.
int history(const QByteArray& folder, Output& out, Output& err)
{
    RefusalFacts problem;
    const std::vector<BatchSummary> batches = historyOf(folder, &problem);
    if (problem.cause != RefusalFacts::Cause::None) {
        complain(err, refusalText(problem, 0, 0));
        return 1;
    }
    QByteArray text;
    for (const BatchSummary& b : batches) {
        if (!b.problem.isNone()) {
            text += "?                    "
                + withBytes(Text::tr("cannot read the journal %1: %2"),
                    { b.file, journalProblemText(b.problem) })
                + '\n';
            continue;
        }
        text += QDateTime::fromSecsSinceEpoch(b.created).toString(u"yyyy-MM-dd HH:mm:ss").toUtf8()
            + "  "
            + (b.exact ? Text::tr("%n entries moved", nullptr, int(b.moved))
                       : Text::tr("%n entries planned", nullptr, int(b.moved)))
                  .toUtf8()
            + "  "
            //: The state of a batch in the history.
            + (b.state == LastBatch::Finished      ? Text::tr("finished")
                    : b.state == LastBatch::Undone ? Text::tr("undone")
                                                   : Text::tr("interrupted"))
                  .toUtf8()
            + '\n';
    }
    out.write(text);
    return 0;
}

int run(const std::vector<const char*>& operands, BatchOptions options, Output& out, Output& err)
{
    const std::string_view command = operands.front();
    // The engine resolves the folder's path itself; the names file's is made absolute for the
    // messages that name it, except "-", standard input.
    const QByteArray folder(operands[1]);
    const auto namesFileOf = [](const char* operand) {
        return std::string_view(operand) == "-" ? QByteArray("-") : absolutePath(operand);
    };
    const QByteArray namesPath = operands.size() > 2 ? namesFileOf(operands[2]) : QByteArray();
    options.everyOutcome = false;

    if (command == "list")
        return listEntries(folder, options, out, err);
    if (command == "preview")
        return preview(folder, operands[2], namesPath, options, out, err);
    if (command == "check") {
        const Plan plan = planBatch(folder, namesPath, options);
        if (plan.refused())
            return refuse(err, plan.why, Consequence::NothingWouldBeRenamed, plan.refusal,
                plan.entryCount, plan.nameCount, plan.folderPath,
                namesLabelOf(operands[2], namesPath), plan.entriesWithoutName,
                plan.namesWithoutEntry);
        QByteArray text;
        for (const PlannedPair& p : plan.pairs)
            if (p.fate == PlannedPair::Fate::Skip)
                appendSkipLine(text, out, p.oldName, p.newName, p.reason, p.skip);
        //: %n counts the entries of the batch, %1 those that would be renamed, %2 those that would
        //: be skipped. In English the text stays "1 of 1 entries".
        text += Text::tr("%1 of %n entries would be renamed; %2 would be skipped.", nullptr,
                    int(plan.pairs.size()))
                    .arg(qulonglong(plan.renamed))
                    .arg(qulonglong(plan.skipped))
                    .toUtf8()
            + '\n';
        out.write(text);
        return plan.skipped ? 3 : 0;
    }
    if (command == "apply") {
        const BatchReport r = applyBatch(folder, namesPath, options);
        // A batch carried out whose end the journal could not record is no refusal: its message
        // says in what state it is.
        if (r.status == BatchReport::Status::Refused && !r.unrecorded)
            return refuse(err, r.why, Consequence::NothingRenamed, r.refusal, r.entryCount,
                r.nameCount, folderPathOf(folder), namesLabelOf(operands[2], namesPath),
                r.entriesWithoutName, r.namesWithoutEntry);
        return report(r, err);
    }
    if (command == "resume")
        return report(resumeBatch(folder), err);
    if (command == "history")
        return history(folder, out, err);
    const BatchReport undone = undoBatch(folder);
    if (undone.status != BatchReport::Status::Refused)
        out.write(
            Text::tr("%n entries have their old names again.", nullptr, int(undone.done)).toUtf8()
            + '\n');
    return report(undone, err);
}

// The system's text for an errno value.
QByteArray errorText(int error)
{
    return QByteArray(std::strerror(error));
}

// What is damaged at the line of a damaged journal.
QString damageText(journal::Problem::Damage damage)
{
    using Damage = journal::Problem::Damage;
    switch (damage) {
    case Damage::None:
    case Damage::NotJournal:
        return JournalText::tr("not a journal of this program");
    case Damage::BatchLine:
        return JournalText::tr("the batch line");
    case Damage::FolderLine:
        return JournalText::tr("the folder line");
    case Damage::FolderPath:
        return JournalText::tr("the folder's path");
    case Damage::MountLine:
        return JournalText::tr("the mount line");
    case Damage::CreatedLine:
        return JournalText::tr("the created line");
    case Damage::OptionsLine:
        return JournalText::tr("the options line");
    case Damage::StepsLine:
        return JournalText::tr("the steps line");
    case Damage::EndsWithinMoves:
        return JournalText::tr("the journal ends within its moves");
    case Damage::Checksum:
        return JournalText::tr("its checksum does not match");
    case Damage::NotMove:
        return JournalText::tr("not a move");
    case Damage::MoveInode:
        return JournalText::tr("the inode of a move");
    case Damage::MoveName:
        return JournalText::tr("a name that is not one entry of the folder");
    case Damage::NoBegin:
        return JournalText::tr("no begin line after the moves");
    case Damage::IdentityLine:
        return JournalText::tr("an identity line");
    case Damage::SecondBegin:
        return JournalText::tr("a second begin line");
    case Damage::ClaimLine:
        return JournalText::tr("a claim line");
    case Damage::UnknownLine:
        return JournalText::tr("a line of no known kind");
    }
    return {};
}

} // namespace

QByteArray journalProblemText(const journal::Problem& problem)
{
    using Kind = journal::Problem::Kind;
    // A problem of the lock file is said of it by its path; one of a journal, of "it".
    const auto ofFile = [&problem](const QByteArray& why) {
        return problem.lockFile.isEmpty()
            ? why
            : withBytes(
                JournalText::tr("the lock file %1 cannot be used: %2"), { problem.lockFile, why });
    };
    const auto unusable = [&problem](const QString& why) {
        return withBytes(JournalText::tr("the state folder %1 cannot be used: %2"),
            { problem.path, why.toUtf8() });
    };
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::Unopened:
        return ofFile(errorText(problem.error));
    case Kind::Link:
        return ofFile(JournalText::tr("it is a link").toUtf8());
    case Kind::Unexamined:
        return ofFile(JournalText::tr("it cannot be examined").toUtf8());
    case Kind::NotRegular:
        return ofFile(JournalText::tr("it is not a regular file").toUtf8());
    case Kind::TooLarge:
        return ofFile(JournalText::tr("it is too large to be a journal").toUtf8());
    case Kind::Shortened:
        return ofFile(JournalText::tr("it became shorter while it was read").toUtf8());
    case Kind::Damaged:
        //: %2 says what is damaged ("the batch line").
        return ofFile(withBytes(JournalText::tr("it is damaged at line %1 (%2)"),
            { QByteArray::number(qulonglong(problem.line)), damageText(problem.damage).toUtf8() }));
    case Kind::NotJournal:
        return ofFile(JournalText::tr("it is not a journal of this program").toUtf8());
    case Kind::Unreadable:
        return ofFile(JournalText::tr("it cannot be read").toUtf8());
    case Kind::DamagedNearEnd:
        return ofFile(
            JournalText::tr("it is damaged near its end (a checksum does not match)").toUtf8());
    case Kind::LineTooLong:
        return ofFile(JournalText::tr("it is damaged (a line is far too long)").toUtf8());
    case Kind::NoState:
        return ofFile(JournalText::tr("it has no marker of its state").toUtf8());
    case Kind::KeepsBeingReplaced:
        return ofFile(JournalText::tr("it keeps being replaced").toUtf8());
    case Kind::OfAnotherFolder:
        return ofFile(JournalText::tr("it belongs to another folder").toUtf8());
    case Kind::NoStateFolder:
        return JournalText::tr("there is no state folder: neither XDG_STATE_HOME nor HOME is set "
                               "to an absolute path (set one of them)")
            .toUtf8();
    case Kind::StateFolderUnmade:
        return withBytes(JournalText::tr("the state folder %1 cannot be made (%2); make it a "
                                         "folder of your own, or set XDG_STATE_HOME"),
            { problem.path,
                (problem.part.isEmpty() ? QByteArray() : problem.part + ": ")
                    + errorText(problem.error) });
    case Kind::StateFolderUnusable:
        return withBytes(JournalText::tr("the state folder %1 cannot be used: %2"),
            { problem.path, errorText(problem.error) });
    case Kind::StateFolderLink:
        return unusable(
            JournalText::tr("it is a link (make it a folder of its own, or set XDG_STATE_HOME)"));
    case Kind::StateFolderNotFolder:
        return unusable(
            JournalText::tr("it is not a folder (move the file away, or set XDG_STATE_HOME)"));
    case Kind::StateFolderOfAnotherUser:
        return unusable(JournalText::tr(
            "it belongs to another user (make it a folder of your own, or set XDG_STATE_HOME)"));
    case Kind::StateFolderOpen:
        return unusable(JournalText::tr("others can write to it (chmod 700 it)"));
    }
    return {};
}

QByteArray refusalText(
    const RefusalFacts& why, size_t entries, size_t names, const PathShown& shown)
{
    using Cause = RefusalFacts::Cause;
    const auto show = [&shown](const QByteArray& path) { return shown ? shown(path) : path; };
    const QByteArray path = show(why.path);
    const QByteArray folder = show(why.folderPath);
    const QByteArray error = errorText(why.error);
    const bool resume = why.task == RefusalFacts::Task::Resume;
    switch (why.cause) {
    case Cause::None:
        return {};
    case Cause::FolderUnopened:
        return withBytes(Text::tr("cannot open the folder %1: %2"), { path, error });
    case Cause::FolderUnlisted:
        return withBytes(Text::tr("cannot list the folder %1: %2"), { path, error });
    case Cause::NamesUnreadable: {
        //: Stands for the path of the names file in "the names file %1".
        const QByteArray file = why.path == "-" ? Text::tr("on standard input").toUtf8() : path;
        switch (why.namesProblem) {
        case NamesFile::Problem::None:
        case NamesFile::Problem::CannotRead:
            return withBytes(Text::tr("cannot read the names file %1: %2"), { file, error });
        case NamesFile::Problem::NotUtf8:
            return withBytes(Text::tr("the names file %1 is not UTF-8 text (line %2)"),
                { file, QByteArray::number(qulonglong(why.badLine)) });
        case NamesFile::Problem::TooLarge:
            return withBytes(Text::tr("the names file %1 is larger than %2 MiB"),
                { file, QByteArray::number(NamesFile::maximumSize >> 20) });
        }
        return {};
    }
    case Cause::CountMismatch:
        return countMismatchText(entries, names);
    case Cause::Unfinished: {
        QByteArray text = withBytes(Text::tr("the last batch in %1 did not finish; run \"vuvavir "
                                             "resume %1\" to finish it or \"vuvavir undo %1\" to "
                                             "put the old names back"),
            { path });
        if (!why.hiddenName.isEmpty())
            text += withBytes(
                Text::tr(" (an entry of it is under the hidden name %1)"), { why.hiddenName });
        return text;
    }
    case Cause::Busy:
        return withBytes(Text::tr("another batch is renaming entries in %1 right now"), { path });
    case Cause::StateUnusable:
        return journalProblemText(why.journalProblem);
    case Cause::StateFolderUnwritable:
        return withBytes(
            Text::tr("cannot write the journal of the batch in the state folder %1: %2"),
            { path, error });
    case Cause::LastJournalUnreadable:
        return withBytes(Text::tr("cannot read the journal %1 of the last batch in %2 (%3; move it "
                                  "away to go on)"),
            { path, folder, journalProblemText(why.journalProblem) });
    case Cause::JournalUnusable:
    case Cause::JournalOfAnotherFolder:
        return withBytes(Text::tr("cannot use the journal %1 of the last batch in %2: %3; move it "
                                  "out of the state folder (apply works again after that, but "
                                  "that batch can no longer be resumed or undone)"),
            { path, folder,
                why.cause == Cause::JournalOfAnotherFolder
                    ? Text::tr("it belongs to another folder").toUtf8()
                    : journalProblemText(why.journalProblem) });
    case Cause::JournalUnwritable:
        return withBytes(
            Text::tr("cannot write to the journal %1 (%2); nothing was moved"), { path, error });
    case Cause::StartUnrecorded:
        return withBytes(resume ? Text::tr("cannot record the resume in the journal %1 (%2); "
                                           "nothing was moved")
                                : Text::tr("cannot record the undo in the journal %1 (%2); "
                                           "nothing was moved"),
            { path, error });
    case Cause::EndUnrecorded:
        return withBytes(why.task == RefusalFacts::Task::Apply
                ? Text::tr("the batch was carried out, but the journal %1 could not record its "
                           "end (%2): the batch counts as interrupted; once the journal can be "
                           "written, run \"vuvavir resume %3\" to finish it or \"vuvavir undo "
                           "%3\" to put the old names back")
                : resume ? Text::tr("the resume was carried out, but the journal %1 could not "
                                    "record its end (%2); run \"vuvavir resume %3\" again once it "
                                    "can be written")
                         : Text::tr("the undo was carried out, but the journal %1 could not "
                                    "record its end (%2); run \"vuvavir undo %3\" again once it "
                                    "can be written"),
            { path, error, folder });
    case Cause::Changed:
        return Text::tr("the folder or the names file changed since the preview").toUtf8();
    case Cause::NothingToResume:
        return withBytes(Text::tr("there is no batch of %1 to resume"), { path });
    case Cause::NothingToUndo:
        return withBytes(Text::tr("there is no batch of %1 to undo"), { path });
    case Cause::EverythingUndone:
        return withBytes(
            Text::tr("every kept batch of %1 was undone already; there is nothing to undo"),
            { path });
    case Cause::NotInterrupted:
        return withBytes(
            Text::tr("the last batch in %1 is not interrupted; there is nothing to resume"),
            { path });
    case Cause::Remounted:
        return withBytes(Text::tr("the entries of the last batch in %1 cannot be recognised: its "
                                  "file system was mounted again since the batch, and it numbers "
                                  "its entries anew at each mount; nothing was moved (rename them "
                                  "by hand, and move the journal %2 away)"),
            { folder, path });
    }
    return {};
}

QByteArray hiddenNoteText(const std::vector<QByteArray>& hidden, const QByteArray& folderPath)
{
    if (hidden.empty())
        return {};
    //: %1 is the first hidden name (with ", …" after it when there are more), %2 the folder.
    return withBytes(Text::tr("the batch stays open: %n entries are under a hidden name (%1); free "
                              "the name it should have and run \"vuvavir resume %2\", or run "
                              "\"vuvavir undo %2\"",
                         nullptr, int(hidden.size())),
        { hidden[0] + (hidden.size() > 1 ? ", …" : ""), folderPath });
}

const char* usageText()
{
    return "Usage: vuvavir list FOLDER [--order ORDER] [--reverse] [--only PATTERN]...\n"
           "       vuvavir preview FOLDER NAMES [OPTION]...\n"
           "       vuvavir check FOLDER NAMES [OPTION]... [--reorder]\n"
           "       vuvavir apply FOLDER NAMES [OPTION]... [--reorder] [-n]\n"
           "       vuvavir preview|check|apply FOLDER --pairs FILE [OPTION]...\n"
           "       vuvavir resume FOLDER\n"
           "       vuvavir undo FOLDER\n"
           "       vuvavir history FOLDER\n"
           "       vuvavir [open [FOLDER] [NAMES]]\n"
           "       vuvavir --help | --version\n"
           "\n"
           "Renames the visible entries of FOLDER, taken in name order, to the names that the\n"
           "UTF-8 text file NAMES lists one per line (\"-\" reads them from standard input).\n"
           "Without arguments the window opens.\n"
           "\n"
           "Commands:\n"
           "  list        print the entries of FOLDER in the batch's order, one name per line:\n"
           "              a names file to start from\n"
           "  preview     print one \"old => new\" line per entry, or why they cannot be paired\n"
           "  check       tell, moving nothing, which pairs apply would skip and why\n"
           "  apply       rename the entries in place; an existing item is never replaced\n"
           "  resume      finish the last batch of FOLDER after an interruption\n"
           "  undo        give the entries of the newest batch of FOLDER that is not undone\n"
           "              their old names back; run again, it goes one batch further back\n"
           "  history     list the kept batches of FOLDER, newest first\n"
           "  open        open the window, showing FOLDER and NAMES when given (in any order)\n"
           "\n"
           "Options:\n"
           "  --order ORDER     order the entries: numeric (the default; name2 before name10),\n"
           "                    literal (by character code), locale (as file managers do),\n"
           "                    modified (oldest first) or size (smallest first)\n"
           "  --literal         the same as --order literal\n"
           "  --reverse         take the entries in the reverse of that order\n"
           "  --only PATTERN    take only the entries whose names match the shell pattern\n"
           "                    (such as '*.flac'); given again, those matching any of them\n"
           "  --keep-extension  give each new name the extension of its entry's name\n"
           "  --pairs FILE      rename by the two columns of FILE, old name and new name,\n"
           "                    instead of by position: comma-separated for a .csv file,\n"
           "                    tab-separated otherwise; a first row old,new is a header\n"
           "  --reorder         carry out chains, swaps and cycles within the batch through\n"
           "                    temporary names, so that every such pair gets its new name\n"
           "  -n, --dry-run     with apply, tell what it would do as check does; move nothing\n"
           "  -h, --help        show this help and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "On a terminal, names holding control characters are shown quoted as $'...';\n"
           "sent elsewhere, they keep their bytes.\n"
           "\n"
           "Exit status:\n"
           "  0  every pair was renamed (or already had its name)\n"
           "  3  some pairs were skipped; one \"old => new: reason\" line each on standard error\n"
           "  1  refused, nothing was renamed (an input cannot be read, the counts differ, the\n"
           "     last batch of the folder did not finish, the output cannot be written); for\n"
           "     list and preview, nothing could be listed or paired\n"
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
    const Translations translations;
    Output out(outStream);
    Output err(errStream);
    const auto finish = [&](int status) {
        const bool written = out.finish();
        err.finish();
        if (!written && status != 2) {
            complain(
                err, withBytes(Text::tr("cannot write the output: %1"), { std::strerror(errno) }));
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
    const char* dryRun = nullptr; // as it was spelt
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
                    withBytes(Text::tr("unknown order %1 (numeric, literal, locale, modified or "
                                       "size)"),
                        { *order })));
            options.order = *known;
            literal = false;
            forBatches();
        } else if (!optionsEnded && arg == "--reverse") {
            options.reverse = true;
            forBatches();
        } else if (const auto file = valueOf("--pairs")) {
            if (pairsFile)
                return finish(usageError(err, Text::tr("--pairs takes one FILE").toUtf8()));
            pairsFile = *file;
            options.pairs = true;
            forBatches();
        } else if (!optionsEnded && arg == "--only") {
            return finish(usageError(err, Text::tr("--only needs a PATTERN").toUtf8()));
        } else if (!optionsEnded && (arg == "--order" || arg == "--pairs")) {
            return finish(usageError(err, withBytes(Text::tr("%1 needs a value"), { argv[i] })));
        } else if (!optionsEnded && (arg == "-n" || arg == "--dry-run")) {
            dryRun = argv[i];
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return finish(usageError(err, withBytes(Text::tr("unknown option %1"), { argv[i] })));
        } else {
            operands.push_back(argv[i]);
        }
    }
    if (operands.empty())
        return finish(usageError(err, Text::tr("a command is needed").toUtf8()));
    const std::string_view name = operands.front();
    if (name == "open") {
        if (operands.size() > 3 || literal || reorder || batchOption || dryRun)
            return finish(
                usageError(err, Text::tr("open takes at most a FOLDER and a NAMES file").toUtf8()));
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
                return finish(
                    usageError(err, Text::tr("open takes one FOLDER and one NAMES file").toUtf8()));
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
        return finish(
            usageError(err, withBytes(Text::tr("unknown command %1"), { operands.front() })));
    // --pairs FILE stands for the NAMES operand; list takes neither.
    const bool pairsApply = pairsFile && command->operands == 2;
    if (pairsFile && !pairsApply)
        return finish(usageError(
            err, withBytes(Text::tr("%1 does not apply to %2"), { "--pairs", operands.front() })));
    const size_t wanted = command->operands - (pairsApply ? 1 : 0);
    if (operands.size() != wanted + 1)
        return finish(usageError(err,
            withBytes(wanted == 2 ? Text::tr("expected a FOLDER and a NAMES file after %1")
                                  : Text::tr("expected a FOLDER after %1"),
                { operands.front() })));
    if (pairsApply)
        operands.push_back(pairsFile->constData());
    const char* misplaced = literal && !command->ordering ? "--literal"
        : reorder && !command->reorder                    ? "--reorder"
        : batchOption && !command->ordering               ? batchOption
        : dryRun && !command->dryRun                      ? dryRun
                                                          : nullptr;
    if (misplaced)
        return finish(usageError(
            err, withBytes(Text::tr("%1 does not apply to %2"), { misplaced, operands.front() })));
    // A dry run of apply is what check tells.
    if (dryRun)
        operands.front() = "check";

    // A large folder makes buffers of several megabytes that come and go; keeping freed memory
    // for reuse spares the system zeroing fresh pages for each of them.
    ::mallopt(M_MMAP_THRESHOLD, 256 << 20);
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
    options.literal = literal ? 1 : 0;
    options.reorder = reorder;
    return finish(run(operands, std::move(options), out, err));
}

} // namespace vuvavir
