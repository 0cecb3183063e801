/*
 * Asks the kernel first, again after each interrupting signal, then the C++ library.
 */
#include "platform/random_bytes.h"

#include <cerrno>
#include <random>
#include <sys/random.h>

uint32_t SystemRandom32()
{
    uint32_t value = 0;
    ssize_t got;
    do
        got = getrandom(&value, sizeof value, 0);
    while (got < 0 && errno == EINTR);
    // Fewer than 4 bytes counts as failure too.
    if (got == ssize_t(sizeof value))
        return value;
    std::random_device device;
    return uint32_t(device());
}
