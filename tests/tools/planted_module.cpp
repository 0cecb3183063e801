// A module that someone put where the program must not look for its own: loaded, it
// leaves a mark (the file QUORL_PLANTED_MARK names) before anything else runs.
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMark()
{
    if (const char* mark = std::getenv("QUORL_PLANTED_MARK")) {
        const int fd = ::open(mark, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
}

extern "C" __attribute__((visibility("default"))) int QuorlDesktopMain(int*, char**) { return 0; }
extern "C" __attribute__((visibility("default"))) int QuorlWriteSheets(const void*, void*) { return 0; }
