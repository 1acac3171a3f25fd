// The disk under the offline store, as a test makes it: full, or holding a
// store file that only reads. A SQLite VFS over the default one, the default
// while it lives, that passes every call on but, while the disk is full,
// refuses every write to the store's files as a full disk does
// (SQLITE_FULL), and while it is read-only, opens the store file for
// reading only, as SQLite does a file it may not write (a store open at the
// change keeps its handle: reopen it, as a new launch does). Files beside
// the store that the program writes itself are not SQLite's and are left
// to the real disk. It also counts the disk syncs the store asks for (a
// file's, or its folder's as a file is deleted).
#pragma once

namespace testenv {

class StoreDisk {
public:
    enum class State { fine, full, readOnly };

    StoreDisk();
    ~StoreDisk();
    StoreDisk(const StoreDisk&) = delete;
    StoreDisk& operator=(const StoreDisk&) = delete;

    void set(State state);
    // Room left for `bytes` more of the store's writes: those pass, and the
    // write that would go past them finds the disk full, as does every one
    // after it (a disk that fills part way through a write).
    void setRoom(long long bytes);
    // The disk syncs since the disk was made or the count last reset.
    static int syncs();
    static void resetSyncs();
};

}  // namespace testenv
