// Makes wine64 fail to start a process as it now and then does by itself, for the check of
// scripts/wine-run.sh in scripts/check-windows.sh: loaded through LD_PRELOAD, it takes the page
// where wine's loader maps the data it shares with the wine server (0x7ffe0000), so that the
// loader stops before the program's first instruction. The file KESTREL_WINE_START_FAILURES
// names holds how many starts are still to fail; each start of wine64 that fails counts it down.
// A start execs wine64 more than once under one process id: the id of the last failed start is
// kept beside the count, so that each exec of that start fails too and the start counts once.
#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

__attribute__((constructor)) static void TakeTheSharedUserData(void)
{
    const char* name = getenv("KESTREL_WINE_START_FAILURES");
    if (!name || strncmp(program_invocation_short_name, "wine64", 6) != 0)
        return;
    FILE* file = fopen(name, "r+");
    if (!file)
        return;
    int starts = 0;
    long failing = 0;
    const int read = fscanf(file, "%d %ld", &starts, &failing);
    const long self = (long)getpid();
    if (read >= 1 && (failing == self || starts > 0)) {
        if (failing != self) {
            rewind(file);
            fprintf(file, "%d %ld\n", starts - 1, self);
            fflush(file);
        }
        mmap((void*)0x7ffe0000, 0x10000, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
    }
    fclose(file);
}
