// The registry's clock: FILETIME, 100 ns ticks since 1601-01-01 UTC.
#pragma once

#include <cstdint>

namespace kestrova::platform {

using FileTime = std::uint64_t;

inline constexpr FileTime kTicksPerSecond = 10'000'000;
inline constexpr FileTime kTicksFrom1601To1970 = 11'644'473'600ULL * kTicksPerSecond;

FileTime currentFileTime();

inline FileTime fileTimeFromUnixSeconds(std::uint32_t seconds)
{
    return (FileTime{seconds} * kTicksPerSecond) + kTicksFrom1601To1970;
}

// The whole Unix seconds of a time, as the hive files' key lines carry them: the signed
// difference to 1970 divided with truncation, kept to 32 bits (so a time before 1970 or after
// 2106 wraps exactly as the files written by the platform show it).
inline std::uint32_t unixSecondsOfFileTime(FileTime time)
{
    const auto sinceEpoch = static_cast<std::int64_t>(time - kTicksFrom1601To1970);
    return static_cast<std::uint32_t>(sinceEpoch / static_cast<std::int64_t>(kTicksPerSecond));
}

} // namespace kestrova::platform
