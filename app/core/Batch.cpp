#include "Batch.h"

#include "Folder.h"
#include "Journal.h"

#include <QHash>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

constexpr std::int32_t kFree = -2; // a name nobody holds (any more)
constexpr std::int32_t kOutside = -1; // a name held by an entry outside the batch

// Names to holders, for the simulation of a batch: open addressing over slots of eight bytes (a
// name's hash and where the name is kept), so that the table stays small enough for the caches and
// a probe reads the name itself only when the hashes agree.
class NameTable {
public:
    explicit NameTable(size_t expected)
    {
        size_t size = 16;
        while (size < 2 * expected + 16)
            size *= 2;
        slots_.assign(size, Slot {});
        mask_ = size - 1;
        names_.reserve(expected);
    }
    // Asks the processor for the slot where a search for `name` starts: the names are looked up
    // in an order known in advance.
    void prefetch(QByteArrayView name) const { __builtin_prefetch(&slots_[hash(name) & mask_]); }
    // The holder of `name`, or kFree.
    std::int32_t find(QByteArrayView name) const
    {
        const std::uint32_t h = hash(name);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.index == 0)
                return kFree;
            if (s.hash == h && names_[s.index - 1].name == name)
                return names_[s.index - 1].holder;
        }
    }
    void set(QByteArrayView name, std::int32_t holder) { this->holder(name) = holder; }
    // The holder of `name`, which can be changed; kFree for a name not seen before. The
    // reference stays valid while no more than the expected number of names are added.
    std::int32_t& holder(QByteArrayView name)
    {
        const std::uint32_t h = hash(name);
        for (size_t i = h & mask_;; i = (i + 1) & mask_) {
            Slot& s = slots_[i];
            if (s.index == 0) {
                names_.push_back({ name, kFree });
                s = { h, std::uint32_t(names_.size()) };
                return names_.back().holder;
            }
            if (s.hash == h && names_[s.index - 1].name == name)
                return names_[s.index - 1].holder;
        }
    }

private:
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t index = 0; // 1 + the place in names_, 0 for an empty slot
    };
    struct Named {
        QByteArrayView name;
        std::int32_t holder;
    };
    static std::uint32_t hash(QByteArrayView name)
    {
        // FNV-1a, then mixed, so that the low bits that pick the slot depend on every byte.
        std::uint64_t h = 1469598103934665603ULL;
        for (char c : name)
            h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
        h ^= h >> 29;
        h *= 0xbf58476d1ce4e5b9ULL;
        h ^= h >> 32;
        return std::uint32_t(h);
    }

    std::vector<Slot> slots_;
    std::vector<Named> names_;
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
        return "cannot open the folder " + in.folder.path() + ": "
            + errorText(in.folder.openError());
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
void simulateInOrder(
    Plan& plan, NameTable& holders, const std::vector<std::int32_t*>& oldNameHolder)
{
    std::vector<bool> moved(plan.pairs.size(), false);
    constexpr size_t ahead = 16;
    for (size_t i = 0; i < plan.pairs.size(); ++i) {
        if (i + ahead < plan.pairs.size())
            holders.prefetch(plan.pairs[i + ahead].newName);
        PlannedPair& p = plan.pairs[i];
        if (p.fate != PlannedPair::Fate::Rename)
            continue;
        plan.steps.push_back({ std::uint32_t(i) });
        std::int32_t& holder = holders.holder(p.newName);
        const std::int32_t h = holder;
        if (h == kFree) {
            *oldNameHolder[i] = kFree;
            holder = std::int32_t(i);
            moved[i] = true;
            continue;
        }
        p.fate = PlannedPair::Fate::Skip;
        p.skip = h == kOutside ? SkipReason::TakenOutside
            : moved[size_t(h)] ? SkipReason::TakenByEarlierPair
            : size_t(h) > i    ? SkipReason::HeldByLaterPair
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
        p.skip
            = mark[size_t(winnerOf[i])] == Mark::Blocked ? w.skip : SkipReason::TakenByEarlierPair;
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
                + plan.folderPath + " (move it away to go on)";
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
    // Every name of the folder, with the pair of a visible entry or as outside the batch.
    std::vector<std::int32_t> pairOfVisible(order.size());
    for (size_t i = 0; i < order.size(); ++i)
        pairOfVisible[order[i]] = std::int32_t(i);
    NameTable holders(listing.all.size() + order.size());
    std::vector<std::int32_t*> oldNameHolder(order.size());
    constexpr size_t ahead = 16;
    for (size_t e = 0, v = 0; e < listing.all.size(); ++e) {
        if (e + ahead < listing.all.size())
            holders.prefetch(listing.nameOf(listing.all[e + ahead]));
        std::int32_t& holder = holders.holder(listing.nameOf(listing.all[e]));
        if (listing.all[e].visible) {
            holder = pairOfVisible[v++];
            oldNameHolder[size_t(holder)] = &holder;
        } else {
            holder = kOutside;
        }
    }
    for (size_t i = 0; i < order.size(); ++i) {
        PlannedPair& p = plan.pairs[i];
        p.oldName = listing.visible[order[i]].bytes();
        p.inode = listing.visibleInodes[order[i]];
        p.newName = in.names.name(i);
        if (auto why = detail::unusableNameReason(p.newName, nameMax)) {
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
        simulateInOrder(plan, holders, oldNameHolder);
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

BatchReport refusedReport(
    const QByteArray& message, Plan::Refusal refusal = Plan::Refusal::JournalUnusable)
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
    struct stat st { };
    return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && std::uint64_t(st.st_ino) == inode && std::uint64_t(st.st_dev) == device;
}

bool exists(int dirfd, const QByteArray& name)
{
    struct stat st { };
    return ::fstatat(dirfd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The entries of a journal, each with its first and last name, in the order of their first move.
struct JournalEntry {
    std::uint64_t inode;
    size_t first; // its first move
    size_t last; // its last move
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
    const JournalEntry& e, const QByteArray& wanted, const QByteArray& stayed, int error)
{
    if (isAt(dirfd, device, e.inode, stayed)) {
        if (error == EEXIST || (error == 0 && exists(dirfd, wanted)))
            return u"the name is taken by another entry"_s;
        return error ? QString::fromLocal8Bit(std::strerror(error)) : u"the entry keeps its name"_s;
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
            errors[k] = mover.move(m.from.constData(), m.to.constData(), [&] { return temporary; });
        } else if (isAt(folder.fd(), dev, m.inode, temporary)) {
            errors[k] = mover.moveNoReplace(temporary.constData(), m.to.constData());
            if (errors[k] != 0)
                mover.moveNoReplace(temporary.constData(), m.from.constData());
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
    report.status
        = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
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
            errors[k] = mover.move(m.to.constData(), m.from.constData(), [&] { return temporary; });
        else if (isAt(folder.fd(), dev, m.inode, temporary))
            errors[k] = mover.moveNoReplace(temporary.constData(), m.from.constData());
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
    report.status
        = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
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
        if (pairs[i].oldName != other.pairs[i].oldName
            || pairs[i].newName != other.pairs[i].newName)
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
            plan.message
                = "another batch is renaming entries in " + in.folder.path() + " right now";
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
    // The plan is changed below (its names get terminating NUL bytes), so it is not const.
    Inputs in(folderPath);
    if (!in.folder.isOpen()) {
        readInto(in, namesPath);
        return refusedReport(planFrom(in, options, namesPath));
    }
    const journal::FolderLock lock(in.folder.device(), in.folder.inode());
    if (lock.busy())
        return refusedReport(
            "another batch is renaming entries in " + in.folder.path() + " right now",
            Plan::Refusal::Busy);
    if (!lock.held())
        return refusedReport("cannot write the journal in the state folder");
    readInto(in, namesPath);
    Plan plan = planFrom(in, options, namesPath);
    if (plan.refused())
        return refusedReport(plan);

    if (shown && !plan.samePairing(*shown))
        return refusedReport(
            "the folder or the names file changed since the preview", Plan::Refusal::Changed);

    journal::Journal j;
    j.batch = journal::newBatchId();
    j.folderPath = plan.folderPath;
    j.folderDevice = plan.folderDevice;
    j.folderInode = plan.folderInode;
    j.created = std::int64_t(std::time(nullptr));
    j.literal = options.literal != 0;
    j.reorder = options.reorder;

    // The moves name views of the plan's own buffers: the names of the listing end with a NUL
    // byte already, and the new names get one in place of the break that follows each.
    plan.names.terminateNames();
    std::vector<QByteArray> temporaries;
    for (const Step& s : plan.steps)
        if (s.toTemporary >= 0)
            temporaries.push_back(j.temporary(size_t(s.toTemporary)));
    std::vector<journal::MoveView> moves;
    moves.reserve(plan.steps.size());
    for (const Step& s : plan.steps) {
        const PlannedPair& p = plan.pairs[s.pair];
        moves.push_back({ p.inode,
            s.fromTemporary >= 0 ? QByteArrayView(temporaries[size_t(s.fromTemporary)]) : p.oldName,
            s.toTemporary >= 0 ? QByteArrayView(temporaries[size_t(s.toTemporary)]) : p.newName });
    }

    // What became of each pair: as planned, until its move says otherwise.
    struct Result {
        PairOutcome::Result result = PairOutcome::Result::Moved;
        int error = 0;
        QString reason;
    };
    std::vector<Result> results(plan.pairs.size());
    for (size_t i = 0; i < plan.pairs.size(); ++i) {
        const PlannedPair& p = plan.pairs[i];
        Result& r = results[i];
        if (p.fate == PlannedPair::Fate::Unchanged) {
            r.result = PairOutcome::Result::Unchanged;
        } else if (p.skip == SkipReason::Unusable) {
            r.result = PairOutcome::Result::NotApplied;
            r.reason = p.reason;
        } else if (p.fate == PlannedPair::Fate::Skip) {
            r.result = PairOutcome::Result::Failed; // tried below, unless reordering left it out
            r.error = EEXIST;
            r.reason = p.reason;
        }
    }

    if (!moves.empty()) {
        journal::Writer writer;
        if (!writer.create(j, moves))
            return refusedReport("cannot write the journal of the batch in the state folder");
        detail::Mover mover(in.folder.fd());
        Progress progress(observer, writer, moves.size());
        std::vector<bool> atTemporary(plan.pairs.size(), false);
        for (size_t k = 0; k < moves.size(); ++k) {
            const Step& s = plan.steps[k];
            Result& r = results[s.pair];
            const char* from = moves[k].from.data();
            const char* to = moves[k].to.data();
            if (s.fromTemporary >= 0 && !atTemporary[s.pair]) {
                progress.moved(k); // its move to the temporary name failed: it stayed
                continue;
            }
            const int error = mover.move(from, to, [&j, k] { return j.caseTemporary(k); });
            if (error == 0 && s.toTemporary >= 0) {
                atTemporary[s.pair] = true;
                progress.moved(k);
                continue; // the outcome is that of its move from the temporary name
            }
            if (error == 0) {
                r = Result {};
            } else {
                r.result = PairOutcome::Result::Failed;
                r.error = error;
                if (error != EEXIST || r.reason.isEmpty())
                    r.reason = QString::fromLocal8Bit(std::strerror(error));
                if (s.fromTemporary >= 0
                    && mover.moveNoReplace(from, plan.pairs[s.pair].oldName.data()) != 0)
                    // The new name was taken meanwhile, and so was the old one.
                    r.reason = u"left under the temporary name "_s + QString::fromUtf8(from);
            }
            progress.moved(k);
        }
        writer.mark("finished", true);
        journal::prune(plan.folderDevice, plan.folderInode);
    }

    BatchReport report;
    report.entryCount = plan.entryCount;
    report.nameCount = plan.nameCount;
    if (options.everyOutcome)
        report.outcomes.reserve(plan.pairs.size());
    for (size_t i = 0; i < plan.pairs.size(); ++i) {
        const Result& r = results[i];
        const bool skipped = r.result == PairOutcome::Result::Failed
            || r.result == PairOutcome::Result::NotApplied;
        report.done += r.result == PairOutcome::Result::Moved;
        report.unchanged += r.result == PairOutcome::Result::Unchanged;
        if (!skipped && !options.everyOutcome)
            continue;
        PairOutcome o = outcomeOf(plan.pairs[i].oldName, plan.pairs[i].newName);
        o.result = r.result;
        o.error = r.error;
        o.reason = r.reason;
        if (skipped)
            report.skipped.push_back(o);
        if (options.everyOutcome)
            report.outcomes.push_back(std::move(o));
    }
    report.status
        = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
    return report;
}

namespace {

enum class Direction { Forward, Backward };

BatchReport recover(const QByteArray& folderPath, Direction wanted, const BatchObserver& observer)
{
    const Folder folder(cleanAbsolutePath(folderPath));
    if (!folder.isOpen())
        return refusedReport(
            "cannot open the folder " + folder.path() + ": " + errorText(folder.openError()));
    const journal::FolderLock lock(folder.device(), folder.inode());
    if (lock.busy())
        return refusedReport("another batch is renaming entries in " + folder.path() + " right now",
            Plan::Refusal::Busy);
    if (!lock.held())
        return refusedReport("cannot use the state folder");
    QByteArray unreadable;
    auto j = journal::latest(folder.device(), folder.inode(), &unreadable);
    if (!j)
        return refusedReport(unreadable.isEmpty() ? "there is no batch of " + folder.path() + " to "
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
        return refusedReport(
            "the last batch in " + folder.path() + " was undone already; there is nothing to undo");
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
