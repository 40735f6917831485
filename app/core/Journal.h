// The journal of a batch: a text file in the user's state folder ($XDG_STATE_HOME/vuvavir, by
// default ~/.local/state/vuvavir) that records, before the first move, the folder (path, device,
// inode) and every move of the batch (the entry's inode, the name it leaves and the name it
// takes, as bytes). Markers are appended as the batch goes on: "done N" now and then, "finished"
// at its end, "undo" and "undone" around an undo, "resume" when it is taken up again. A journal
// holds names, never file contents.
//
//     vuvavir-journal 1
//     batch 0000018c2f4a1b20-5e2a91c3
//     folder 803 1835009 /home/me/Photos
//     created 1766392800
//     options literal=0 reorder=0
//     steps 2
//     s 1835011 IMG_1.jpg beach%20day.jpg
//     s 1835012 IMG_2.jpg dunes.jpg
//     begin
//     finished
//
// Bytes outside "!" to "~", and "%" itself, are written as %XX.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>
#include <vector>

namespace vuvavir::journal {

// The folder that holds the journals, created (mode 0700) when `create` is set; absent when it
// cannot be.
[[nodiscard]] std::optional<QByteArray> stateFolder(bool create);

// The entry of a move is known by its device and inode; the device is the folder's, except on
// file systems whose entries may have devices of their own (an overlay's layers, btrfs
// subvolumes), where the line gives it after the inode: "s 256:44 from to".
struct Move {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    QByteArray from;
    QByteArray to;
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
    QByteArray batch;
    QByteArray folderPath;
    std::uint64_t folderDevice = 0;
    std::uint64_t folderInode = 0;
    std::int64_t created = 0;
    bool literal = false;
    bool reorder = false;
    std::vector<Move> moves;
    State state = State::Applying;

    // The temporary name that a case-only rename of move `k` passes through.
    QByteArray caseTemporary(size_t k) const;
    // Temporary name `k` of a reordered batch.
    QByteArray temporary(size_t k) const;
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

private:
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
};

// Where the folder's last journal is and its state (absent when it cannot be read), read from its
// end only; absent when the folder has no journal.
struct LastState {
    QByteArray file;
    std::optional<State> state;
};
[[nodiscard]] std::optional<LastState> lastState(std::uint64_t device, std::uint64_t inode);

// The folder's last journal, read whole; absent when it has none. `unreadable` receives the file's
// path when the last journal cannot be read.
[[nodiscard]] std::optional<Journal> latest(
    std::uint64_t device, std::uint64_t inode, QByteArray* unreadable = nullptr);

// Appends markers to a journal; the journal itself is written whole by `create`.
class Writer {
public:
    Writer() = default;
    ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Writes the journal with `moves` (in place of its own) to a temporary file, syncs it, moves
    // it into place and syncs the folder, then opens it for markers. Sets `journal.file`. False
    // when any of it fails.
    bool create(Journal& journal, const std::vector<MoveView>& moves);
    // Opens an existing journal for markers.
    bool open(const Journal& journal);
    // Appends a marker line; `sync` waits until it is on disk.
    bool mark(const QByteArray& marker, bool sync = false);

private:
    int fd_ = -1;
};

// Removes the journals that are no longer needed: of the folder's ended batches all but the last
// few, and every ended batch older than 30 days. Unfinished batches are kept.
void prune(std::uint64_t device, std::uint64_t inode);

// How many ended batches of a folder are kept for undo.
constexpr int keptPerFolder = 5;

} // namespace vuvavir::journal
