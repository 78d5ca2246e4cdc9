/*
 * Wall-clock seconds come from std::chrono::system_clock as a double with fractions; sleeping
 * blocks the calling thread for the given milliseconds.
 */
#include "system/Clock.h"

#include <chrono>
#include <thread>

namespace kestrova::system {

double SystemClock::now() const
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(sinceEpoch).count();
}

void SystemClock::sleepMilliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace kestrova::system
