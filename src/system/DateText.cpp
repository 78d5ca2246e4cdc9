/*
 * Turns moments into local date and time texts, and "YYYY-MM-DD" texts back into day numbers. For
 * each slot, keyed by the UTC day, DateTimeFormatter::format keeps one local day's start, end and
 * date text, learned by learnDay. Later moments of that day are then formatted by subtraction,
 * without calling localtime_r. A day with a clock change, or a date that is not ten characters
 * long, is not learned, and each of its moments is formatted from localtime_r. format returns a
 * view into the formatter's own buffer, which the next call overwrites; dateTimeText copies it
 * into a string.
 */
#include "system/DateText.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace kestrova::system {

namespace {

std::tm localTime(std::time_t moment)
{
    std::tm parts{};
    localtime_r(&moment, &parts);
    return parts;
}

std::string formatted(const char* pattern, std::time_t moment)
{
    const std::tm parts = localTime(moment);
    std::array<char, 64> text{};
    // strftime returns 0 when the text does not fit in 64 bytes, which yields an empty string.
    const std::size_t length = std::strftime(text.data(), text.size(), pattern, &parts);
    return std::string(text.data(), length);
}

// Howard Hinnant's days-from-civil: proleptic Gregorian date to days since 1970-01-01.
std::int64_t daysFromCivil(std::int64_t year, unsigned month, unsigned day)
{
    // Worked through for 1970-01-01: the year becomes 1969, era 4, yearOfEra 369, dayOfYear 306
    // and dayOfEra 135080, and 4 * 146097 + 135080 - 719468 gives 0.
    year -= month <= 2 ? 1 : 0;
    const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(year - era * 400);
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + static_cast<std::int64_t>(dayOfEra) - 719468;
}

// Reads `count` decimal digits at text[at]; nullopt when any of them is not a digit.
std::optional<unsigned> digits(std::string_view text, std::size_t at, std::size_t count)
{
    // Checked first, so that a short text gives nullopt instead of a read past its end; this also
    // keeps dayNumber's reads at positions 4 and 7 in range.
    if (at + count > text.size())
        return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

} // namespace

std::string dateTimeText(std::time_t moment)
{
    return std::string(DateTimeFormatter().format(moment));
}

std::optional<std::string> fileDateText(const platform::PathResolver& paths, std::string_view windowsPath)
{
    const auto host = paths.toHostPath(windowsPath);
    struct stat status {};
    // nullopt when the Windows path has no host path or stat fails; otherwise the file's
    // modification time is formatted.
    if (!host || ::stat(host->c_str(), &status) != 0)
        return std::nullopt;
    return dateTimeText(status.st_mtime);
}

std::string_view DateTimeFormatter::format(std::time_t moment)
{
    constexpr std::time_t kDay = 86400;
    // Any local day overlaps at most two UTC days, so it is found under one of their slots.
    const std::time_t utcDay = moment / kDay - (moment % kDay < 0 ? 1 : 0);
    Day& day = m_days[static_cast<std::size_t>(utcDay) % m_days.size()];
    if (moment < day.start || moment >= day.end) {
        const std::tm parts = localTime(moment);
        if (!learnDay(moment, parts, day)) {
            const int length =
                std::snprintf(m_text.data(), m_text.size(), "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900,
                              parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec);
            return std::string_view(m_text.data(), static_cast<std::size_t>(length));
        }
    }
    // Example: a moment 3723 seconds after day.start gives clock 1, 2, 3, written as " 01:02:03"
    // after the date.
    const auto second = static_cast<unsigned>(moment - day.start);
    const unsigned clock[3] = {second / 3600, second / 60 % 60, second % 60};
    char* out = std::copy_n(day.date.data(), day.dateLength, m_text.data());
    for (std::size_t i = 0; i < 3; ++i) {
        *out++ = i == 0 ? ' ' : ':';
        *out++ = static_cast<char>('0' + clock[i] / 10);
        *out++ = static_cast<char>('0' + clock[i] % 10);
    }
    return std::string_view(m_text.data(), static_cast<std::size_t>(out - m_text.data()));
}

bool DateTimeFormatter::learnDay(std::time_t moment, const std::tm& parts, Day& day)
{
    day = Day{};
    // Local midnight, found by taking the local hours, minutes and seconds off the moment.
    const std::time_t start = moment - (parts.tm_hour * 3600 + parts.tm_min * 60 + parts.tm_sec);
    const std::time_t end = start + 86400;
    // Midnight and the day's last second must lie in the same day at the same offset from UTC:
    // then no change of clocks falls inside the day and every moment of it is start + h:m:s.
    const std::tm first = localTime(start);
    const std::tm last = localTime(end - 1);
    const bool steady = first.tm_gmtoff == parts.tm_gmtoff && last.tm_gmtoff == parts.tm_gmtoff &&
                        first.tm_mday == parts.tm_mday && last.tm_mday == parts.tm_mday && last.tm_hour == 23 &&
                        last.tm_min == 59 && last.tm_sec == 59;
    const int length = std::snprintf(day.date.data(), day.date.size(), "%04d-%02d-%02d", parts.tm_year + 1900,
                                     parts.tm_mon + 1, parts.tm_mday);
    // A date other than ten characters long, such as one with a five-digit year, is not cached,
    // and the caller formats that moment directly.
    if (!steady || length != 10)
        return false;
    day.start = start;
    day.end = end;
    day.dateLength = 10;
    return true;
}

std::string dateText(std::time_t moment)
{
    return formatted("%Y-%m-%d", moment);
}
std::string timeText(std::time_t moment)
{
    return formatted("%H:%M:%S", moment);
}

std::optional<std::int64_t> dayNumber(std::string_view dateText)
{
    const auto year = digits(dateText, 0, 4);
    const auto month = digits(dateText, 5, 2);
    const auto day = digits(dateText, 8, 2);
    if (!year || !month || !day || dateText[4] != '-' || dateText[7] != '-')
        return std::nullopt;
    // Only the ranges 1 to 12 and 1 to 31 are checked; characters after the tenth are not read.
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31)
        return std::nullopt;
    return daysFromCivil(*year, *month, *day);
}

} // namespace kestrova::system
