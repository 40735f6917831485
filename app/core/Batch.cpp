#include "Batch.h"

#include "Folder.h"
#include "Journal.h"

#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstring>
#include <ctime>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

constexpr std::int32_t kFree = -2;    // a name nobody holds (any more)
constexpr std::int32_t kOutside = -1; // a name held by an entry outside the batch

// Names to holders, for the simulation of a batch: open addressing over views of the names.
class NameTable {
public:
    explicit NameTable(size_t expected)
    {
        size_t size = 16;
        while (size < 2 * expected + 16)
            size *= 2;
        slots_.assign(size, Slot {});
        mask_ = size - 1;
    }
    // The holder of `name`, or kFree.
    std::int32_t find(QByteArrayView name) const
    {
        for (size_t i = hash(name);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (!s.used)
                return kFree;
            if (s.name == name)
                return s.holder;
        }
    }
    void set(QByteArrayView name, std::int32_t holder)
    {
        for (size_t i = hash(name);; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (!s.used) {
                s = { name, holder, true };
                return;
            }
            if (s.name == name) {
                s.holder = holder;
                return;
            }
        }
    }

private:
    struct Slot {
        QByteArrayView name;
        std::int32_t holder = kFree;
        bool used = false;
    };
    size_t hash(QByteArrayView name) const { return qHash(name, 0) & mask_; }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
};

QString reasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::None:
    case SkipReason::Unusable:
        return {};
    case SkipReason::TakenOutside:
        return u"the new name is taken by an entry outside the batch"_s;
    case SkipReason::TakenByEarlierPair:
        return u"the new name is taken by an earlier pair of this batch"_s;
    case SkipReason::HeldByLaterPair:
        return u"the new name is held by an entry that this batch renames later (a chain or a swap)"_s;
    case SkipReason::HeldByStayingEntry:
        return u"the new name is held by an entry of this batch that keeps its name"_s;
    }
    return {};
}

QByteArray errorText(int error)
{
    return QByteArray(std::strerror(error));
}

// What planning reads from the disk, once.
struct Inputs {
    explicit Inputs(const QByteArray& folderPath)
        : folder(cleanAbsolutePath(folderPath))
    {
    }
    Folder folder;
    std::optional<Listing> listing;
    int listError = 0;
    NamesFile names;
};

void readInto(Inputs& in, const QByteArray& namesPath)
{
    in.names = NamesFile::read(namesPath);
    if (in.folder.isOpen()) {
        errno = 0;
        in.listing = in.folder.list();
        if (!in.listing)
            in.listError = errno ? errno : EIO;
    }
}

QByteArray folderProblemOf(const Inputs& in)
{
    if (!in.folder.isOpen())
        return "cannot open the folder " + in.folder.path() + ": " + errorText(in.folder.openError());
    if (!in.listing)
        return "cannot list the folder " + in.folder.path() + ": " + errorText(in.listError);
    return {};
}

QByteArray unfinishedMessage(const QByteArray& path)
{
    return "the last batch in " + path + " did not finish; run \"vuvavir resume " + path
        + "\" to finish it or \"vuvavir undo " + path + "\" to put the old names back";
}

// The in-order rule: every pair is tried in turn against the folder as the earlier pairs left it.
void simulateInOrder(Plan& plan, NameTable& holders)
{
    std::vector<bool> moved(plan.pairs.size(), false);
    for (size_t i = 0; i < plan.pairs.size(); ++i) {
        PlannedPair& p = plan.pairs[i];
        if (p.fate != PlannedPair::Fate::Rename)
            continue;
        plan.steps.push_back({ std::uint32_t(i) });
        const std::int32_t h = holders.find(p.newName);
        if (h == kFree) {
            holders.set(p.oldName, kFree);
            holders.set(p.newName, std::int32_t(i));
            moved[i] = true;
            continue;
        }
        p.fate = PlannedPair::Fate::Skip;
        p.skip = h == kOutside      ? SkipReason::TakenOutside
            : moved[size_t(h)]      ? SkipReason::TakenByEarlierPair
            : size_t(h) > i         ? SkipReason::HeldByLaterPair
                                    : SkipReason::HeldByStayingEntry;
    }
}

// The reordering rule: a pair whose new name another pair of the batch holds waits for that pair
// to move; a cycle is broken by moving one of its entries to a temporary name first. Each name is
// the target of at most one pair (the first that asks for it), so the pairs that wait on each
// other form simple chains and cycles.
void simulateReordered(Plan& plan, NameTable& holders)
{
    const size_t n = plan.pairs.size();
    constexpr std::int64_t kEnd = -1;
    std::vector<std::int64_t> next(n, kEnd), pred(n, kEnd);
    enum class Mark : unsigned char { Unknown, Walking, Resolvable, Cycle, Blocked };
    std::vector<Mark> mark(n, Mark::Unknown);
    std::vector<bool> candidate(n, false);
    std::vector<std::int32_t> winnerOf(n, -1);

    NameTable winners(n);
    for (size_t i = 0; i < n; ++i) {
        if (plan.pairs[i].fate != PlannedPair::Fate::Rename)
            continue;
        const std::int32_t w = winners.find(plan.pairs[i].newName);
        if (w == kFree) {
            winners.set(plan.pairs[i].newName, std::int32_t(i));
            candidate[i] = true;
        } else {
            winnerOf[i] = w;
        }
    }
    for (size_t i = 0; i < n; ++i) {
        if (!candidate[i])
            continue;
        const std::int32_t h = holders.find(plan.pairs[i].newName);
        if (h == kFree)
            continue;
        if (h == kOutside) {
            mark[i] = Mark::Blocked;
            plan.pairs[i].skip = SkipReason::TakenOutside;
        } else if (!candidate[size_t(h)]) {
            mark[i] = Mark::Blocked;
            plan.pairs[i].skip = SkipReason::HeldByStayingEntry;
        } else {
            next[i] = h;
            pred[size_t(h)] = std::int64_t(i);
        }
    }
    std::vector<size_t> walk;
    for (size_t i = 0; i < n; ++i) {
        if (!candidate[i] || mark[i] != Mark::Unknown)
            continue;
        walk.clear();
        std::int64_t at = std::int64_t(i);
        while (at != kEnd && mark[size_t(at)] == Mark::Unknown) {
            mark[size_t(at)] = Mark::Walking;
            walk.push_back(size_t(at));
            at = next[size_t(at)];
        }
        Mark outcome = Mark::Resolvable;
        if (at != kEnd) {
            const Mark reached = mark[size_t(at)];
            outcome = reached == Mark::Walking ? Mark::Cycle
                : reached == Mark::Blocked     ? Mark::Blocked
                                               : Mark::Resolvable;
        }
        for (size_t k : walk) {
            mark[k] = outcome;
            if (outcome == Mark::Blocked)
                plan.pairs[k].skip = SkipReason::HeldByStayingEntry;
        }
    }

    // The moves: each chain from its free end back to its start, each cycle through a temporary
    // name, in the order of the first pair of each.
    std::vector<bool> emitted(n, false);
    std::int32_t temporaries = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!candidate[i] || emitted[i])
            continue;
        if (mark[i] == Mark::Resolvable) {
            size_t end = i;
            while (next[end] != kEnd)
                end = size_t(next[end]);
            for (std::int64_t x = std::int64_t(end); x != kEnd; x = pred[size_t(x)]) {
                plan.steps.push_back({ std::uint32_t(x) });
                emitted[size_t(x)] = true;
            }
        } else if (mark[i] == Mark::Cycle) {
            const std::int32_t t = temporaries++;
            plan.steps.push_back({ std::uint32_t(i), -1, t });
            emitted[i] = true;
            for (std::int64_t x = pred[i]; x != std::int64_t(i); x = pred[size_t(x)]) {
                plan.steps.push_back({ std::uint32_t(x) });
                emitted[size_t(x)] = true;
            }
            plan.steps.push_back({ std::uint32_t(i), t, -1 });
        }
    }
    for (size_t i = 0; i < n; ++i) {
        PlannedPair& p = plan.pairs[i];
        if (p.fate != PlannedPair::Fate::Rename)
            continue;
        if (candidate[i]) {
            if (mark[i] == Mark::Blocked)
                p.fate = PlannedPair::Fate::Skip;
            continue;
        }
        const PlannedPair& w = plan.pairs[size_t(winnerOf[i])];
        p.fate = PlannedPair::Fate::Skip;
        p.skip = mark[size_t(winnerOf[i])] == Mark::Blocked ? w.skip : SkipReason::TakenByEarlierPair;
    }
}

Plan planFrom(Inputs& in, BatchOptions options, const QByteArray& namesPath)
{
    Plan plan;
    plan.options = options;
    plan.folderPath = in.folder.path();
    plan.folderDevice = in.folder.device();
    plan.folderInode = in.folder.inode();
    plan.entryCount = in.listing ? in.listing->visible.size() : 0;
    plan.nameCount = in.names.count();

    if (const QByteArray problem = folderProblemOf(in); !problem.isEmpty()) {
        plan.refusal = Plan::Refusal::FolderUnreadable;
        plan.message = problem;
        return plan;
    }
    if (const auto last = journal::lastState(plan.folderDevice, plan.folderInode)) {
        if (!last->state) {
            plan.refusal = Plan::Refusal::JournalUnusable;
            plan.message = "cannot read the journal " + last->file + " of the last batch in "
                + plan.folderPath;
            return plan;
        }
        if (*last->state == journal::State::Applying || *last->state == journal::State::Undoing) {
            plan.refusal = Plan::Refusal::Unfinished;
            plan.message = unfinishedMessage(plan.folderPath);
            return plan;
        }
    }
    if (!in.names.ok()) {
        plan.refusal = Plan::Refusal::NamesUnreadable;
        plan.message = in.names.problemText(namesPath);
        return plan;
    }
    if (plan.entryCount != plan.nameCount) {
        plan.refusal = Plan::Refusal::CountMismatch;
        plan.message = "Directory has " + QByteArray::number(qulonglong(plan.entryCount))
            + " files but file lists " + QByteArray::number(qulonglong(plan.nameCount)) + " names.";
        return plan;
    }

    Listing& listing = *in.listing;
    const std::vector<size_t> order = listing.order(options.literal != 0);
    const long fromSystem = ::fpathconf(in.folder.fd(), _PC_NAME_MAX);
    const long nameMax = fromSystem > 0 ? fromSystem : 255;
    plan.pairs.resize(order.size());
    NameTable holders(listing.all.size() + order.size());
    for (const Listing::Entry& e : listing.all)
        holders.set(listing.nameOf(e), kOutside);
    for (size_t i = 0; i < order.size(); ++i) {
        PlannedPair& p = plan.pairs[i];
        p.oldName = listing.visible[order[i]].bytes();
        p.inode = listing.visibleInodes[order[i]];
        p.newName = in.names.name(i);
        holders.set(p.oldName, std::int32_t(i));
        if (auto why = detail::unusableNameReason(p.newName.toByteArray(), nameMax)) {
            p.fate = PlannedPair::Fate::Skip;
            p.skip = SkipReason::Unusable;
            p.reason = *why;
        } else if (p.newName == p.oldName) {
            p.fate = PlannedPair::Fate::Unchanged;
        }
    }
    if (options.reorder)
        simulateReordered(plan, holders);
    else
        simulateInOrder(plan, holders);
    for (PlannedPair& p : plan.pairs) {
        if (p.fate == PlannedPair::Fate::Skip && p.skip != SkipReason::Unusable)
            p.reason = reasonText(p.skip);
        plan.renamed += p.fate == PlannedPair::Fate::Rename;
        plan.unchanged += p.fate == PlannedPair::Fate::Unchanged;
        plan.skipped += p.fate == PlannedPair::Fate::Skip;
    }
    plan.names = std::move(in.names);
    plan.listing = std::move(listing.packed);
    return plan;
}

BatchReport refusedReport(const QByteArray& message,
                          Plan::Refusal refusal = Plan::Refusal::JournalUnusable)
{
    BatchReport r;
    r.status = BatchReport::Status::Refused;
    r.message = message;
    r.refusal = refusal;
    return r;
}

BatchReport refusedReport(const Plan& plan)
{
    BatchReport r = refusedReport(plan.message, plan.refusal);
    r.entryCount = plan.entryCount;
    r.nameCount = plan.nameCount;
    return r;
}

PairOutcome outcomeOf(QByteArrayView oldName, QByteArrayView newName)
{
    PairOutcome o;
    o.oldBytes = oldName.toByteArray();
    o.newBytes = newName.toByteArray();
    o.oldName = detail::NameRef(oldName).text();
    o.newName = detail::NameRef(newName).text();
    return o;
}

// Reports progress a few times a second and records it in the journal, cheaply: the clock is read
// once every 64 moves.
class Progress {
public:
    Progress(const BatchObserver& observer, journal::Writer& writer, size_t total)
        : observer_(observer)
        , writer_(writer)
        , total_(total)
        , last_(std::chrono::steady_clock::now())
    {
    }
    void moved(size_t step)
    {
        if (observer_.afterMove)
            observer_.afterMove(step);
        if ((step & 63) != 63)
            return;
        const auto now = std::chrono::steady_clock::now();
        if (now - last_ < std::chrono::milliseconds(100) && (step & 4095) != 4095)
            return;
        last_ = now;
        writer_.mark("done " + QByteArray::number(qulonglong(step + 1)));
        if (observer_.progress)
            observer_.progress(step + 1, total_);
    }

private:
    const BatchObserver& observer_;
    journal::Writer& writer_;
    size_t total_;
    std::chrono::steady_clock::time_point last_;
};

// Where an entry is: true when `name` in the folder is the entry with `inode`.
bool isAt(int dirfd, std::uint64_t device, std::uint64_t inode, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && std::uint64_t(st.st_ino) == inode && std::uint64_t(st.st_dev) == device;
}

bool exists(int dirfd, const QByteArray& name)
{
    struct stat st {};
    return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entries of a journal, each with its first and last name, in the order of their first move.
struct JournalEntry {
    std::uint64_t inode;
    size_t first; // its first move
    size_t last;  // its last move
    int error = 0;
};

std::vector<JournalEntry> entriesOf(const journal::Journal& j)
{
    std::vector<JournalEntry> entries;
    QHash<std::uint64_t, size_t> index;
    for (size_t k = 0; k < j.moves.size(); ++k) {
        const auto it = index.constFind(j.moves[k].inode);
        if (it == index.cend()) {
            index.insert(j.moves[k].inode, entries.size());
            entries.push_back({ j.moves[k].inode, k, k });
        } else {
            entries[*it].last = k;
        }
    }
    return entries;
}

// Why an entry is not where it should be, from what is at the names of its moves.
QString whereabouts(int dirfd, std::uint64_t device, const journal::Journal& j,
                    const JournalEntry& e, const QByteArray& wanted, const QByteArray& stayed,
                    int error)
{
    if (isAt(dirfd, device, e.inode, stayed)) {
        if (error == EEXIST || (error == 0 && exists(dirfd, wanted)))
            return u"the name is taken by another entry"_s;
        return error ? QString::fromLocal8Bit(std::strerror(error))
                     : u"the entry keeps its name"_s;
    }
    for (size_t k = e.first; k <= e.last; ++k) {
        const journal::Move& m = j.moves[k];
        if (m.inode != e.inode)
            continue;
        for (const QByteArray& name : { m.from, m.to, j.caseTemporary(k) })
            if (name != wanted && name != stayed && isAt(dirfd, device, e.inode, name))
                return u"the entry is now named "_s + detail::NameRef(name).text();
    }
    return u"the entry is no longer in the folder under a name of this batch"_s;
}

// Carries the journal's moves forward: each move whose entry is still where the move starts is
// made; a case-only rename cut short is completed. Then every entry is checked at its last name.
BatchReport runForward(const Folder& folder, journal::Journal& j, journal::Writer& writer,
                       const BatchObserver& observer)
{
    detail::Mover mover(folder.fd());
    std::vector<int> errors(j.moves.size(), 0);
    Progress progress(observer, writer, j.moves.size());
    const std::uint64_t dev = folder.device();
    for (size_t k = 0; k < j.moves.size(); ++k) {
        const journal::Move& m = j.moves[k];
        const QByteArray temporary = j.caseTemporary(k);
        if (isAt(folder.fd(), dev, m.inode, m.to)) {
            // done already
        } else if (isAt(folder.fd(), dev, m.inode, m.from)) {
            errors[k] = mover.move(m.from, m.to, temporary);
        } else if (isAt(folder.fd(), dev, m.inode, temporary)) {
            errors[k] = mover.moveNoReplace(temporary, m.to);
            if (errors[k] != 0)
                mover.moveNoReplace(temporary, m.from);
        }
        progress.moved(k);
    }
    BatchReport report;
    for (const JournalEntry& e : entriesOf(j)) {
        const QByteArray& start = j.moves[e.first].from;
        const QByteArray& end = j.moves[e.last].to;
        if (isAt(folder.fd(), dev, e.inode, end)) {
            ++report.done;
            continue;
        }
        int error = 0;
        for (size_t k = e.first; k <= e.last; ++k)
            if (j.moves[k].inode == e.inode && errors[k])
                error = errors[k];
        PairOutcome o = outcomeOf(start, end);
        o.result = PairOutcome::Result::Failed;
        o.error = error;
        o.reason = whereabouts(folder.fd(), dev, j, e, end, start, error);
        report.skipped.push_back(std::move(o));
    }
    report.status = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
    return report;
}

// Carries the journal's moves back, last first; then every entry is checked at its first name.
BatchReport runBackward(const Folder& folder, journal::Journal& j, journal::Writer& writer,
                        const BatchObserver& observer)
{
    detail::Mover mover(folder.fd());
    std::vector<int> errors(j.moves.size(), 0);
    Progress progress(observer, writer, j.moves.size());
    const std::uint64_t dev = folder.device();
    for (size_t done = 0; done < j.moves.size(); ++done) {
        const size_t k = j.moves.size() - 1 - done;
        const journal::Move& m = j.moves[k];
        const QByteArray temporary = j.caseTemporary(k);
        if (isAt(folder.fd(), dev, m.inode, m.to))
            errors[k] = mover.move(m.to, m.from, temporary);
        else if (isAt(folder.fd(), dev, m.inode, temporary))
            errors[k] = mover.moveNoReplace(temporary, m.from);
        progress.moved(done);
    }
    BatchReport report;
    for (const JournalEntry& e : entriesOf(j)) {
        const QByteArray& start = j.moves[e.first].from;
        const QByteArray& end = j.moves[e.last].to;
        if (isAt(folder.fd(), dev, e.inode, start)) {
            ++report.done;
            continue;
        }
        int error = 0;
        for (size_t k = e.first; k <= e.last; ++k)
            if (j.moves[k].inode == e.inode && errors[k])
                error = errors[k];
        PairOutcome o = outcomeOf(end, start);
        o.result = PairOutcome::Result::Failed;
        o.error = error;
        o.reason = whereabouts(folder.fd(), dev, j, e, start, end, error);
        report.skipped.push_back(std::move(o));
    }
    report.status = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
    return report;
}

} // namespace

bool Plan::samePairing(const Plan& other) const
{
    if (refusal != other.refusal || entryCount != other.entryCount || nameCount != other.nameCount
        || folderDevice != other.folderDevice || folderInode != other.folderInode
        || pairs.size() != other.pairs.size())
        return false;
    for (size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].oldName != other.pairs[i].oldName || pairs[i].newName != other.pairs[i].newName)
            return false;
    return true;
}

Plan planBatch(const QByteArray& folderPath, const QByteArray& namesPath, BatchOptions options)
{
    Inputs in(folderPath);
    readInto(in, namesPath);
    if (in.folder.isOpen()) {
        const journal::FolderLock lock(in.folder.device(), in.folder.inode());
        if (lock.busy()) {
            Plan plan = planFrom(in, options, namesPath);
            plan.refusal = Plan::Refusal::Busy;
            plan.message = "another batch is renaming entries in " + in.folder.path() + " right now";
            return plan;
        }
    }
    return planFrom(in, options, namesPath);
}

Preview previewOf(const QByteArray& folderPath, const QByteArray& namesPath, int literal)
{
    Inputs in(folderPath);
    readInto(in, namesPath);
    Preview preview;
    preview.folderProblem = folderProblemOf(in);
    preview.namesProblem = in.names.problemText(namesPath);
    const size_t entries = in.listing ? in.listing->visible.size() : 0;
    const size_t names = in.names.count();
    if (entries != names) {
        preview.text = "Directory has " + QByteArray::number(qulonglong(entries))
            + " files but file lists " + QByteArray::number(qulonglong(names)) + " names.";
        return preview;
    }
    preview.paired = true;
    if (!in.listing)
        return preview;
    const std::vector<size_t> order = in.listing->order(literal != 0);
    qsizetype size = 0;
    for (size_t i = 0; i < entries; ++i)
        size += in.listing->visible[i].bytes().size() + in.names.name(i).size() + 5;
    preview.text.reserve(size);
    for (size_t i = 0; i < entries; ++i) {
        const detail::NameRef& old = in.listing->visible[order[i]];
        // A name that is not UTF-8 shows as its text does, with U+FFFD.
        if (old.isAscii() || old.bytes().isValidUtf8())
            preview.text += old.bytes();
        else
            preview.text += old.text().toUtf8();
        preview.text += " => ";
        preview.text += in.names.name(i);
        preview.text += '\n';
    }
    return preview;
}

BatchReport applyBatch(const QByteArray& folderPath, const QByteArray& namesPath,
                       BatchOptions options, const Plan* shown, const BatchObserver& observer)
{
    Inputs in(folderPath);
    if (!in.folder.isOpen()) {
        readInto(in, namesPath);
        return refusedReport(planFrom(in, options, namesPath));
    }
    const journal::FolderLock lock(in.folder.device(), in.folder.inode());
    if (lock.busy())
        return refusedReport("another batch is renaming entries in " + in.folder.path()
                                 + " right now",
                             Plan::Refusal::Busy);
    if (!lock.held())
        return refusedReport("cannot write the journal in the state folder");
    readInto(in, namesPath);
    Plan plan = planFrom(in, options, namesPath);
    if (plan.refused())
        return refusedReport(plan);
    if (shown && !plan.samePairing(*shown))
        return refusedReport("the folder or the names file changed since the preview",
                             Plan::Refusal::Changed);

    journal::Journal j;
    j.batch = journal::newBatchId();
    j.folderPath = plan.folderPath;
    j.folderDevice = plan.folderDevice;
    j.folderInode = plan.folderInode;
    j.created = std::int64_t(std::time(nullptr));
    j.literal = options.literal != 0;
    j.reorder = options.reorder;
    j.moves.reserve(plan.steps.size());
    std::vector<QByteArray> from(plan.steps.size()), to(plan.steps.size());
    for (size_t k = 0; k < plan.steps.size(); ++k) {
        const Step& s = plan.steps[k];
        const PlannedPair& p = plan.pairs[s.pair];
        journal::Move m;
        m.inode = p.inode;
        m.from = s.fromTemporary >= 0 ? j.temporary(size_t(s.fromTemporary)) : p.oldName.toByteArray();
        m.to = s.toTemporary >= 0 ? j.temporary(size_t(s.toTemporary)) : p.newName.toByteArray();
        j.moves.push_back(std::move(m));
    }

    BatchReport report;
    report.entryCount = plan.entryCount;
    report.nameCount = plan.nameCount;
    report.outcomes.reserve(plan.pairs.size());
    for (const PlannedPair& p : plan.pairs) {
        PairOutcome o = outcomeOf(p.oldName, p.newName);
        if (p.fate == PlannedPair::Fate::Unchanged) {
            o.result = PairOutcome::Result::Unchanged;
        } else if (p.skip == SkipReason::Unusable) {
            o.result = PairOutcome::Result::NotApplied;
            o.reason = p.reason;
        } else if (p.fate == PlannedPair::Fate::Skip) {
            o.result = PairOutcome::Result::Failed; // tried below only without reordering
            o.error = EEXIST;
            o.reason = p.reason;
        }
        report.outcomes.push_back(std::move(o));
    }

    if (!j.moves.empty()) {
        journal::Writer writer;
        if (!writer.create(j))
            return refusedReport("cannot write the journal of the batch in the state folder");
        detail::Mover mover(in.folder.fd());
        Progress progress(observer, writer, j.moves.size());
        std::vector<bool> atTemporary(plan.pairs.size(), false);
        for (size_t k = 0; k < j.moves.size(); ++k) {
            const Step& s = plan.steps[k];
            const PlannedPair& p = plan.pairs[s.pair];
            PairOutcome& o = report.outcomes[qsizetype(s.pair)];
            const journal::Move& m = j.moves[k];
            if (s.fromTemporary >= 0 && !atTemporary[s.pair]) {
                progress.moved(k); // its move to the temporary name failed: it stayed
                continue;
            }
            const int error = mover.move(m.from, m.to, j.caseTemporary(k));
            int result = error;
            if (error == 0 && s.toTemporary >= 0)
                atTemporary[s.pair] = true;
            if (error != 0 && s.fromTemporary >= 0) {
                // The new name was taken meanwhile: back to the old one, if that is still free.
                if (mover.moveNoReplace(m.from, p.oldName.toByteArray()) != 0) {
                    o.reason = u"left under the temporary name "_s + QString::fromUtf8(m.from);
                    result = -1;
                }
            }
            if (s.toTemporary >= 0 && error == 0) {
                progress.moved(k);
                continue; // the outcome is that of its move from the temporary name
            }
            if (error == 0) {
                o.result = PairOutcome::Result::Moved;
                o.reason.clear();
                o.error = 0;
            } else {
                o.result = PairOutcome::Result::Failed;
                o.error = error;
                if (result != -1 && (error != EEXIST || o.reason.isEmpty()))
                    o.reason = QString::fromLocal8Bit(std::strerror(error));
            }
            progress.moved(k);
        }
        writer.mark("finished", true);
        journal::prune(plan.folderDevice, plan.folderInode);
    }
    for (const PairOutcome& o : report.outcomes) {
        if (o.result == PairOutcome::Result::Moved)
            ++report.done;
        else if (o.result == PairOutcome::Result::Unchanged)
            ++report.unchanged;
        else
            report.skipped.push_back(o);
    }
    report.status = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
    return report;
}

namespace {

enum class Direction { Forward, Backward };

BatchReport recover(const QByteArray& folderPath, Direction wanted, const BatchObserver& observer)
{
    const Folder folder(cleanAbsolutePath(folderPath));
    if (!folder.isOpen())
        return refusedReport("cannot open the folder " + folder.path() + ": "
                             + errorText(folder.openError()));
    const journal::FolderLock lock(folder.device(), folder.inode());
    if (lock.busy())
        return refusedReport("another batch is renaming entries in " + folder.path() + " right now",
                             Plan::Refusal::Busy);
    if (!lock.held())
        return refusedReport("cannot use the state folder");
    QByteArray unreadable;
    auto j = journal::latest(folder.device(), folder.inode(), &unreadable);
    if (!j)
        return refusedReport(unreadable.isEmpty()
                                 ? "there is no batch of " + folder.path() + " to "
                                     + (wanted == Direction::Forward ? "resume" : "undo")
                                 : "cannot read the journal " + unreadable);
    journal::Writer writer;
    if (!writer.open(*j))
        return refusedReport("cannot write the journal " + j->file);
    if (wanted == Direction::Forward) {
        if (j->state == journal::State::Finished || j->state == journal::State::Undone)
            return refusedReport("the last batch in " + folder.path()
                                 + " is not interrupted; there is nothing to resume");
        if (j->state == journal::State::Undoing)
            wanted = Direction::Backward; // what was cut short was an undo: it is finished
    } else if (j->state == journal::State::Undone) {
        return refusedReport("the last batch in " + folder.path()
                             + " was undone already; there is nothing to undo");
    }
    BatchReport report;
    if (wanted == Direction::Forward) {
        writer.mark("resume", true);
        report = runForward(folder, *j, writer, observer);
        writer.mark("finished", true);
    } else {
        writer.mark("undo", true);
        report = runBackward(folder, *j, writer, observer);
        writer.mark("undone", true);
    }
    return report;
}

} // namespace

BatchReport resumeBatch(const QByteArray& folderPath, const BatchObserver& observer)
{
    return recover(folderPath, Direction::Forward, observer);
}

BatchReport undoBatch(const QByteArray& folderPath, const BatchObserver& observer)
{
    return recover(folderPath, Direction::Backward, observer);
}

LastBatch lastBatchOf(const QByteArray& folderPath)
{
    const Folder folder(cleanAbsolutePath(folderPath));
    if (!folder.isOpen())
        return LastBatch::None;
    {
        const journal::FolderLock lock(folder.device(), folder.inode());
        if (lock.busy())
            return LastBatch::Running;
    }
    const auto last = journal::lastState(folder.device(), folder.inode());
    if (!last)
        return LastBatch::None;
    if (!last->state)
        return LastBatch::Interrupted;
    switch (*last->state) {
    case journal::State::Finished:
        return LastBatch::Finished;
    case journal::State::Undone:
        return LastBatch::Undone;
    case journal::State::Applying:
    case journal::State::Undoing:
        return LastBatch::Interrupted;
    }
    return LastBatch::None;
}

} // namespace vuvavir
