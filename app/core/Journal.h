// The journal of a batch: a text file in the user's state folder ($XDG_STATE_HOME/vuvavir, by
// default ~/.local/state/vuvavir) that records, before the first move, the folder (path, device,
// inode, and the mount it is on) and every move of the batch (the entry's inode, the name it
// leaves and the name it takes, as bytes). Lines are appended as the batch goes on: the identity
// of each entry once it is moved ("i", with its birth time and type), "claim" with the inode of
// the empty placeholder that a move without RENAME_NOREPLACE made before renaming over it, "done
// N" now and then, "finished" at its end, "undo" and "undone" around an undo, "resume" when it is
// taken up again. A journal holds names, never file contents. Every line ends with a checksum of
// the rest (FNV-1a, 32 bits), so that damage is found before a name of it is trusted.
//
//     vuvavir-journal 2 9f3a55c1
//     batch 0000018c2f4a1b20-5e2a91c3 0d1e2f3a
//     folder 803 1835009 /home/me/Photos 77aa01b2
//     mount 29 ef53 5a6b7c8d
//     created 1766392800 11223344
//     options literal=0 reorder=0 55667788
//     steps 2 99aabbcc
//     s 1835011 IMG_1.jpg beach%20day.jpg ddeeff00
//     s 1835012 IMG_2.jpg dunes.jpg 01020304
//     begin 05060708
//     i 0 1766392712.123456789 100000 090a0b0c
//     i 1 1766392713.000000001 100000 0d0e0f10
//     finished 11121314
//
// Bytes outside "!" to "~", and "%" itself, are written as %XX. A line that a full disk or a kill
// cut short is closed by the next writer with "~", and ignored. Journals of the first format
// (no checksums, no identities: "vuvavir-journal 1") are still read, and resumed and undone with
// the inode alone.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vuvavir::journal {

// What is wrong with a journal, its lock file or the state folder, as facts: the reader makes no
// text of it, and the command line and the window word it (CommandLine.h).
struct Problem {
    enum class Kind {
        None,
        // The journal or the lock file (at `lockFile`, when that is set):
        Unopened, // error: why it cannot be opened, read or locked
        Link, // it is a symbolic link
        Unexamined, // fstat fails on it
        NotRegular, // it is not a regular file
        TooLarge, // it is too large to be a journal
        Shortened, // it became shorter while it was read
        Damaged, // line: the line where it is damaged, damage: what is damaged there
        NotJournal, // its first line is not that of a journal (read from its end)
        Unreadable, // it cannot be read from its end
        DamagedNearEnd, // a checksum near its end does not match
        LineTooLong, // a line near its end is far too long
        NoState, // it has no marker of its state
        KeepsBeingReplaced, // the lock file is replaced each time it is taken
        OfAnotherFolder, // it is the journal of another folder
        // The state folder (at `path`):
        NoStateFolder, // neither XDG_STATE_HOME nor HOME is an absolute path
        StateFolderUnmade, // part: the folder that could not be made, when not `path`; error
        StateFolderUnusable, // error: why lstat fails on it
        StateFolderLink, // it is a link
        StateFolderNotFolder, // it is not a folder
        StateFolderOfAnotherUser, // it belongs to another user
        StateFolderOpen, // others can write to it
    };
    // What is damaged at the line of a damaged journal.
    enum class Damage {
        None,
        NotJournal, // the first line
        BatchLine,
        FolderLine,
        FolderPath,
        MountLine,
        CreatedLine,
        OptionsLine,
        StepsLine,
        EndsWithinMoves,
        Checksum,
        NotMove,
        MoveInode,
        MoveName, // a name that is not one entry of the folder
        NoBegin, // no begin line after the moves
        IdentityLine,
        SecondBegin,
        ClaimLine,
        UnknownLine,
    };
    Kind kind = Kind::None;
    Damage damage = Damage::None;
    QByteArray path; // the state folder
    QByteArray part; // for StateFolderUnmade
    QByteArray lockFile; // the lock file, for a kind about the journal or the lock file
    int error = 0; // the errno value behind it, 0 when none
    size_t line = 0; // for Damaged: the number of the line, from 1

    bool isNone() const { return kind == Kind::None; }
    bool operator==(const Problem&) const = default;
};

// The folder that holds the journals, created (mode 0700) when `create` is set; absent when it
// cannot be used, and `problem` then says why. It must be a folder (not a link) owned by the
// user and closed to group and others, as a forged journal could rename the user's files.
[[nodiscard]] std::optional<QByteArray> stateFolder(bool create, Problem* problem = nullptr);

// What tells an entry from a newcomer that got its inode number: the birth time where the file
// system gives one, and the type. Unknown (0) for journals of the first format and for entries
// not yet moved.
struct Identity {
    std::int64_t birthSeconds = 0;
    std::uint32_t birthNanoseconds = 0;
    bool hasBirth = false;
    std::uint32_t type = 0; // S_IFMT bits, 0 when unknown

    // False only when both are known and differ.
    bool matches(const Identity& other) const
    {
        if (type && other.type && type != other.type)
            return false;
        return !hasBirth || !other.hasBirth
            || (birthSeconds == other.birthSeconds && birthNanoseconds == other.birthNanoseconds);
    }
};

// The entry of a move is known by its device and inode; the device is the folder's, except on
// file systems whose entries may have devices of their own (an overlay's layers, btrfs
// subvolumes), where the line gives it after the inode: "s 256:44 from to". The names view the
// bytes of the journal that holds the move (Journal::text), each followed by a NUL byte, so that
// they can be given to the system as they are; a move lives no longer than its journal.
struct Move {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    QByteArrayView from;
    QByteArrayView to;
    Identity identity; // as recorded after the move
    // The inode of the empty placeholder that a move without RENAME_NOREPLACE made at its
    // destination (or, for an undo, at its source) before renaming over it; 0 when none.
    std::uint64_t claim = 0;
};

// A move as a batch writes it: views of names kept elsewhere.
struct MoveView {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    QByteArrayView from;
    QByteArrayView to;
};

enum class State { Applying, Finished, Undoing, Undone };

struct Journal {
    QByteArray file; // where it is
    int version = 2;
    QByteArray batch;
    QByteArray folderPath;
    std::uint64_t folderDevice = 0;
    std::uint64_t folderInode = 0;
    std::uint64_t mountId = 0; // of the folder's mount, 0 when unknown
    std::uint64_t fileSystem = 0; // its statfs magic number
    std::int64_t created = 0;
    bool literal = false;
    bool reorder = false;
    std::vector<Move> moves;
    State state = State::Applying;
    // The bytes the journal was read from, with the names of its moves decoded in place; shared,
    // never changed, so that copies of the journal view the same bytes.
    QByteArray text;

    // The temporary name that a case-only rename of move `k` passes through.
    QByteArray caseTemporary(size_t k) const;
    // Temporary name `k` of a reordered batch.
    QByteArray temporary(size_t k) const;
    // How many entries the batch moved, as far as the journal recorded it (the entries whose
    // identity was noted after a move); for a journal of the first format, which notes none,
    // how many it planned to move.
    size_t movedEntries() const;
};

// A new batch identity: the time in nanoseconds and a random part.
[[nodiscard]] QByteArray newBatchId();

// Holds the folder's lock while it lives: one batch of a folder runs at a time.
class FolderLock {
public:
    FolderLock(std::uint64_t device, std::uint64_t inode);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return fd_ >= 0 && held_; }
    bool busy() const { return busy_; } // another process holds it
    // Why it could not be taken (the state folder and the cause), when neither held nor busy.
    const Problem& problem() const { return problem_; }

private:
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
    Problem problem_;
};

// Where the folder's last journal is and its state (absent when it cannot be read, and `problem`
// then says why), read from its end only, unless the batch is unfinished: then the journal is
// checked whole, since resume or undo will need all of it; absent when the folder has no journal.
struct LastState {
    QByteArray file;
    std::optional<State> state;
    Problem problem;
    // The journal as it was checked, for an unfinished batch.
    std::optional<Journal> journal;
};
[[nodiscard]] std::optional<LastState> lastState(std::uint64_t device, std::uint64_t inode);

// How much of a journal `latest` reads: all of it, or only its head (its moves left out) when
// its end says that the batch ended (finished or undone), for a caller that has nothing to do then.
enum class Reading { Whole, HeadIfEnded };

// The folder's last journal; absent when it has none. `unreadable` receives the file's path when
// the last journal cannot be read, and `problem` what is wrong with it.
[[nodiscard]] std::optional<Journal> latest(std::uint64_t device, std::uint64_t inode,
    QByteArray* unreadable = nullptr, Problem* problem = nullptr, Reading reading = Reading::Whole);

// The paths of the folder's journals, newest first.
[[nodiscard]] std::vector<QByteArray> journalsOf(std::uint64_t device, std::uint64_t inode);

// The state of the journal at `path`, from its end; absent when it cannot be read, and `problem`
// then says why.
[[nodiscard]] std::optional<State> stateOf(const QByteArray& path, Problem* problem = nullptr);

// The journal at `path`, read and checked whole; absent when it cannot be read or is damaged,
// and `problem` then says why.
[[nodiscard]] std::optional<Journal> read(const QByteArray& path, Problem* problem = nullptr);

// The line that notes the identity of the entry of a move, with its checksum and line feed:
// made apart from the writer, so that another thread can make it.
struct IdentityLine {
    char bytes[112];
    std::uint8_t size = 0;
};
void identityLine(IdentityLine& line, size_t k, const Identity& identity);

// Appends markers to a journal; the journal itself is written whole by `create`.
class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Writes the journal with `moves` (in place of its own) to a temporary file, syncs it, moves
    // it into place and syncs the folder, then opens it for markers. Sets `journal.file`. False
    // when any of it fails, and error() then says why.
    bool create(Journal& journal, const std::vector<MoveView>& moves);
    // Opens an existing journal for markers; a last line cut short is closed first.
    bool open(const Journal& journal);
    // Appends a marker line, after the identities noted since the last one; `sync` waits until it
    // is on disk. False when it could not be written whole.
    bool mark(QByteArrayView marker, bool sync = false);
    // Appends a marker line as mark() does, and has it synced to disk on a thread of its own
    // meanwhile; synced() waits for that.
    bool markSyncing(QByteArrayView marker);
    // Waits until the marker that markSyncing() wrote is on disk; false when it could not be
    // synced, and error() then says why.
    bool synced();
    // Notes the identity of the entry of move `k`, written with the next marker.
    void noteIdentity(size_t k, const Identity& identity);
    // Notes an identity line that identityLine made.
    void noteIdentityLine(const IdentityLine& line);
    // The errno value of the last failure.
    int error() const { return error_; }
    // Closes the journal and removes it: the batch moved nothing.
    void discard(const Journal& journal);

private:
    void waitForSync();

    int fd_ = -1;
    int version_ = 2;
    int error_ = 0;
    std::thread syncing_;
    int syncError_ = 0; // of the last sync on syncing_
    std::string pending_; // identity lines not yet written, then the marker that writes them
};

// Removes the journals that are no longer needed: of the folder's ended batches all but the last
// few, and every ended batch older than 30 days. Unfinished batches are kept.
void prune(std::uint64_t device, std::uint64_t inode);

// How many ended batches of a folder are kept for undo.
constexpr int keptPerFolder = 5;

} // namespace vuvavir::journal
