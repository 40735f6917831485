#include "Planning.h"

#include "Journal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
        // Eight bytes at a time, each word mixed in by a multiplication, then the whole mixed
        // again, so that the low bits that pick the slot depend on every byte.
        const char* p = name.data();
        qsizetype left = name.size();
        std::uint64_t h = 0x9e3779b97f4a7c15ULL ^ std::uint64_t(left);
        for (; left >= 8; p += 8, left -= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            h = (h ^ word) * 0xff51afd7ed558ccdULL;
            h ^= h >> 32;
        }
        if (left > 0) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, size_t(left));
            h = (h ^ word) * 0xff51afd7ed558ccdULL;
        }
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

// The extension of a name: from its last dot, for a name that does not begin with it and does
// not end with it; empty otherwise.
QByteArrayView extensionOfName(QByteArrayView name)
{
    const qsizetype dot = name.lastIndexOf('.');
    return dot > 0 && dot + 1 < name.size() ? name.sliced(dot) : QByteArrayView();
}

bool isFolder(int dirfd, const Listing& listing, const Listing::Entry& entry)
{
    if (entry.type != DT_UNKNOWN)
        return entry.type == DT_DIR;
    struct stat st { };
    return ::fstatat(dirfd, listing.nameOf(entry).data(), &st, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISDIR(st.st_mode);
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
    plan.steps.reserve(plan.pairs.size());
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

} // namespace

namespace planning {

QByteArray errorText(int error)
{
    return QByteArray(std::strerror(error));
}

QByteArray busyMessage(const QByteArray& folderPath)
{
    return "another batch is renaming entries in " + folderPath + " right now";
}

QByteArray mismatchMessage(size_t entries, size_t names)
{
    return "Directory has " + QByteArray::number(qulonglong(entries)) + " files but file lists "
        + QByteArray::number(qulonglong(names)) + " names.";
}

LastBatch lastBatchFrom(const std::optional<journal::LastState>& last)
{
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

Plan planFrom(Inputs& in, BatchOptions options, const QByteArray& namesPath, Depth depth)
{
    Plan plan;
    plan.options = options;
    plan.folderPath = in.folder.path();
    plan.folderDevice = in.folder.device();
    plan.folderInode = in.folder.inode();
    if (in.listing)
        in.listing->keepOnly(options.only);
    plan.entryCount = in.listing ? in.listing->visible.size() : 0;
    plan.nameCount = in.names.count();

    std::optional<journal::LastState> last;
    if (in.folder.isOpen() && depth == Depth::Full) {
        last = journal::lastState(plan.folderDevice, plan.folderInode);
        plan.lastBatch = lastBatchFrom(last);
    }
    if (const QByteArray problem = folderProblemOf(in); !problem.isEmpty()) {
        plan.refusal = Plan::Refusal::FolderUnreadable;
        plan.message = problem;
        return plan;
    }
    if (last) {
        if (!last->state) {
            plan.refusal = Plan::Refusal::JournalUnusable;
            plan.message = "cannot read the journal " + last->file + " of the last batch in "
                + plan.folderPath + " (" + last->problem + "; move it away to go on)";
            return plan;
        }
        if (*last->state == journal::State::Applying || *last->state == journal::State::Undoing) {
            plan.refusal = Plan::Refusal::Unfinished;
            plan.message = unfinishedMessage(plan.folderPath);
            // An entry that the batch left under one of its hidden names is named.
            if (in.listing)
                for (const Listing::Entry& e : in.listing->all)
                    if (const QByteArrayView name = in.listing->nameOf(e);
                        name.startsWith(".vuvavir-")) {
                        plan.message += " (an entry of it is under the hidden name "
                            + name.toByteArray() + ")";
                        break;
                    }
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
        plan.message = mismatchMessage(plan.entryCount, plan.nameCount);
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
    const auto extensionOf = [&](size_t pair) {
        const Listing::Entry& entry = listing.all[listing.visibleAt[order[pair]]];
        return isFolder(in.folder.fd(), listing, entry) ? QByteArrayView()
                                                        : extensionOfName(listing.nameOf(entry));
    };
    if (options.keepExtension) {
        // Room for every made name at once, so that the views into it stay valid.
        qsizetype size = 0;
        for (size_t i = 0; i < order.size(); ++i)
            size += in.names.name(i).size() + extensionOf(i).size() + 1;
        plan.madeNames.reserve(size);
    }
    for (size_t i = 0; i < order.size(); ++i) {
        PlannedPair& p = plan.pairs[i];
        const Listing::Entry& entry = listing.all[listing.visibleAt[order[i]]];
        p.oldName = listing.visible[order[i]].bytes();
        p.device = entry.device;
        p.inode = entry.inode;
        p.newName = in.names.name(i);
        if (options.keepExtension && !p.newName.isEmpty()) {
            if (const QByteArrayView extension = extensionOf(i); !extension.isEmpty()) {
                const qsizetype start = plan.madeNames.size();
                plan.madeNames += p.newName;
                plan.madeNames += extension;
                plan.madeNames += '\0';
                p.newName = QByteArrayView(
                    plan.madeNames.constData() + start, p.newName.size() + extension.size());
            }
        }
        if (auto why = detail::unusableNameReason(p.newName, nameMax)) {
            p.fate = PlannedPair::Fate::Skip;
            p.skip = SkipReason::Unusable;
            p.reason = *why;
        } else if (p.newName == p.oldName) {
            p.fate = PlannedPair::Fate::Unchanged;
        }
    }
    if (depth == Depth::PairsOnly) {
        plan.names = std::move(in.names);
        plan.listing = std::move(listing.packed);
        return plan;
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

} // namespace planning

using namespace planning;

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
            plan.lastBatch = LastBatch::Running;
            plan.refusal = Plan::Refusal::Busy;
            plan.message = busyMessage(in.folder.path());
            return plan;
        }
        if (!lock.held()) {
            // What apply would refuse: a state folder that takes no journal.
            Plan plan = planFrom(in, options, namesPath);
            plan.refusal = Plan::Refusal::JournalUnusable;
            plan.message = lock.problem();
            return plan;
        }
    }
    return planFrom(in, options, namesPath);
}

Preview previewOf(const QByteArray& folderPath, const QByteArray& namesPath, int literal)
{
    BatchOptions options;
    options.literal = literal;
    return previewOf(folderPath, namesPath, options);
}

Preview previewOf(
    const QByteArray& folderPath, const QByteArray& namesPath, const BatchOptions& options)
{
    Inputs in(folderPath);
    readInto(in, namesPath);
    Preview preview;
    preview.folderProblem = folderProblemOf(in);
    preview.namesProblem = in.names.problemText(namesPath);
    const Plan plan = planFrom(in, options, namesPath, Depth::PairsOnly);
    if (plan.entryCount != plan.nameCount) {
        preview.text = mismatchMessage(plan.entryCount, plan.nameCount);
        return preview;
    }
    preview.paired = true;
    qsizetype size = 0;
    for (const PlannedPair& p : plan.pairs)
        size += p.oldName.size() + p.newName.size() + 5;
    preview.text.reserve(size);
    for (const PlannedPair& p : plan.pairs)
        appendPairLine(preview.text, p.oldName, p.newName);
    return preview;
}

void appendPairLine(QByteArray& out, QByteArrayView oldName, QByteArrayView newName)
{
    // A name that is not UTF-8 shows as its text does, with U+FFFD.
    if (oldName.isValidUtf8())
        out += oldName;
    else
        out += detail::NameRef(oldName).text().toUtf8();
    out += " => ";
    out += newName;
    out += '\n';
}

} // namespace vuvavir
