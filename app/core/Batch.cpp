#include "Batch.h"

#include "Journal.h"
#include "Planning.h"
#include "Threads.h"
#include "Translations.h"

#include <QCoreApplication>

#include <QHash>

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

using namespace Qt::StringLiterals;

namespace vuvavir {

namespace {

using namespace planning;

// The texts of batches, in the user's language (Translations.h).
struct Text {
    Q_DECLARE_TR_FUNCTIONS(vuvavir::Batch)
};

BatchReport refusedReport(RefusalFacts why, Plan::Refusal refusal = Plan::Refusal::JournalUnusable)
{
    BatchReport r;
    r.status = BatchReport::Status::Refused;
    r.why = std::move(why);
    r.refusal = refusal;
    return r;
}

// The facts of a refusal about `path` (a journal, or the state folder) of the batch in
// `folderPath`.
RefusalFacts journalFacts(RefusalFacts::Cause cause, const QByteArray& folderPath,
    const QByteArray& path, int error = 0, RefusalFacts::Task task = RefusalFacts::Task::Apply)
{
    RefusalFacts why = folderFacts(cause, folderPath);
    why.path = path;
    why.error = error;
    why.task = task;
    return why;
}

// The facts of a state folder, or its lock file, that cannot be used, as the journal tells why.
RefusalFacts stateUnusable(const QByteArray& folderPath, const journal::Problem& problem)
{
    RefusalFacts why = folderFacts(RefusalFacts::Cause::StateUnusable, folderPath);
    why.path.clear();
    why.journalProblem = problem;
    return why;
}

BatchReport refusedReport(const Plan& plan)
{
    BatchReport r = refusedReport(plan.why, plan.refusal);
    r.entryCount = plan.entryCount;
    r.nameCount = plan.nameCount;
    for (QByteArrayView name : plan.entriesWithoutName)
        r.entriesWithoutName.push_back(name.toByteArray());
    for (QByteArrayView name : plan.namesWithoutEntry)
        r.namesWithoutEntry.push_back(name.toByteArray());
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
// once every 64 moves. The identities noted since the last record go with it.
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
        char marker[32] = "done ";
        const char* end = std::to_chars(marker + 5, marker + sizeof marker, step + 1).ptr;
        writer_.mark(QByteArrayView(marker, end - marker));
        if (observer_.progress)
            observer_.progress(step + 1, total_);
    }

private:
    const BatchObserver& observer_;
    journal::Writer& writer_;
    size_t total_;
    std::chrono::steady_clock::time_point last_;
};

// What is at a name of the folder, as statx gives it.
struct Found {
    bool present = false;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    journal::Identity identity;
    std::uint32_t links = 0;
    std::uint64_t size = 0;
    bool mountRoot = false;

    // Whether what was found after a move is no stranger to the entry of `entryDevice` and
    // `entryInode` that the move made: nothing (gone since), a mount point (whose number hides
    // the one beneath), or that entry.
    bool holdsNoStranger(std::uint64_t entryDevice, std::uint64_t entryInode) const
    {
        return !present || mountRoot || (inode == entryInode && device == entryDevice);
    }
};

// What recovery asks of a name: its identity, and its links and size for the debris that a
// fallback move cut short leaves.
constexpr unsigned kLookFields = STATX_TYPE | STATX_INO | STATX_NLINK | STATX_SIZE | STATX_BTIME;
// What the check after each move asks: the identity alone, from what the kernel has at hand (the
// move was just made through the same kernel).
constexpr unsigned kCheckFields = STATX_TYPE | STATX_INO | STATX_BTIME;

Found look(int dirfd, const char* name, unsigned fields = kLookFields, int flags = 0)
{
    Found f;
    struct statx sx { };
    if (::statx(dirfd, name, AT_SYMLINK_NOFOLLOW | flags, fields, &sx) == 0) {
        f.present = true;
        f.device = std::uint64_t(makedev(sx.stx_dev_major, sx.stx_dev_minor));
        f.inode = sx.stx_ino;
        f.identity.type = sx.stx_mode & S_IFMT;
        f.identity.hasBirth = (sx.stx_mask & STATX_BTIME) != 0;
        if (f.identity.hasBirth) {
            f.identity.birthSeconds = sx.stx_btime.tv_sec;
            f.identity.birthNanoseconds = sx.stx_btime.tv_nsec;
        }
        f.links = sx.stx_nlink;
        f.size = sx.stx_size;
        f.mountRoot = (sx.stx_attributes_mask & sx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
        return f;
    }
    if (errno != ENOSYS)
        return f;
    struct stat st { };
    if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return f;
    f.present = true;
    f.device = std::uint64_t(st.st_dev);
    f.inode = std::uint64_t(st.st_ino);
    f.identity.type = st.st_mode & S_IFMT;
    f.links = std::uint32_t(st.st_nlink);
    f.size = std::uint64_t(st.st_size);
    return f;
}

// The file systems whose inode numbers stay with an entry when it is renamed; on the others (FUSE,
// FAT, SMB) a number may be made up from the name, so what a move left cannot be checked by it.
bool numbersFollowEntries(int dirfd)
{
    struct statfs fs { };
    if (::fstatfs(dirfd, &fs) != 0)
        return false;
    switch (std::uint64_t(fs.f_type)) {
    case FUSE_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:
    case EXFAT_SUPER_MAGIC:
    case SMB_SUPER_MAGIC:
    case SMB2_SUPER_MAGIC:
    case CIFS_SUPER_MAGIC:
        return false;
    default:
        return true;
    }
}

// The folder's mount, by the identity that the system never gives again (since Linux 6.8; the
// older mount id is reused once a file system is unmounted), or 0; and its file system's magic.
std::pair<std::uint64_t, std::uint64_t> mountOf(int dirfd)
{
    constexpr unsigned kUniqueMountId = 0x4000U; // STATX_MNT_ID_UNIQUE
    struct statx sx { };
    struct statfs fs { };
    const std::uint64_t id = ::statx(dirfd, "", AT_EMPTY_PATH, kUniqueMountId, &sx) == 0
            && (sx.stx_mask & kUniqueMountId)
        ? sx.stx_mnt_id
        : 0;
    return { id, ::fstatfs(dirfd, &fs) == 0 ? std::uint64_t(fs.f_type) : 0 };
}

// An entry of a journal, each with its first and last move and what tells it from a newcomer.
struct JournalEntry {
    std::uint64_t device;
    std::uint64_t inode;
    size_t first; // its first move
    size_t last; // its last move
    journal::Identity identity;
};

// Where an entry is, as far as a name can tell.
enum class Seen { Here, Absent, Other, Stranger };

// Finds the entries of a folder again by the device and inode its listing gave them and, where the
// journal recorded it, their birth time and type. Stat gives the listing's device and inode,
// except at a name that something is mounted on: stat sees the root of the mount there, and only
// the listing knows the entry underneath. Such an entry cannot be renamed while it is mounted on,
// so the folder is listed for it once, when the first one is met, and stays true for it. Names
// end with a NUL byte, as the journal's and the batch's temporary names do.
class Places {
public:
    explicit Places(const Folder& folder)
        : folder_(folder)
    {
    }

    int fd() const { return folder_.fd(); }

    Seen at(const JournalEntry& e, QByteArrayView name) { return at(e, name, look(name)); }
    Seen at(const JournalEntry& e, QByteArrayView name, const Found& f)
    {
        if (!f.present)
            return Seen::Absent;
        if (f.mountRoot) {
            if (!covered_) {
                covered_.emplace();
                if (const std::optional<Listing> listing = folder_.list())
                    for (const Listing::Entry& l : listing->all)
                        covered_->insert(listing->nameOf(l).toByteArray(), { l.device, l.inode });
            }
            const auto it = covered_->constFind(name.toByteArray());
            return it != covered_->cend() && it->first == e.device && it->second == e.inode
                ? Seen::Here
                : Seen::Other;
        }
        if (f.inode != e.inode || f.device != e.device)
            return Seen::Other;
        return e.identity.matches(f.identity) ? Seen::Here : Seen::Stranger;
    }
    bool isAt(const JournalEntry& e, QByteArrayView name) { return at(e, name) == Seen::Here; }
    Found look(QByteArrayView name) const { return vuvavir::look(folder_.fd(), name.data()); }

private:
    const Folder& folder_;
    // name to device and inode, as listed
    std::optional<QHash<QByteArray, std::pair<std::uint64_t, std::uint64_t>>> covered_;
};

// True when the folder ignores case in names (a folder marked so on ext4, f2fs or tmpfs).
bool foldsCase(int dirfd)
{
    int flags = 0;
    return ::ioctl(dirfd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_CASEFOLD_FL) != 0;
}

// Batches of fewer moves make them without a lookout: starting its thread would cost more than
// it saves.
constexpr size_t kLookoutFrom = 128;

// Eight bytes of a name from `p` on (up to `n` of them, the rest zero), with ASCII capitals made
// small.
std::uint64_t foldedWord(const char* p, size_t n)
{
    std::uint64_t w = 0;
    std::memcpy(&w, p, std::min<size_t>(n, 8));
    constexpr std::uint64_t ones = 0x0101010101010101ULL;
    const std::uint64_t low = w & (0x7F * ones);
    const std::uint64_t atLeastA = low + (0x80 - 'A') * ones;
    const std::uint64_t beyondZ = low + (0x80 - 'Z' - 1) * ones;
    const std::uint64_t capital = (atLeastA ^ beyondZ) & ~w & (0x80 * ones);
    return w | capital >> 2;
}

std::uint64_t foldedHash(QByteArrayView name)
{
    std::uint64_t h = std::uint64_t(name.size()) * 0x9E3779B97F4A7C15ULL;
    for (qsizetype i = 0; i < name.size(); i += 8)
        h = (h ^ foldedWord(name.data() + i, size_t(name.size() - i))) * 0xFF51AFD7ED558CCDULL;
    return h ^ h >> 29;
}

bool sameFolded(QByteArrayView a, QByteArrayView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); i += 8)
        if (foldedWord(a.data() + i, size_t(a.size() - i))
            != foldedWord(b.data() + i, size_t(b.size() - i)))
            return false;
    return true;
}

// Which of `count` moves have names that no other move has, as a file system that ignores case
// in ASCII letters would see them too: what is at such a name changes only by its own move, or
// from outside. `names(k)` gives the two names of move k. A name is shared when it is where one
// move ends and another starts, or where two end (no two moves of a batch start at one name):
// the names where moves end are put in a table, and those where they start looked up in it.
template <class Names>
std::vector<bool> soleMoves(size_t count, Names names)
{
    std::vector<bool> sole(count, true);
    int bits = 4;
    while ((size_t(1) << bits) < 2 * count)
        ++bits;
    struct Slot {
        std::uint32_t move = 0; // + 1, of the move that ends at the name; 0 marks a free slot
        std::uint32_t hash = 0;
    };
    std::vector<Slot> table(size_t(1) << bits);
    const size_t mask = table.size() - 1;
    // Names are hashed a block at a time and their slots fetched ahead of the probes, so that
    // the table's cache misses overlap.
    constexpr size_t kBlock = 16;
    std::array<std::uint64_t, kBlock> hashes {};
    for (const bool ends : { true, false }) {
        for (size_t first = 0; first < count; first += kBlock) {
            const size_t n = std::min(kBlock, count - first);
            for (size_t i = 0; i < n; ++i) {
                const auto [from, to] = names(first + i);
                hashes[i] = foldedHash(ends ? to : from);
                __builtin_prefetch(&table[size_t(hashes[i] >> (64 - bits))]);
            }
            for (size_t i = 0; i < n; ++i) {
                const size_t k = first + i;
                const auto [from, to] = names(k);
                const QByteArrayView name = ends ? to : from;
                for (size_t at = size_t(hashes[i] >> (64 - bits));; at = (at + 1) & mask) {
                    Slot& s = table[at];
                    if (s.move == 0) {
                        if (ends)
                            s = { std::uint32_t(k + 1), std::uint32_t(hashes[i]) };
                        break;
                    }
                    if (s.hash == std::uint32_t(hashes[i])
                        && sameFolded(names(s.move - 1).second, name)) {
                        sole[s.move - 1] = false;
                        sole[k] = false;
                        break;
                    }
                }
            }
        }
    }
    return sole;
}

// Lets one thread sleep until another has done what it waits for, at the cost of a system call
// only when it sleeps. The side that does something stores it (sequentially consistent) and then
// rings; the sleeper marks itself sleeping before it looks at what it waits for, so that one of
// the two always sees the other.
class Doorbell {
public:
    void ring()
    {
        if (sleeping_.load(std::memory_order_seq_cst)) {
            const std::lock_guard<std::mutex> hold(mutex_);
            woken_.notify_one();
        }
    }
    template <class Done>
    void sleepUntil(Done done)
    {
        std::unique_lock<std::mutex> hold(mutex_);
        sleeping_.store(true, std::memory_order_seq_cst);
        woken_.wait(hold, done);
        sleeping_.store(false, std::memory_order_relaxed);
    }

private:
    std::atomic<bool> sleeping_ { false };
    std::mutex mutex_;
    std::condition_variable woken_;
};

// Looks at names of the folder on a thread of its own, so that the thread making the moves makes
// nothing but moves. It is given only the names of sole moves (above), so that what it sees does
// not depend on when it looks:
// - looks ahead, listed before the moves start: what is at the name a move starts from (and, if
//   nothing is, at a second name given with it), each taken at most kAhead looks before the move
//   asks for it, so that a look is never much older than the move it leads to (each such move is
//   checked after it, below); one not taken by the time its move comes is skipped, and that move
//   looks for itself, so that the moving thread never waits for a look ahead;
// - looks later, listed before too: entries that earlier moves put in place, taken in time that
//   the moves leave over and handed over as they come;
// - checks, asked for after a move: what the move left at its new name, handed over as they come.
// What is not yet handed over waits in rings of kRing answers. The moving thread wakes the
// lookout once every 64 requests, or when it waits for an answer.
class Lookout {
public:
    static constexpr std::uint32_t kAhead = 1024;
    static constexpr std::uint32_t kRing = 4096;

    struct Ahead {
        const char* name;
        const char* otherwise; // looked at when nothing is at `name`, or null
    };
    struct Looks {
        Found atName;
        Found otherwise;
    };
    struct Later {
        size_t move;
        const char* name;
    };

    Lookout(int dirfd, std::vector<Ahead> ahead, std::vector<Later> later)
        : dirfd_(dirfd)
        , aheadNames_(std::move(ahead))
        , laterNames_(std::move(later))
        , aheadFound_(std::min<size_t>(kAhead, aheadNames_.size()))
        , laterFound_(std::min<size_t>(kRing, laterNames_.size()))
        , checks_(kRing)
        , thread_([this] { run(); })
    {
    }
    ~Lookout()
    {
        closed_.store(true, std::memory_order_seq_cst);
        toLookout_.ring();
        thread_.join();
    }
    Lookout(const Lookout&) = delete;
    Lookout& operator=(const Lookout&) = delete;

    // The look ahead at the i-th name listed, asked for in the order listed; null when the
    // lookout has not taken it yet (as at the start, while its thread gets going), and the move
    // then looks for itself rather than wait: the lookout skips what was asked for meanwhile.
    const Looks* ahead(size_t i)
    {
        const auto n = std::uint32_t(i);
        consumed_.store(n + 1, std::memory_order_seq_cst);
        if ((n & 63) == 0)
            toLookout_.ring();
        if (aheadDone_.load(std::memory_order_acquire) <= n)
            return nullptr;
        return &aheadFound_[n % kAhead];
    }
    // Asks for a look at `name` after move k; `onChecked` takes answers if the ring is full.
    template <class F>
    void check(size_t k, const char* name, F&& onChecked)
    {
        const std::uint32_t n = asked_.load(std::memory_order_relaxed);
        if (n - checksTaken_ == kRing) {
            waitFor(checked_, checksTaken_);
            takeChecks(onChecked);
        }
        checks_[n % kRing].move = k;
        checks_[n % kRing].name = name;
        asked_.store(n + 1, std::memory_order_seq_cst);
        if ((n & 63) == 63)
            toLookout_.ring();
    }
    // Calls f(k, found, line) for each check answered since the last call, in the order asked,
    // with the line that notes the identity found (if anything was); with `all`, for every one
    // asked.
    template <class F>
    void takeChecks(F&& f, bool all = false)
    {
        const std::uint32_t asked = asked_.load(std::memory_order_relaxed);
        if (all && checksTaken_ < asked)
            waitFor(checked_, asked - 1);
        for (const std::uint32_t done = checked_.done.load(std::memory_order_acquire);
             checksTaken_ < done; ++checksTaken_)
            f(checks_[checksTaken_ % kRing].move, checks_[checksTaken_ % kRing].found,
                checks_[checksTaken_ % kRing].line);
    }
    // Calls f(k, found) for each look later taken since the last call, in the order listed; with
    // `all`, for every one listed.
    template <class F>
    void takeLater(F&& f, bool all = false)
    {
        const auto total = std::uint32_t(laterNames_.size());
        std::uint32_t taken = laterTaken_.load(std::memory_order_relaxed);
        while (taken < total) {
            if (all)
                waitFor(laterDone_, std::min(total, taken + kRing) - 1);
            const std::uint32_t done = laterDone_.done.load(std::memory_order_acquire);
            if (done == taken)
                return;
            for (; taken < done; ++taken)
                f(laterNames_[taken].move, laterFound_[taken % kRing]);
            laterTaken_.store(taken, std::memory_order_seq_cst);
            toLookout_.ring();
        }
    }

private:
    struct Check {
        size_t move;
        const char* name;
        Found found;
        journal::IdentityLine line;
    };

    Found lookAt(const char* name) const { return look(dirfd_, name); }
    // A check asks what the apply's own check asks, of what the kernel has at hand, as the move
    // was just made through it.
    Found checkAt(const char* name) const
    {
        return look(dirfd_, name, kCheckFields, AT_STATX_DONT_SYNC);
    }
    // An answered count, and the count that the moving thread sleeps until it is reached: the
    // lookout wakes it then, not at each answer before.
    struct Count {
        std::atomic<std::uint32_t> done { 0 };
        std::atomic<std::uint32_t> wanted { 0 };
    };

    // Waits until `count` is beyond i: a while on the processor, as a busy lookout answers within
    // microseconds, then asleep.
    void waitFor(Count& count, std::uint32_t i)
    {
        const std::atomic<std::uint32_t>& done = count.done;
        if (done.load(std::memory_order_acquire) > i)
            return;
        toLookout_.ring();
        for (int spin = 0; spin < 4096; ++spin) {
            if (done.load(std::memory_order_acquire) > i)
                return;
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        }
        count.wanted.store(i + 1, std::memory_order_seq_cst);
        toMover_.sleepUntil([&] { return done.load(std::memory_order_seq_cst) > i; });
    }
    void publish(Count& count, std::uint32_t n)
    {
        count.done.store(n, std::memory_order_seq_cst);
        if (n >= count.wanted.load(std::memory_order_seq_cst))
            toMover_.ring();
    }
    size_t aheadLimit() const
    {
        return std::min(
            aheadNames_.size(), size_t(consumed_.load(std::memory_order_seq_cst)) + kAhead - 1);
    }
    bool laterRoom(std::uint32_t later) const
    {
        return later < laterNames_.size()
            && later - laterTaken_.load(std::memory_order_seq_cst) < kRing;
    }

    void run()
    {
        std::uint32_t ahead = 0;
        std::uint32_t later = 0;
        std::uint32_t checked = 0;
        for (;;) {
            if (closed_.load(std::memory_order_seq_cst))
                return;
            if (checked < asked_.load(std::memory_order_seq_cst)) {
                Check& c = checks_[checked % kRing];
                c.found = checkAt(c.name);
                // A slot is used again: a line is made, or the last one's cleared.
                c.line.size = 0;
                if (c.found.present)
                    journal::identityLine(c.line, c.move, c.found.identity);
                publish(checked_, ++checked);
            } else if ((ahead = std::max(ahead, consumed_.load(std::memory_order_seq_cst)))
                < aheadLimit()) {
                const Ahead& a = aheadNames_[ahead];
                Looks& looks = aheadFound_[ahead % kAhead];
                looks.atName = lookAt(a.name);
                looks.otherwise
                    = !looks.atName.present && a.otherwise ? lookAt(a.otherwise) : Found {};
                aheadDone_.store(++ahead, std::memory_order_release); // nobody waits for it
            } else if (laterRoom(later)) {
                laterFound_[later % kRing] = lookAt(laterNames_[later].name);
                publish(laterDone_, ++later);
            } else {
                toLookout_.sleepUntil([&] {
                    return closed_.load(std::memory_order_seq_cst)
                        || checked < asked_.load(std::memory_order_seq_cst) || ahead < aheadLimit()
                        || laterRoom(later);
                });
            }
        }
    }

    int dirfd_;
    std::vector<Ahead> aheadNames_;
    std::vector<Later> laterNames_;
    std::vector<Looks> aheadFound_;
    std::vector<Found> laterFound_;
    std::vector<Check> checks_;
    std::uint32_t checksTaken_ = 0; // by the moving thread
    std::atomic<bool> closed_ { false };
    // Counts that the moving thread keeps: looks ahead asked for, checks asked, looks later taken.
    std::atomic<std::uint32_t> consumed_ { 0 };
    std::atomic<std::uint32_t> asked_ { 0 };
    std::atomic<std::uint32_t> laterTaken_ { 0 };
    // Counts that the lookout keeps: the looks and checks answered.
    std::atomic<std::uint32_t> aheadDone_ { 0 };
    Count laterDone_;
    Count checked_;
    Doorbell toLookout_;
    Doorbell toMover_;
    std::thread thread_;
};

// The entries of a journal in the order of their first move, and the entry of each move.
class Entries {
public:
    explicit Entries(const journal::Journal& j);

    std::vector<JournalEntry> list;
    std::vector<std::uint32_t> ofMove;

private:
    static constexpr std::uint32_t kFree = ~std::uint32_t(0);
    // The slot of `device` and `inode` in a table open-addressed and at most half full (most
    // entries have one move, and a cycle's have two): the one that holds its entry, or a free one.
    size_t slotOf(std::uint64_t device, std::uint64_t inode) const
    {
        const std::uint64_t hash = (inode ^ (device << 32 | device >> 32)) * 0x9E3779B97F4A7C15ULL;
        const size_t mask = table_.size() - 1;
        size_t at = size_t(hash >> (64 - bits_));
        while (table_[at] != kFree
            && (list[table_[at]].inode != inode || list[table_[at]].device != device))
            at = (at + 1) & mask;
        return at;
    }

    int bits_ = 4;
    std::vector<std::uint32_t> table_;
};

Entries::Entries(const journal::Journal& j)
{
    const size_t count = j.moves.size();
    ofMove.resize(count);
    list.reserve(count);
    while ((size_t(1) << bits_) < 2 * count)
        ++bits_;
    table_.assign(size_t(1) << bits_, kFree);
    for (size_t k = 0; k < count; ++k) {
        const journal::Move& m = j.moves[k];
        std::uint32_t& slot = table_[slotOf(m.device, m.inode)];
        if (slot == kFree) {
            slot = std::uint32_t(list.size());
            list.push_back({ m.device, m.inode, k, k, m.identity });
        }
        JournalEntry& e = list[slot];
        e.last = k;
        if (!e.identity.hasBirth && m.identity.hasBirth)
            e.identity = m.identity;
        else if (!e.identity.type)
            e.identity.type = m.identity.type;
        ofMove[k] = slot;
    }
}

bool isTemporaryOf(const journal::Journal& j, QByteArrayView name)
{
    return name.startsWith(".vuvavir-") && name.sliced(9).startsWith(j.batch)
        && name.size() > 11 + j.batch.size();
}

// Why an entry is not where it should be, from what is at the names of its moves; `hidden`
// receives a temporary name of the batch that it is left under.
QString whereabouts(Places& places, const journal::Journal& j, const Entries& entries,
    const JournalEntry& e, QByteArrayView wanted, QByteArrayView stayed, int error,
    QByteArray& hidden)
{
    const Seen there = places.at(e, stayed);
    if (there == Seen::Here) {
        if (error == EEXIST || (error == 0 && places.look(wanted).present))
            return Text::tr("the name is taken by another entry");
        return error ? QString::fromLocal8Bit(std::strerror(error))
                     : Text::tr("the entry keeps its name");
    }
    bool stranger = there == Seen::Stranger;
    for (size_t k = e.first; k <= e.last; ++k) {
        if (&entries.list[entries.ofMove[k]] != &e)
            continue;
        const journal::Move& m = j.moves[k];
        const QByteArray temporary = j.caseTemporary(k);
        for (const QByteArrayView name : { m.from, m.to, QByteArrayView(temporary) }) {
            if (name == wanted || name == stayed)
                continue;
            const Seen seen = places.at(e, name);
            stranger = stranger || seen == Seen::Stranger;
            if (seen != Seen::Here)
                continue;
            if (isTemporaryOf(j, name)) {
                hidden = name.toByteArray();
                return Text::tr("the entry is left under the hidden name %1 until its name is free")
                    .arg(detail::NameRef(name).text());
            }
            return Text::tr("the entry is now named %1").arg(detail::NameRef(name).text());
        }
    }
    stranger = stranger || places.at(e, wanted) == Seen::Stranger;
    if (stranger)
        return Text::tr("another entry that was made after the batch has the entry's inode "
                        "number; it was left alone");
    return Text::tr("the entry is no longer in the folder under a name of this batch");
}

enum class Direction { Forward, Backward };

// What became of each entry of the journal after its moves were carried in `direction`: done when
// it is at its last name (forward) or its first (backward), else reported with where it is. An
// undo counts only the entries that it moved: one at its first name that it did not move was
// never moved by the batch, or was put back by an earlier undo. `hidden` receives the temporary
// names that entries are left under.
BatchReport reportOf(Places& places, const journal::Journal& j, const Entries& entries,
    const std::vector<int>& errors, const std::vector<bool>& moved,
    const std::vector<bool>& arrived, Direction direction, std::vector<QByteArray>& hidden)
{
    BatchReport report;
    const bool forward = direction == Direction::Forward;
    for (const JournalEntry& e : entries.list) {
        const QByteArrayView wanted = forward ? j.moves[e.last].to : j.moves[e.first].from;
        const QByteArrayView left = forward ? j.moves[e.first].from : j.moves[e.last].to;
        const auto mine = [&](size_t k) { return &entries.list[entries.ofMove[k]] == &e; };
        if (arrived[forward ? e.last : e.first] || places.isAt(e, wanted)) {
            bool movedNow = forward;
            for (size_t k = e.first; k <= e.last && !movedNow; ++k)
                movedNow = moved[k] && mine(k);
            report.done += movedNow;
            continue;
        }
        int error = 0;
        for (size_t k = e.first; k <= e.last; ++k)
            if (mine(k) && errors[k])
                error = errors[k];
        PairOutcome o = outcomeOf(left, wanted);
        o.result = PairOutcome::Result::Failed;
        o.error = error;
        QByteArray stuck;
        o.reason = whereabouts(places, j, entries, e, wanted, left, error, stuck);
        if (!stuck.isEmpty())
            hidden.push_back(stuck);
        report.skipped.push_back(std::move(o));
    }
    report.status
        = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
    return report;
}

// True when the two names may be one entry on a file system that ignores case, where both
// spellings lead to the same entry: never a second link to remove.
bool sameButForCase(QByteArrayView a, QByteArrayView b)
{
    // Names in ASCII alone, the most, are compared without making texts of them.
    const auto ascii = [](QByteArrayView name) {
        return std::all_of(name.begin(), name.end(), [](char c) { return std::uint8_t(c) < 0x80; });
    };
    if (ascii(a) && ascii(b))
        return sameFolded(a, b);
    return detail::NameRef(a).text().compare(detail::NameRef(b).text(), Qt::CaseInsensitive) == 0;
}

// Records the empty placeholder that a move without RENAME_NOREPLACE made at `to`, by its inode,
// before the rename over it.
void recordClaim(journal::Writer& writer, int dirfd, size_t k, const char* to)
{
    if (const Found f = look(dirfd, to); f.present)
        writer.mark("claim " + QByteArray::number(qulonglong(k)) + ' '
                + QByteArray::number(qulonglong(f.inode)),
            true);
}

// Removes the empty placeholder at `name` that the journal recorded (claim, then rename), when a
// kill left it there: the same inode, empty, made after the journal, while the entry is known to
// be elsewhere; never another item.
void clearClaim(Places& places, const journal::Journal& j, const journal::Move& m,
    const JournalEntry& e, QByteArrayView name, const Found& found)
{
    const journal::Identity& id = found.identity;
    if (m.claim && found.present && found.inode == m.claim
        && places.at(e, name, found) == Seen::Other && found.size == 0
        && (id.type == S_IFREG || id.type == S_IFDIR) && found.links <= 2
        && (!id.hasBirth || id.birthSeconds >= j.created))
        ::unlinkat(places.fd(), name.data(), id.type == S_IFDIR ? AT_REMOVEDIR : 0);
}

// An undo gives its old name back to an entry that was renamed since the batch, under a name
// that is none of the batch's (swapped by hand, say): the folder is listed once, when such an
// entry is met, and the entry is found by its identity.
// `elsewhere` receives, per entry, the name it was found under when it could not be moved back.
void bringBack(const Folder& folder, Places& places, detail::Mover& mover,
    const journal::Journal& j, const Entries& entries, std::vector<bool>& moved,
    std::vector<QByteArray>& elsewhere)
{
    std::optional<Listing> listing;
    QHash<std::pair<std::uint64_t, std::uint64_t>, QByteArray> names;
    for (const JournalEntry& e : entries.list) {
        // An entry that this undo just moved to its old name is known to be there.
        const QByteArrayView wanted = j.moves[e.first].from;
        if (moved[e.first] || places.at(e, wanted) == Seen::Here)
            continue;
        bool atBatchName = false;
        const auto mineThere = [&](QByteArrayView name) {
            const Seen seen = places.at(e, name);
            return seen == Seen::Here || seen == Seen::Stranger;
        };
        for (size_t k = e.first; k <= e.last && !atBatchName; ++k)
            atBatchName = &entries.list[entries.ofMove[k]] == &e
                && (mineThere(j.moves[k].to) || mineThere(j.caseTemporary(k)));
        if (atBatchName)
            continue; // held there, or a stranger there: reported as it is
        if (!listing) {
            listing = folder.list();
            if (!listing)
                return;
            for (const Listing::Entry& l : listing->all)
                names.insert({ l.device, l.inode }, listing->nameOf(l).toByteArray());
        }
        const auto it = names.constFind({ e.device, e.inode });
        if (it == names.cend() || places.at(e, *it) != Seen::Here)
            continue;
        if (mover.moveNoReplace(it->constData(), wanted.data()) == 0)
            moved[e.first] = true;
        else
            elsewhere[size_t(&e - entries.list.data())] = *it;
    }
}

bool isRecorded(const journal::Move& m)
{
    return m.identity.type || m.identity.hasBirth;
}

// Carries the journal's moves in `direction`: forward, each move whose entry is still where the
// move starts is made, and a case-only rename cut short is completed; backward, the moves are
// taken back, last first, and the pass is repeated for the entries whose name was held by another
// entry of the batch while moves succeed, so that undo reverses what happened whatever order it
// happened in (a resume makes moves that the interrupted run did not, in journal order). Then
// every entry is checked at its last name (forward) or its first. The marker of the run's start
// is synced meanwhile, by the writer: nothing moves before it is on disk, and nothing is carried
// (absent) when it cannot be.
std::optional<BatchReport> carry(const Folder& folder, journal::Journal& j, journal::Writer& writer,
    const BatchObserver& observer, Direction direction, std::vector<QByteArray>& hidden)
{
    const bool forward = direction == Direction::Forward;
    // A large batch's looks (below) are listed on a thread of its own while its entries are
    // found here.
    constexpr std::uint32_t kNone = ~std::uint32_t(0);
    constexpr std::uint32_t kLater = kNone - 1;
    std::vector<std::uint32_t> lookedAt; // per move: its look ahead, or kLater, or kNone
    std::vector<Lookout::Ahead> ahead;
    std::vector<Lookout::Later> later;
    const auto listLooks = [&] {
        const std::vector<bool> sole = soleMoves(j.moves.size(), [&](size_t k) {
            return std::pair { j.moves[k].from, j.moves[k].to };
        });
        lookedAt.assign(j.moves.size(), kNone);
        for (size_t done = 0; done < j.moves.size(); ++done) {
            const size_t k = forward ? done : j.moves.size() - 1 - done;
            const journal::Move& m = j.moves[k];
            if (!sole[k] || m.claim)
                continue;
            // A resume looks for a move not recorded where it ends too, if it has left its start.
            if (forward && isRecorded(m)) {
                lookedAt[k] = kLater;
                later.push_back({ k, m.to.data() });
            } else {
                lookedAt[k] = std::uint32_t(ahead.size());
                ahead.push_back(forward ? Lookout::Ahead { m.from.data(), m.to.data() }
                                        : Lookout::Ahead { m.to.data(), nullptr });
            }
        }
    };
    const bool looking = j.moves.size() >= kLookoutFrom && numbersFollowEntries(folder.fd())
        && !foldsCase(folder.fd());
    std::thread lister = looking ? threads::alongside(listLooks) : std::thread();
    const Entries entries(j);
    threads::join(lister);
    detail::Mover mover(folder.fd(), observer.way);
    size_t current = 0;
    mover.setAfterClaim([&](const char* to) { recordClaim(writer, folder.fd(), current, to); });
    if (observer.betweenSteps)
        mover.setBetweenSteps(observer.betweenSteps);
    std::vector<int> errors(j.moves.size(), 0);
    std::vector<bool> moved(j.moves.size(), false);
    // Whether the entry of each move is known to be at the name the move ends at, so that the
    // report need not look again.
    std::vector<bool> arrived(j.moves.size(), false);
    Progress progress(observer, writer, j.moves.size());
    Places places(folder);
    // Entries whose move back found their name held, to be tried again in the next pass.
    std::vector<bool> blocked(entries.list.size(), false);
    std::vector<bool> retry;
    bool anyMoved = false;
    bool anyBlocked = false;
    // Carries move k, looking at its names now.
    const auto carryMove = [&](size_t k) {
        current = k;
        const journal::Move& m = j.moves[k];
        const std::uint32_t which = entries.ofMove[k];
        const JournalEntry& e = entries.list[which];
        const QByteArrayView start = forward ? m.from : m.to;
        const QByteArrayView end = forward ? m.to : m.from;
        // Where the move starts and where it ends, each looked at once; a kill between the
        // two steps of a fallback move leaves the entry under both names (link, then
        // unlink: the name it leaves goes; a file system that ignores case gives one entry
        // of one link for both spellings) or an empty claim at the end (it goes).
        int error = -1;
        journal::Identity identity; // of what was moved, as it was looked at before
        // A resume looks first where the entry most likely is: at the end of a move that the
        // interrupted run recorded, at the start of the others. An entry found at the start
        // under its only link, and under a name that is not the end's in another case, is
        // not at the end too: it is moved at once, and the end is looked at only if its
        // name is taken.
        const bool noted = isRecorded(m);
        const bool startFirst = forward && !noted && !m.claim;
        Found atStart = startFirst ? places.look(start) : Found {};
        const bool onlyAtStart = startFirst && places.at(e, start, atStart) == Seen::Here
            && atStart.links < 2 && !sameButForCase(start, end);
        const Found atEnd = forward && !onlyAtStart ? places.look(end) : Found {};
        if (forward && !onlyAtStart && places.at(e, end, atEnd) == Seen::Here) {
            if (atEnd.links >= 2 && !sameButForCase(start, end) && places.isAt(e, start))
                ::unlinkat(folder.fd(), start.data(), 0);
            // Moved by the interrupted run after its last record: noted now.
            if (!noted)
                writer.noteIdentity(k, atEnd.identity);
            arrived[k] = true;
        } else if ((startFirst || (atStart = places.look(start), true))
            && places.at(e, start, atStart) == Seen::Here) {
            const bool twoLinks = atStart.links >= 2 && !sameButForCase(start, end);
            const Found atOther = !forward && (twoLinks || m.claim) ? places.look(end) : atEnd;
            if (twoLinks && places.at(e, end, atOther) == Seen::Here) {
                ::unlinkat(folder.fd(), start.data(), 0);
                error = 0;
            } else {
                clearClaim(places, j, m, e, end, atOther);
                identity = atStart.identity;
                error = mover.move(start.data(), end.data(), [&] { return j.caseTemporary(k); });
                if (error == EEXIST && onlyAtStart && places.isAt(e, end)) {
                    error = -1; // one entry under both spellings: it has its name
                    arrived[k] = true;
                    writer.noteIdentity(k, atStart.identity);
                }
            }
        } else if (const QByteArray temporary = j.caseTemporary(k); places.isAt(e, temporary)) {
            error = mover.moveNoReplace(temporary.constData(), end.data());
            // A resume that cannot complete a case-only rename puts the old name back.
            if (forward && error != 0)
                mover.moveNoReplace(temporary.constData(), m.from.data());
        } else if (m.claim && !forward && places.isAt(e, end)) {
            // An undo of a move that was cut short after its claim: the entry never left.
            clearClaim(places, j, m, e, start, atStart);
        }
        if (error >= 0)
            errors[k] = error;
        if (error == 0) {
            moved[k] = true;
            arrived[k] = true;
            anyMoved = true;
            // A resume records the identity of what it moved, as an apply does: the entry
            // was just found at the name it left.
            if (forward && (identity.type || identity.hasBirth))
                writer.noteIdentity(k, identity);
        } else if (error == EEXIST && !forward) {
            blocked[which] = true;
            anyBlocked = true;
        }
    };

    // A large batch looks at the names that no other move touches on a thread of its own: before
    // each move, where it starts (ahead), and after, what it left (a check); for a resume, each
    // move that the interrupted run recorded is looked at where it ended, in time that the moves
    // leave over (later). A move whose look ahead finds anything but its entry alone, under one
    // name, is carried as the others are.
    std::optional<Lookout> lookout;
    if (looking) {
        try {
            lookout.emplace(folder.fd(), std::move(ahead), std::move(later));
        } catch (const std::system_error&) {
            lookedAt.clear(); // no thread to be had: the moves look for themselves
        }
    }
    // What a move made on a look ahead left at its end: the entry, whose identity a resume notes
    // as an apply does, or a stranger that was put at the start meanwhile, which goes back there.
    const auto checked = [&](size_t k, const Found& f, const journal::IdentityLine& line) {
        const journal::Move& m = j.moves[k];
        if (f.holdsNoStranger(m.device, m.inode)) {
            if (forward && f.present)
                writer.noteIdentityLine(line);
            return;
        }
        const QByteArrayView start = forward ? m.from : m.to;
        const QByteArrayView end = forward ? m.to : m.from;
        const size_t moving = std::exchange(current, k); // a claim made on the way is move k's
        mover.moveNoReplace(end.data(), start.data());
        current = moving;
        moved[k] = false;
        arrived[k] = false;
        errors[k] = EEXIST;
    };

    // Carries move k on its look ahead; false when the move is to be carried as the others.
    const auto carryAhead = [&](size_t k, const Lookout::Looks& looks) {
        const journal::Move& m = j.moves[k];
        const std::uint32_t which = entries.ofMove[k];
        const JournalEntry& e = entries.list[which];
        const QByteArrayView start = forward ? m.from : m.to;
        const QByteArrayView end = forward ? m.to : m.from;
        const Found& f = looks.atName;
        if (forward && !f.present && places.at(e, end, looks.otherwise) == Seen::Here) {
            arrived[k] = true; // moved by the interrupted run after its last record: noted now
            writer.noteIdentity(k, looks.otherwise.identity);
            return true;
        }
        if (places.at(e, start, f) != Seen::Here || f.links >= 2 || sameButForCase(start, end))
            return false;
        current = k;
        const int error = mover.move(start.data(), end.data(), [&] { return j.caseTemporary(k); });
        if (error == EEXIST && forward && places.isAt(e, end)) {
            arrived[k] = true; // one entry under both spellings: it has its name
            writer.noteIdentity(k, f.identity);
            return true;
        }
        errors[k] = error;
        if (error == 0) {
            moved[k] = true;
            arrived[k] = true;
            anyMoved = true;
            lookout->check(k, end.data(), checked);
        } else if (error == EEXIST && !forward) {
            blocked[which] = true;
            anyBlocked = true;
        }
        return true;
    };
    // A move that the interrupted run recorded is done when its entry is found where it ended;
    // the others are carried after the pass.
    std::vector<size_t> recorded;
    const auto lookedLater = [&](size_t k, const Found& f) {
        if (places.at(entries.list[entries.ofMove[k]], j.moves[k].to, f) == Seen::Here
            && f.links < 2)
            arrived[k] = true;
        else
            recorded.push_back(k);
    };
    if (!writer.synced())
        return std::nullopt;
    for (int pass = 0;; ++pass) {
        anyMoved = false;
        anyBlocked = false;
        for (size_t done = 0; done < j.moves.size(); ++done) {
            const size_t k = forward ? done : j.moves.size() - 1 - done;
            if (pass > 0 && !retry[entries.ofMove[k]])
                continue;
            if (pass > 0 || lookedAt.empty() || lookedAt[k] == kNone) {
                carryMove(k);
            } else if (lookedAt[k] != kLater) {
                if ((done & 63) == 0) {
                    lookout->takeChecks(checked);
                    lookout->takeLater(lookedLater);
                }
                const Lookout::Looks* looks = lookout->ahead(lookedAt[k]);
                if (!looks || !carryAhead(k, *looks))
                    carryMove(k);
            }
            if (pass == 0)
                progress.moved(done);
        }
        if (lookout && pass == 0) {
            lookout->takeLater(lookedLater, true);
            for (const size_t k : recorded)
                carryMove(k);
            lookout->takeChecks(checked, true);
        }
        if (forward || !anyBlocked || !anyMoved)
            break;
        retry = std::exchange(blocked, std::vector<bool>(entries.list.size(), false));
    }
    std::vector<QByteArray> elsewhere(forward ? 0 : entries.list.size());
    if (!forward)
        bringBack(folder, places, mover, j, entries, moved, elsewhere);
    BatchReport report = reportOf(places, j, entries, errors, moved, arrived, direction, hidden);
    // An entry found under a name of no batch's, whose old name is held (rare: looked up only
    // then).
    QHash<QByteArray, size_t> skippedAt;
    for (size_t i = 0; i < elsewhere.size(); ++i) {
        if (elsewhere[i].isEmpty())
            continue;
        if (skippedAt.isEmpty())
            for (size_t n = 0; n < report.skipped.size(); ++n)
                skippedAt.insert(report.skipped[n].newBytes, n);
        const auto it = skippedAt.constFind(j.moves[entries.list[i].first].from.toByteArray());
        if (it != skippedAt.cend())
            report.skipped[*it].reason
                = Text::tr("the entry is now named %1, and its old name is taken by another entry")
                      .arg(detail::NameRef(elsewhere[i]).text());
    }
    return report;
}

BatchReport unrecordedReport(BatchReport report, RefusalFacts why)
{
    report.status = BatchReport::Status::Refused;
    report.refusal = Plan::Refusal::JournalUnusable;
    report.unrecorded = true;
    report.why = std::move(why);
    return report;
}

} // namespace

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
            folderFacts(RefusalFacts::Cause::Busy, in.folder.path()), Plan::Refusal::Busy);
    if (!lock.held())
        return refusedReport(stateUnusable(in.folder.path(), lock.problem()));
    readInto(in, namesPath);
    Plan plan = planFrom(in, options, namesPath);
    if (plan.refused())
        return refusedReport(plan);

    if (shown && !plan.samePairing(*shown))
        return refusedReport(
            folderFacts(RefusalFacts::Cause::Changed, plan.folderPath), Plan::Refusal::Changed);

    journal::Journal j;
    j.batch = journal::newBatchId();
    j.folderPath = plan.folderPath;
    j.folderDevice = plan.folderDevice;
    j.folderInode = plan.folderInode;
    j.created = std::int64_t(std::time(nullptr));
    j.literal = options.literal != 0;
    j.reorder = options.reorder;
    std::tie(j.mountId, j.fileSystem) = mountOf(in.folder.fd());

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
        moves.push_back({ p.device, p.inode,
            s.fromTemporary >= 0 ? QByteArrayView(temporaries[size_t(s.fromTemporary)]) : p.oldName,
            s.toTemporary >= 0 ? QByteArrayView(temporaries[size_t(s.toTemporary)]) : p.newName });
    }

    // What became of each pair: as planned, until its move says otherwise.
    struct Result {
        PairOutcome::Result result = PairOutcome::Result::Moved;
        int error = 0;
        QString reason;
        SkipReason skip = SkipReason::None; // while the reason is planning's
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
            r.skip = p.skip;
        } else if (p.fate == PlannedPair::Fate::Skip) {
            r.result = PairOutcome::Result::Failed; // tried below, unless reordering left it out
            // A pair whose old name no entry has, or has twice, has no entry to try.
            r.error = p.skip == SkipReason::NotInFolder                                 ? ENOENT
                : p.skip == SkipReason::TakesNoPart || p.skip == SkipReason::NamedTwice ? 0
                                                                                        : EEXIST;
            r.reason = p.reason;
            r.skip = p.skip;
        }
    }

    std::vector<QByteArray> hidden;
    std::optional<RefusalFacts> unrecorded;
    if (!moves.empty()) {
        // What each move left at its new name is checked to be the entry that was listed, where
        // inode numbers stay with entries: another program may have put a file of its own at the
        // old name meanwhile, and that one is moved back at once. The same look gives the
        // identity that resume and undo will know the entry by.
        const bool checkMoves = numbersFollowEntries(in.folder.fd());
        // A large batch checks the moves whose names no other move touches on a thread of its
        // own, a little after each move; the others, and a small batch's, are checked at once.
        // Which moves those are is found on a second thread while the journal is written.
        const bool looking
            = checkMoves && moves.size() >= kLookoutFrom && !foldsCase(in.folder.fd());
        std::vector<bool> sole;
        const auto findSole = [&] {
            sole = soleMoves(moves.size(), [&](size_t k) {
                return std::pair { moves[k].from, moves[k].to };
            });
        };
        std::thread finder = looking ? threads::alongside(findSole) : std::thread();
        journal::Writer writer;
        const bool created = writer.create(j, moves);
        threads::join(finder);
        if (!created) {
            journal::Problem problem;
            const auto folder = journal::stateFolder(true, &problem);
            return refusedReport(folder ? journalFacts(RefusalFacts::Cause::StateFolderUnwritable,
                                     plan.folderPath, *folder, writer.error())
                                        : stateUnusable(plan.folderPath, problem));
        }
        detail::Mover mover(in.folder.fd(), observer.way);
        size_t current = 0;
        mover.setAfterClaim(
            [&](const char* to) { recordClaim(writer, in.folder.fd(), current, to); });
        if (observer.betweenSteps)
            mover.setBetweenSteps(observer.betweenSteps);
        // The moves that stand: made, and not taken back as a stranger's.
        size_t standing = 0;
        // Whether what move k left at its new name, as `f` shows it, is a stranger: then it goes
        // back to where it was, and the pair is not carried out. Otherwise its identity is noted.
        const auto stranger = [&](size_t k, const Found& f, const journal::IdentityLine* line) {
            if (f.holdsNoStranger(moves[k].device, moves[k].inode)) {
                if (f.present && line)
                    writer.noteIdentityLine(*line);
                else if (f.present)
                    writer.noteIdentity(k, f.identity);
                return false;
            }
            // A claim made on the way back is move k's, which may be checked after later moves.
            const size_t moving = std::exchange(current, k);
            const bool back = mover.moveNoReplace(moves[k].to.data(), moves[k].from.data()) == 0;
            current = moving;
            Result& r = results[plan.steps[k].pair];
            r.result = PairOutcome::Result::Failed;
            r.error = EEXIST;
            r.skip = SkipReason::None;
            r.reason = back
                ? Text::tr("another entry had taken the place of the listed one; it was "
                           "moved back")
                : Text::tr("another entry had taken the place of the listed one and "
                           "was renamed; it could not be moved back");
            return true;
        };
        std::optional<Lookout> lookout;
        if (looking) {
            try {
                lookout.emplace(
                    in.folder.fd(), std::vector<Lookout::Ahead> {}, std::vector<Lookout::Later> {});
            } catch (const std::system_error&) {
                // no thread to be had: each move is checked at once
            }
        }
        const auto checked = [&](size_t k, const Found& f, const journal::IdentityLine& line) {
            standing -= stranger(k, f, &line);
        };
        Progress progress(observer, writer, moves.size());
        std::vector<bool> atTemporary(plan.pairs.size(), false);
        for (size_t k = 0; k < moves.size(); ++k) {
            current = k;
            const Step& s = plan.steps[k];
            Result& r = results[s.pair];
            const char* from = moves[k].from.data();
            const char* to = moves[k].to.data();
            if (lookout && (k & 63) == 0)
                lookout->takeChecks(checked);
            if (s.fromTemporary >= 0 && !atTemporary[s.pair]) {
                progress.moved(k); // its move to the temporary name failed: it stayed
                continue;
            }
            int error = mover.move(from, to, [&j, k] { return j.caseTemporary(k); });
            if (error == 0 && checkMoves) {
                if (lookout && sole[k]) {
                    lookout->check(k, to, checked);
                } else if (stranger(k, look(in.folder.fd(), to, kCheckFields, AT_STATX_DONT_SYNC),
                               nullptr)) {
                    progress.moved(k);
                    continue;
                }
            }
            if (error == 0 && s.toTemporary >= 0) {
                atTemporary[s.pair] = true;
                ++standing;
                progress.moved(k);
                continue; // the outcome is that of its move from the temporary name
            }
            if (error == 0) {
                r = Result {};
                ++standing;
            } else {
                r.result = PairOutcome::Result::Failed;
                r.error = error;
                if (error != EEXIST || r.reason.isEmpty()) {
                    r.reason = QString::fromLocal8Bit(std::strerror(error));
                    r.skip = SkipReason::None;
                }
                if (s.fromTemporary >= 0
                    && mover.moveNoReplace(from, plan.pairs[s.pair].oldName.data()) != 0) {
                    // The new name was taken meanwhile, and so was the old one: the batch stays
                    // open until the entry has a name of its own again.
                    r.reason = Text::tr("left under the hidden name %1; free the new name and run "
                                        "resume, or run undo")
                                   .arg(QString::fromUtf8(from));
                    r.skip = SkipReason::None;
                    hidden.emplace_back(from);
                }
            }
            progress.moved(k);
        }
        if (lookout)
            lookout->takeChecks(checked, true);
        const bool movedSomething = standing > 0;
        // Not synced: waiting for it would wait for the file system to commit every move of the
        // batch. A marker lost in a power cut leaves the batch looking unfinished, and resume
        // then finds every entry at its new name. An entry left under a hidden name keeps the
        // batch open.
        // A batch that moved nothing leaves no journal, so that undo reaches the one before.
        if (!movedSomething)
            writer.discard(j);
        const bool recorded = !movedSomething
            || writer.mark(hidden.empty() ? QByteArray("finished")
                                          : "done " + QByteArray::number(qulonglong(moves.size())));
        if (!recorded)
            unrecorded = journalFacts(
                RefusalFacts::Cause::EndUnrecorded, plan.folderPath, j.file, writer.error());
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
        o.skip = r.skip;
        if (skipped)
            report.skipped.push_back(o);
        if (options.everyOutcome)
            report.outcomes.push_back(std::move(o));
    }
    report.status
        = report.skipped.empty() ? BatchReport::Status::Done : BatchReport::Status::Skipped;
    if (unrecorded)
        return unrecordedReport(std::move(report), std::move(*unrecorded));
    return report;
}

namespace {

BatchReport recover(const QByteArray& folderPath, Direction wanted, const BatchObserver& observer)
{
    using Cause = RefusalFacts::Cause;
    const Folder folder(folderPathOf(folderPath));
    if (!folder.isOpen()) {
        RefusalFacts why = folderFacts(Cause::FolderUnopened, folder.path());
        why.error = folder.openError();
        return refusedReport(std::move(why));
    }
    const journal::FolderLock lock(folder.device(), folder.inode());
    if (lock.busy())
        return refusedReport(folderFacts(Cause::Busy, folder.path()), Plan::Refusal::Busy);
    if (!lock.held())
        return refusedReport(stateUnusable(folder.path(), lock.problem()));
    const bool resuming = wanted == Direction::Forward;
    QByteArray unreadable;
    journal::Problem problem;
    bool otherFolder = false;
    std::optional<journal::Journal> j;
    if (wanted == Direction::Forward) {
        // A batch that ended is refused below, from the journal's head and end alone.
        j = journal::latest(
            folder.device(), folder.inode(), &unreadable, &problem, journal::Reading::HeadIfEnded);
    } else {
        // The newest batch that is not undone yet: repeated undos walk back through the kept
        // journals. A journal whose state cannot be read stops the walk, as it may be that one.
        const std::vector<QByteArray> kept = journal::journalsOf(folder.device(), folder.inode());
        for (const QByteArray& path : kept) {
            if (journal::stateOf(path) == journal::State::Undone)
                continue;
            j = journal::read(path, &problem);
            if (j && (j->folderDevice != folder.device() || j->folderInode != folder.inode())) {
                j.reset();
                otherFolder = true;
            }
            if (!j)
                unreadable = path;
            break;
        }
        if (!j && unreadable.isEmpty() && !kept.empty())
            return refusedReport(folderFacts(Cause::EverythingUndone, folder.path()));
    }
    if (!j && unreadable.isEmpty())
        return refusedReport(
            folderFacts(resuming ? Cause::NothingToResume : Cause::NothingToUndo, folder.path()));
    if (!j) {
        RefusalFacts why
            = journalFacts(otherFolder ? Cause::JournalOfAnotherFolder : Cause::JournalUnusable,
                folder.path(), unreadable);
        why.journalProblem = problem;
        return refusedReport(std::move(why));
    }
    journal::Writer writer;
    if (!writer.open(*j))
        return refusedReport(
            journalFacts(Cause::JournalUnwritable, folder.path(), j->file, writer.error()));
    if (wanted == Direction::Forward) {
        if (j->state == journal::State::Finished || j->state == journal::State::Undone)
            return refusedReport(folderFacts(Cause::NotInterrupted, folder.path()));
        if (j->state == journal::State::Undoing)
            wanted = Direction::Backward; // what was cut short was an undo: it is finished
    }
    // On a file system that numbers its entries anew at each mount, a number recorded before a
    // remount names nothing, or another entry.
    const std::uint64_t mountId = mountOf(folder.fd()).first;
    if (j->mountId && mountId && j->mountId != mountId && !numbersFollowEntries(folder.fd()))
        return refusedReport(journalFacts(Cause::Remounted, folder.path(), j->file));
    const bool forward = wanted == Direction::Forward;
    const auto unrecordedStart = [&] {
        return refusedReport(journalFacts(Cause::StartUnrecorded, folder.path(), j->file,
            writer.error(), forward ? RefusalFacts::Task::Resume : RefusalFacts::Task::Undo));
    };
    if (!writer.markSyncing(forward ? "resume" : "undo"))
        return unrecordedStart();
    std::vector<QByteArray> hidden;
    std::optional<BatchReport> carried = carry(folder, *j, writer, observer, wanted, hidden);
    if (!carried)
        return unrecordedStart();
    BatchReport report = std::move(*carried);
    // An entry left under a hidden name keeps the batch open, and the report says how to go on.
    if (!hidden.empty()) {
        writer.mark("done " + QByteArray::number(qulonglong(j->moves.size())), true);
        report.hidden = std::move(hidden);
        report.why.folderPath = folder.path();
        return report;
    }
    // Not synced, as the end of an apply is not: a marker lost in a power cut leaves the batch
    // looking cut short in the same direction, and taking it up again finds every entry where
    // this run left it. The start of the run above is synced: lost, it would let a resume carry
    // forward an undo that was cut short.
    if (!writer.mark(forward ? "finished" : "undone"))
        return unrecordedReport(std::move(report),
            journalFacts(Cause::EndUnrecorded, folder.path(), j->file, writer.error(),
                forward ? RefusalFacts::Task::Resume : RefusalFacts::Task::Undo));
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

std::vector<BatchSummary> historyOf(const QByteArray& folderPath, RefusalFacts* problem)
{
    std::vector<BatchSummary> history;
    const Folder folder(folderPathOf(folderPath));
    if (!folder.isOpen()) {
        if (problem) {
            *problem = folderFacts(RefusalFacts::Cause::FolderUnopened, folder.path());
            problem->error = folder.openError();
        }
        return history;
    }
    for (const QByteArray& path : journal::journalsOf(folder.device(), folder.inode())) {
        BatchSummary b;
        b.file = path;
        journal::Problem why;
        const auto j = journal::read(path, &why);
        if (!j) {
            b.problem = why;
            history.push_back(std::move(b));
            continue;
        }
        b.created = j->created;
        b.moved = j->movedEntries();
        b.exact = j->version >= 2;
        switch (j->state) {
        case journal::State::Finished:
            b.state = LastBatch::Finished;
            break;
        case journal::State::Undone:
            b.state = LastBatch::Undone;
            break;
        case journal::State::Applying:
        case journal::State::Undoing:
            b.state = LastBatch::Interrupted;
            break;
        }
        history.push_back(std::move(b));
    }
    return history;
}

LastBatch lastBatchOf(const QByteArray& folderPath)
{
    const Folder folder(folderPathOf(folderPath));
    if (!folder.isOpen())
        return LastBatch::None;
    {
        const journal::FolderLock lock(folder.device(), folder.inode());
        if (lock.busy())
            return LastBatch::Running;
    }
    return lastBatchFrom(journal::lastState(folder.device(), folder.inode()));
}

} // namespace vuvavir
