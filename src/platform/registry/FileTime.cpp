/*
 * Converts the real-time clock to FILETIME ticks: 1 s and 250 ns after 1970 give 10,000,002 plus
 * the offset from 1601.
 */
#include "platform/registry/FileTime.h"

#include <ctime>

namespace kestrova::platform {

FileTime currentFileTime()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<FileTime>(now.tv_sec) * kTicksPerSecond + static_cast<FileTime>(now.tv_nsec) / 100 +
           kTicksFrom1601To1970;
}

} // namespace kestrova::platform
