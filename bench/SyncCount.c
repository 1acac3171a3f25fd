// Preloaded into the console runs of the kept-copies rows: counts the
// process's calls of fsync and fdatasync (the offline store, its journal, the
// store's folder, the device's small files), each passed on to the C library.
// The count is written to the file FIELDAPP_SYNC_COUNT names after every
// call, so it is there however the process ends.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

static atomic_long syncs;
static int countFile = -1;

__attribute__((constructor)) static void openCountFile(void) {
    const char* path = getenv("FIELDAPP_SYNC_COUNT");
    if (path && *path) countFile = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (countFile >= 0 && pwrite(countFile, "0\n", 2, 0) < 0) countFile = -1;
}

static void counted(void) {
    long count = atomic_fetch_add(&syncs, 1) + 1;
    if (countFile < 0) return;
    // Fixed width: a later, shorter figure never leaves digits of an earlier one.
    char text[24];
    int length = snprintf(text, sizeof text, "%20ld\n", count);
    if (length > 0 && pwrite(countFile, text, (size_t)length, 0) < 0) countFile = -1;
}

int fsync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fsync");
    counted();
    return real(fd);
}

int fdatasync(int fd) {
    static int (*real)(int);
    if (!real) real = (int (*)(int))dlsym(RTLD_NEXT, "fdatasync");
    counted();
    return real(fd);
}
