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
#include <vector>

namespace vuvavir::journal {

// The folder that holds the journals, created (mode 0700) when `create` is set; absent when it
// cannot be used, and `problem` then says why and what to do. It must be a folder (not a link)
// owned by the user and closed to group and others, as a forged journal could rename the user's
// files.
[[nodiscard]] std::optional<QByteArray> stateFolder(bool create, QByteArray* problem = nullptr);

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
// subvolumes), where the line gives it after the inode: "s 256:44 from to".
struct Move {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    QByteArray from;
    QByteArray to;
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
    const QByteArray& problem() const { return problem_; }

private:
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
    QByteArray problem_;
};

// Where the folder's last journal is and its state (absent when it cannot be read, and `problem`
// then says why), read from its end only, unless the batch is unfinished: then the journal is
// checked whole, since resume or undo will need all of it; absent when the folder has no journal.
struct LastState {
    QByteArray file;
    std::optional<State> state;
    QByteArray problem;
    // The journal as it was checked, for an unfinished batch.
    std::optional<Journal> journal;
};
[[nodiscard]] std::optional<LastState> lastState(std::uint64_t device, std::uint64_t inode);

// The folder's last journal, read whole; absent when it has none. `unreadable` receives the file's
// path when the last journal cannot be read, and `problem` what is wrong with it.
[[nodiscard]] std::optional<Journal> latest(std::uint64_t device, std::uint64_t inode,
    QByteArray* unreadable = nullptr, QByteArray* problem = nullptr);

// The paths of the folder's journals, newest first.
[[nodiscard]] std::vector<QByteArray> journalsOf(std::uint64_t device, std::uint64_t inode);

// The state of the journal at `path`, from its end; absent when it cannot be read, and `problem`
// then says why.
[[nodiscard]] std::optional<State> stateOf(const QByteArray& path, QByteArray* problem = nullptr);

// The journal at `path`, read and checked whole; absent when it cannot be read or is damaged,
// and `problem` then says why.
[[nodiscard]] std::optional<Journal> read(const QByteArray& path, QByteArray* problem = nullptr);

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
    // Notes the identity of the entry of move `k`, written with the next marker.
    void noteIdentity(size_t k, const Identity& identity);
    // The errno value of the last failure.
    int error() const { return error_; }
    // Closes the journal and removes it: the batch moved nothing.
    void discard(const Journal& journal);

private:
    bool writeLine(QByteArray& out, QByteArrayView line) const;

    int fd_ = -1;
    int version_ = 2;
    int error_ = 0;
    QByteArray pending_; // identity lines not yet written
};

// Removes the journals that are no longer needed: of the folder's ended batches all but the last
// few, and every ended batch older than 30 days. Unfinished batches are kept.
void prune(std::uint64_t device, std::uint64_t inode);

// How many ended batches of a folder are kept for undo.
constexpr int keptPerFolder = 5;

} // namespace vuvavir::journal
