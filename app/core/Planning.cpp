#include "Planning.h"

#include "Journal.h"
#include "Translations.h"

#include <QCoreApplication>

#include "Dunmarl/Foundation+Vexmor/DSV.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

// The texts of the plan, in the user's language (Translations.h).
struct Text {
    Q_DECLARE_TR_FUNCTIONS(vuvavir::Planning)
};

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

} // namespace

namespace planning {

QString reasonText(SkipReason reason)
{
    switch (reason) {
    case SkipReason::None:
    case SkipReason::Unusable:
        return {};
    case SkipReason::TakenOutside:
        return Text::tr("the new name is taken by an entry outside the batch");
    case SkipReason::TakenByEarlierPair:
        return Text::tr("the new name is taken by an earlier pair of this batch");
    case SkipReason::HeldByLaterPair:
        return Text::tr(
            "the new name is held by an entry that this batch renames later (a chain or a swap)");
    case SkipReason::HeldByStayingEntry:
        return Text::tr("the new name is held by an entry of this batch that keeps its name");
    case SkipReason::NotInFolder:
        return Text::tr("the folder has no entry of this name");
    case SkipReason::TakesNoPart:
        return Text::tr("the entry of this name takes no part (it is hidden or not chosen)");
    case SkipReason::NamedTwice:
        return Text::tr("the old name is named more than once");
    }
    return {};
}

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

} // namespace planning

namespace {

// The rows of a pairs file, old name and new name after each other: delimited values, with the
// comma for a .csv file and the tab for any other; a first row "old", "new" is a header. A row of
// one field has an empty new name (never applied); fields after the second are not read.
std::vector<QByteArray> pairRows(const QByteArray& bytes, const QByteArray& path)
{
    const bool comma = path.toLower().endsWith(".csv");
    const QList<QStringList> rows
        = vexmor::parsedDSVWithDelimiter(QString::fromUtf8(bytes), comma ? u"," : u"\t");
    std::vector<QByteArray> names;
    names.reserve(size_t(rows.size()) * 2);
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QStringList& row = rows[r];
        if (r == 0 && row.size() >= 2 && row[0] == u"old" && row[1] == u"new")
            continue;
        names.push_back(row.value(0).toUtf8());
        names.push_back(row.value(1).toUtf8());
    }
    return names;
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

RefusalFacts folderFacts(RefusalFacts::Cause cause, const QByteArray& folderPath)
{
    RefusalFacts why;
    why.cause = cause;
    why.path = folderPath;
    why.folderPath = folderPath;
    return why;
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

RefusalFacts folderProblemOf(const Inputs& in)
{
    if (!in.folder.isOpen()) {
        RefusalFacts why = folderFacts(RefusalFacts::Cause::FolderUnopened, in.folder.path());
        why.error = in.folder.openError();
        return why;
    }
    if (!in.listing) {
        RefusalFacts why = folderFacts(RefusalFacts::Cause::FolderUnlisted, in.folder.path());
        why.error = in.listError;
        return why;
    }
    return {};
}

RefusalFacts namesProblemOf(const NamesFile& names, const QByteArray& namesPath)
{
    RefusalFacts why;
    if (names.ok())
        return why;
    why.cause = RefusalFacts::Cause::NamesUnreadable;
    why.path = namesPath;
    why.error = names.error();
    why.namesProblem = names.problem();
    why.badLine = names.badLine();
    return why;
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
    const auto refuse = [&plan](Plan::Refusal kind, RefusalFacts why) {
        plan.refusal = kind;
        why.folderPath = plan.folderPath;
        plan.why = std::move(why);
    };

    std::optional<journal::LastState> last;
    if (in.folder.isOpen() && depth == Depth::Full) {
        last = journal::lastState(plan.folderDevice, plan.folderInode);
        plan.lastBatch = lastBatchFrom(last);
    }
    if (RefusalFacts problem = folderProblemOf(in); problem.cause != RefusalFacts::Cause::None) {
        refuse(Plan::Refusal::FolderUnreadable, std::move(problem));
        return plan;
    }
    // A refusal over the last batch still pairs the entries, so that they can be shown.
    if (last && !last->state) {
        RefusalFacts why;
        why.cause = RefusalFacts::Cause::LastJournalUnreadable;
        why.path = last->file;
        why.journalProblem = last->problem;
        refuse(Plan::Refusal::JournalUnusable, std::move(why));
    } else if (last
        && (*last->state == journal::State::Applying || *last->state == journal::State::Undoing)) {
        RefusalFacts why = folderFacts(RefusalFacts::Cause::Unfinished, plan.folderPath);
        // An entry that the batch left under one of its hidden names is named.
        if (in.listing)
            for (const Listing::Entry& e : in.listing->all)
                if (const QByteArrayView name = in.listing->nameOf(e);
                    name.startsWith(".vuvavir-")) {
                    why.hiddenName = name.toByteArray();
                    break;
                }
        refuse(Plan::Refusal::Unfinished, std::move(why));
        if (last->journal)
            plan.unfinishedJournal
                = std::make_shared<const journal::Journal>(std::move(*last->journal));
    }
    if (!in.names.ok()) {
        refuse(Plan::Refusal::NamesUnreadable, namesProblemOf(in.names, namesPath));
        return plan;
    }

    Listing& listing = *in.listing;
    const int dirfd = in.folder.fd();
    const long fromSystem = ::fpathconf(dirfd, _PC_NAME_MAX);
    const long nameMax = fromSystem > 0 ? fromSystem : 255;

    // The members of the batch, in pair order: which visible entry (or none) gets which name.
    struct Member {
        std::int32_t visible; // -1: no entry of the folder takes part under the old name
        QByteArrayView oldName; // for a member without an entry
        QByteArrayView newName;
        SkipReason skip = SkipReason::None;
        QByteArrayView extension = {}; // with --keep-extension, the entry's own
    };
    std::vector<Member> members;
    if (options.pairs) {
        plan.pairNames = pairRows(in.names.bytes(), namesPath);
        plan.nameCount = plan.pairNames.size() / 2;
        // Every name of the listing, and where its entry is among the visible ones (-1: hidden
        // or not chosen).
        QHash<QByteArrayView, std::int32_t> byName;
        byName.reserve(qsizetype(listing.all.size()));
        for (const Listing::Entry& e : listing.all)
            byName.insert(listing.nameOf(e), -1);
        for (size_t v = 0; v < listing.visible.size(); ++v)
            byName.insert(listing.visible[v].bytes(), std::int32_t(v));
        QHash<QByteArrayView, int> named;
        for (size_t r = 0; r < plan.nameCount; ++r)
            ++named[QByteArrayView(plan.pairNames[2 * r])];
        members.reserve(plan.nameCount);
        for (size_t r = 0; r < plan.nameCount; ++r) {
            const QByteArrayView oldName(plan.pairNames[2 * r]);
            Member m { -1, oldName, QByteArrayView(plan.pairNames[2 * r + 1]) };
            const auto at = byName.constFind(oldName);
            if (named.value(oldName) > 1)
                m.skip = SkipReason::NamedTwice;
            else if (at == byName.cend())
                m.skip = SkipReason::NotInFolder;
            else if (*at < 0)
                m.skip = SkipReason::TakesNoPart;
            else
                m.visible = *at;
            members.push_back(m);
        }
    } else {
        const std::vector<size_t> order = listing.order(options.effectiveOrder(), options.reverse);
        // The pairs as far as they go; after a count mismatch, what is left over on either side.
        const size_t paired = std::min(order.size(), in.names.count());
        members.reserve(paired);
        for (size_t i = 0; i < paired; ++i)
            members.push_back({ std::int32_t(order[i]), {}, in.names.name(i) });
        for (size_t i = paired; i < order.size(); ++i)
            plan.entriesWithoutName.push_back(listing.visible[order[i]].bytes());
        for (size_t i = paired; i < in.names.count(); ++i)
            plan.namesWithoutEntry.push_back(in.names.name(i));
        if (plan.entryCount != plan.nameCount && !plan.refused())
            refuse(Plan::Refusal::CountMismatch,
                folderFacts(RefusalFacts::Cause::CountMismatch, plan.folderPath));
    }

    const auto entryOf = [&](const Member& m) -> const Listing::Entry& {
        return listing.all[listing.visibleAt[size_t(m.visible)]];
    };
    const auto extensionOf = [&](const Member& m) {
        return m.visible < 0 || isFolder(dirfd, listing, entryOf(m))
            ? QByteArrayView()
            : extensionOfName(listing.nameOf(entryOf(m)));
    };
    if (options.keepExtension) {
        // Room for every made name at once, so that the views into it stay valid. Each extension
        // is found once: finding it may look the entry up.
        qsizetype size = 0;
        for (Member& m : members) {
            m.extension = extensionOf(m);
            size += m.newName.size() + m.extension.size() + 1;
        }
        plan.madeNames.reserve(size);
    }

    plan.pairs.resize(members.size());
    // The members are in pair order and the entries in listing order, which have nothing to do
    // with each other: the entries a few pairs ahead are asked for early, so that the reads of
    // them do not wait one after the other.
    constexpr size_t early = 8;
    for (size_t i = 0; i < members.size(); ++i) {
        if (i + 2 * early < members.size() && members[i + 2 * early].visible >= 0) {
            const auto v = size_t(members[i + 2 * early].visible);
            __builtin_prefetch(&listing.visibleAt[v]);
            __builtin_prefetch(&listing.visible[v]);
        }
        if (i + early < members.size() && members[i + early].visible >= 0)
            __builtin_prefetch(&entryOf(members[i + early]));
        const Member& m = members[i];
        PlannedPair& p = plan.pairs[i];
        p.newName = m.newName;
        if (m.visible < 0) {
            p.oldName = m.oldName;
            p.fate = PlannedPair::Fate::Skip;
            p.skip = m.skip;
            continue;
        }
        const Listing::Entry& entry = entryOf(m);
        p.oldName = listing.visible[size_t(m.visible)].bytes();
        p.device = entry.device;
        p.inode = entry.inode;
        if (options.keepExtension && !p.newName.isEmpty()) {
            if (const QByteArrayView extension = m.extension; !extension.isEmpty()) {
                const qsizetype start = plan.madeNames.size();
                plan.madeNames += p.newName;
                plan.madeNames += extension;
                plan.madeNames += '\0';
                p.newName = QByteArrayView(
                    plan.madeNames.constData() + start, p.newName.size() + extension.size());
            }
        }
        // A preview shows every pair as it is and finds no fates.
        if (depth == Depth::PairsOnly)
            continue;
        if (auto why = detail::unusableNameReason(p.newName, nameMax)) {
            p.fate = PlannedPair::Fate::Skip;
            p.skip = SkipReason::Unusable;
            p.reason = *why;
        } else if (p.newName == p.oldName) {
            p.fate = PlannedPair::Fate::Unchanged;
        }
    }
    // The fates, from a simulation of the moves over every name of the folder (not for a preview,
    // which shows only the pairs).
    if (depth == Depth::Full) {
        // Every name of the folder, with the pair of the entry that has it, or as outside the
        // batch.
        std::vector<std::int32_t> pairOfVisible(listing.visible.size(), kOutside);
        for (size_t i = 0; i < members.size(); ++i)
            if (members[i].visible >= 0)
                pairOfVisible[size_t(members[i].visible)] = std::int32_t(i);
        NameTable holders(listing.all.size() + members.size());
        std::vector<std::int32_t*> oldNameHolder(members.size(), nullptr);
        constexpr size_t ahead = 16;
        for (size_t e = 0, v = 0; e < listing.all.size(); ++e) {
            if (e + ahead < listing.all.size())
                holders.prefetch(listing.nameOf(listing.all[e + ahead]));
            std::int32_t& holder = holders.holder(listing.nameOf(listing.all[e]));
            holder = listing.all[e].visible ? pairOfVisible[v++] : kOutside;
            if (holder >= 0)
                oldNameHolder[size_t(holder)] = &holder;
        }
        if (options.reorder)
            simulateReordered(plan, holders);
        else
            simulateInOrder(plan, holders, oldNameHolder);
    }
    for (PlannedPair& p : plan.pairs) {
        if (p.fate == PlannedPair::Fate::Skip && p.skip != SkipReason::Unusable)
            p.reason = reasonText(p.skip);
        plan.renamed += p.fate == PlannedPair::Fate::Rename;
        plan.unchanged += p.fate == PlannedPair::Fate::Unchanged;
        plan.skipped += p.fate == PlannedPair::Fate::Skip;
    }
    // A refused plan shows its pairs, but makes no move and counts none.
    if (plan.refused()) {
        plan.steps.clear();
        plan.renamed = plan.unchanged = plan.skipped = 0;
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
            plan.why = folderFacts(RefusalFacts::Cause::Busy, in.folder.path());
            plan.steps.clear();
            return plan;
        }
        if (!lock.held()) {
            // What apply would refuse: a state folder that takes no journal.
            Plan plan = planFrom(in, options, namesPath);
            plan.refusal = Plan::Refusal::JournalUnusable;
            plan.why = folderFacts(RefusalFacts::Cause::StateUnusable, in.folder.path());
            plan.why.path.clear();
            plan.why.journalProblem = lock.problem();
            return plan;
        }
    }
    return planFrom(in, options, namesPath);
}

Preview previewOf(
    const QByteArray& folderPath, const QByteArray& namesPath, const BatchOptions& options)
{
    Inputs in(folderPath);
    readInto(in, namesPath);
    Preview preview;
    preview.folderProblem = folderProblemOf(in);
    preview.namesProblem = namesProblemOf(in.names, namesPath);
    preview.plan = planFrom(in, options, namesPath, Depth::PairsOnly);
    // Lists that cannot be had count 0, as the mismatch says; pairs have no counts to compare.
    preview.paired = options.pairs || preview.plan.entryCount == preview.plan.nameCount;
    return preview;
}

QByteArray Preview::text(NameShown shown) const
{
    if (!paired)
        return countMismatchText(plan.entryCount, plan.nameCount);
    qsizetype size = 0;
    for (const PlannedPair& p : plan.pairs)
        size += p.oldName.size() + p.newName.size() + 5;
    QByteArray text;
    text.reserve(size);
    for (const PlannedPair& p : plan.pairs)
        appendPairLine(text, p.oldName, p.newName, shown);
    return text;
}

QByteArray countMismatchText(size_t entries, size_t names)
{
    //: The English text is fixed as it stands, "1 files" and "1 names" too; %1 is "%n names".
    return Text::tr("Directory has %n files but file lists %1.", nullptr, int(entries))
        .arg(Text::tr("%n names", "in the fixed count-mismatch text", int(names)))
        .toUtf8();
}

void appendNameText(QByteArray& out, QByteArrayView name)
{
    if (name.isValidUtf8())
        out += name;
    else
        out += detail::NameRef(name).text().toUtf8();
}

void appendPairLine(
    QByteArray& out, QByteArrayView oldName, QByteArrayView newName, NameShown shown)
{
    if (!shown) {
        // The bytes as they are, copied into room made once: a preview writes 100,000 lines.
        const qsizetype at = out.size();
        out.resize(at + oldName.size() + newName.size() + 5);
        char* p = out.data() + at;
        p = std::copy(oldName.begin(), oldName.end(), p);
        p = std::copy_n(" => ", 4, p);
        p = std::copy(newName.begin(), newName.end(), p);
        *p = '\n';
        return;
    }
    shown(out, oldName);
    out += " => ";
    shown(out, newName);
    out += '\n';
}

void appendReasonLine(QByteArray& out, QByteArrayView oldName, QByteArrayView newName,
    QStringView reason, NameShown shown)
{
    if (shown) {
        shown(out, oldName);
        out += " => ";
        shown(out, newName);
    } else {
        out += oldName;
        out += " => ";
        out += newName;
    }
    out += ": ";
    out += reason.toUtf8();
    out += '\n';
}

} // namespace vuvavir
