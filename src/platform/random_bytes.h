#pragma once
// Unpredictable bits from the operating system, for seeds that no clock reading or
// earlier run can tell.
#include <cstdint>

// 32 bits from getrandom(); where the kernel cannot give them, from std::random_device.
uint32_t SystemRandom32();
