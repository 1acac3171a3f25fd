/*
 * Puts a SQLite VFS in front of the default one so that a test can make writes fail, force a
 * read-only open and count syncs. The constructor copies the real VFS, replaces its open and
 * delete, and registers the copy as default; each file opened through it gets a method table that
 * forwards to the real file. The state, room and sync count are globals shared by the object and
 * the callbacks, so one StoreDisk should live at a time, made before the store is opened.
 */
#include "tests/support/StoreDisk.h"

#include <atomic>

#include <sqlite3.h>

namespace testenv {

namespace storedisk {

std::atomic<StoreDisk::State> gState{StoreDisk::State::fine};
std::atomic<int> gSyncs{0};
// Bytes the store may still write while the disk fills; negative: no limit.
std::atomic<long long> gRoom{-1};
sqlite3_vfs* gReal = nullptr;
sqlite3_vfs gVfs{};

// `base` comes first so that the sqlite3_file pointer SQLite holds is also a pointer to this
// struct.
struct File {
    sqlite3_file base;
    sqlite3_file* inner;
};

sqlite3_file* inner(sqlite3_file* f) { return reinterpret_cast<File*>(f)->inner; }

// Expands only where the file parameter is called `f`; `##` drops the comma when there are no
// further arguments.
#define PASS_ON(method, ...) inner(f)->pMethods->method(inner(f), ##__VA_ARGS__)
const sqlite3_io_methods kMethods = {
    3,
    [](sqlite3_file* f) { return PASS_ON(xClose); },
    [](sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return PASS_ON(xRead, b, n, o); },
    [](sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
        if (gState.load() == StoreDisk::State::full) return SQLITE_FULL;
        if (gRoom.load() >= 0) {
            // With room 100, a write of 60 leaves 40; a write of 50 then sees 40 and is refused
            // whole. The subtraction has left -10, which would mean no limit, so the room goes
            // back to 0.
            if (gRoom.fetch_sub(n) < n) {
                gRoom = 0;
                return SQLITE_FULL;
            }
        }
        return PASS_ON(xWrite, b, n, o);
    },
    [](sqlite3_file* f, sqlite3_int64 size) { return PASS_ON(xTruncate, size); },
    [](sqlite3_file* f, int flags) {
        // Counted before the real sync runs, so a failed one counts too.
        ++gSyncs;
        return PASS_ON(xSync, flags);
    },
    [](sqlite3_file* f, sqlite3_int64* size) { return PASS_ON(xFileSize, size); },
    [](sqlite3_file* f, int lock) { return PASS_ON(xLock, lock); },
    [](sqlite3_file* f, int lock) { return PASS_ON(xUnlock, lock); },
    [](sqlite3_file* f, int* out) { return PASS_ON(xCheckReservedLock, out); },
    [](sqlite3_file* f, int op, void* arg) { return PASS_ON(xFileControl, op, arg); },
    [](sqlite3_file* f) { return PASS_ON(xSectorSize); },
    [](sqlite3_file* f) { return PASS_ON(xDeviceCharacteristics); },
    [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        return PASS_ON(xShmMap, page, size, extend, out);
    },
    [](sqlite3_file* f, int offset, int n, int flags) { return PASS_ON(xShmLock, offset, n, flags); },
    [](sqlite3_file* f) { PASS_ON(xShmBarrier); },
    [](sqlite3_file* f, int deleteFlag) { return PASS_ON(xShmUnmap, deleteFlag); },
    [](sqlite3_file* f, sqlite3_int64 o, int n, void** out) { return PASS_ON(xFetch, o, n, out); },
    [](sqlite3_file* f, sqlite3_int64 o, void* p) { return PASS_ON(xUnfetch, o, p); },
};
#undef PASS_ON

int openFile(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = reinterpret_cast<File*>(f);
    // The real file's object lies directly behind File, in the space szOsFile reserves.
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    // A store file the device may only read: opened as SQLite opens one.
    if (gState.load() == StoreDisk::State::readOnly && (flags & SQLITE_OPEN_MAIN_DB))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    int code = gReal->xOpen(gReal, name, file->inner, flags, outFlags);
    // SQLite calls xClose after a failed open if pMethods is set, so it stays null when the real
    // open left it null.
    file->base.pMethods = file->inner->pMethods ? &kMethods : nullptr;
    return code;
}

int removeFile(sqlite3_vfs*, const char* name, int syncFolder) {
    if (syncFolder) ++gSyncs;
    return gReal->xDelete(gReal, name, syncFolder);
}

}  // namespace storedisk

StoreDisk::StoreDisk() {
    storedisk::gReal = sqlite3_vfs_find(nullptr);
    storedisk::gVfs = *storedisk::gReal;
    storedisk::gVfs.pNext = nullptr;
    storedisk::gVfs.zName = "test-store-disk";
    // SQLite allocates this many bytes per file: ours plus the real VFS's.
    storedisk::gVfs.szOsFile = static_cast<int>(sizeof(storedisk::File)) + storedisk::gReal->szOsFile;
    storedisk::gVfs.xOpen = &storedisk::openFile;
    storedisk::gVfs.xDelete = &storedisk::removeFile;
    storedisk::gState = State::fine;
    storedisk::gRoom = -1;
    storedisk::gSyncs = 0;
    sqlite3_vfs_register(&storedisk::gVfs, 1);
}

// Lifts the limits first, then makes the real VFS the default again; the sync count stays
// readable.
StoreDisk::~StoreDisk() {
    storedisk::gState = State::fine;
    storedisk::gRoom = -1;
    sqlite3_vfs_unregister(&storedisk::gVfs);
    sqlite3_vfs_register(storedisk::gReal, 1);
}

void StoreDisk::set(State state) {
    storedisk::gState = state;
    storedisk::gRoom = -1;
}

void StoreDisk::setRoom(long long bytes) {
    // xWrite tests the full state before the room, so a leftover `full` would refuse even writes
    // that fit.
    storedisk::gState = State::fine;
    storedisk::gRoom = bytes;
}

int StoreDisk::syncs() { return storedisk::gSyncs.load(); }

void StoreDisk::resetSyncs() { storedisk::gSyncs = 0; }

}  // namespace testenv
