// The text form of the dates and times the program shows and stores.
//
// Both runs of a snapshot must turn a file's modification time into the same text, whatever the
// user's locale, and the comparison must be able to tell on which calendar day a text falls. So
// one fixed, sortable form is used everywhere: "2026-12-12 21:45:07", in local time.
#pragma once

#include "platform/machine/PathResolver.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::system {

// "YYYY-MM-DD HH:MM:SS" of a moment, in local time.
std::string dateTimeText(std::time_t moment);

// The last modification of a file of the machine as that text; nothing when it is missing.
std::optional<std::string> fileDateText(const platform::PathResolver& paths, std::string_view windowsPath);

// The same text, made fast for the walk's millions of files: files of one day share their date,
// so each day's local midnight is worked out once (a few dozen days kept) and the rest is
// arithmetic. A day on which the clocks change is never kept; its moments take the slow path.
class DateTimeFormatter {
  public:
    // The text stays valid until the next call.
    std::string_view format(std::time_t moment);

  private:
    struct Day {
        std::time_t start = 0; // local midnight
        std::time_t end = 0;   // the next one; start == end: nothing kept
        std::array<char, 40> date{};
        std::size_t dateLength = 0;
    };
    bool learnDay(std::time_t moment, const std::tm& parts, Day& day);

    std::array<Day, 64> m_days{};
    std::array<char, 48> m_text{};
};

// The two halves of it, for the baseline's "Date" and "Time" settings.
std::string dateText(std::time_t moment);
std::string timeText(std::time_t moment);

// Days since 1970-01-01 of the calendar date that a date text starts with; nullopt when the text
// does not start with a "YYYY-MM-DD" date.
std::optional<std::int64_t> dayNumber(std::string_view dateText);

} // namespace kestrova::system
