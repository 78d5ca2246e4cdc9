#include "system/DateText.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace kestrova::system;

namespace {

// The texts are local time; the tests pin the zone so that the expected texts hold anywhere.
class DateTextTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        if (const char* zone = std::getenv("TZ"))
            m_savedZone = zone;
        setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1); // New York, without needing the zone files
        tzset();
    }
    void TearDown() override
    {
        if (m_savedZone)
            setenv("TZ", m_savedZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    std::optional<std::string> m_savedZone;
};

TEST_F(DateTextTest, IsFixedSortableLocalTime)
{
    // 2026-12-13 02:45:07 UTC is the evening before in New York.
    const std::time_t moment = 1797129907;
    EXPECT_EQ(dateTimeText(moment), "2026-12-12 21:45:07");
    EXPECT_EQ(dateText(moment), "2026-12-12");
    EXPECT_EQ(timeText(moment), "21:45:07");
    DateTimeFormatter formatter;
    EXPECT_EQ(formatter.format(moment), "2026-12-12 21:45:07");
    EXPECT_EQ(formatter.format(0), "1969-12-31 19:00:00");
}

// The formatter keeps whole days; around a change of clocks it must still give what the
// platform's own conversion gives, second by second.
TEST_F(DateTextTest, FormatterAgreesWithThePlatformAcrossChangesOfClocks)
{
    DateTimeFormatter formatter;
    for (const std::time_t from : {std::time_t{1772866800}, std::time_t{1793422800}}) { // 2026-03-07, 2026-10-31
        for (std::time_t moment = from; moment < from + 3 * 86400; moment += 397) {
            std::tm parts{};
            localtime_r(&moment, &parts);
            char expected[32];
            std::strftime(expected, sizeof expected, "%Y-%m-%d %H:%M:%S", &parts);
            ASSERT_EQ(formatter.format(moment), expected) << moment;
        }
    }
}

TEST(DayNumber, CountsCalendarDays)
{
    EXPECT_EQ(dayNumber("1970-01-01 00:00:00"), 0);
    EXPECT_EQ(dayNumber("1969-12-31"), -1);
    EXPECT_EQ(*dayNumber("2024-03-01 00:00:00") - *dayNumber("2024-02-28 23:59:59"), 2); // a leap year
    EXPECT_EQ(*dayNumber("2023-03-01") - *dayNumber("2023-02-28"), 1);
    EXPECT_EQ(*dayNumber("2027-01-01") - *dayNumber("2026-12-31"), 1);
    for (const char* notADate : {"", "2026-1-01", "2026/01/01", "2026-13-01", "2026-01-00", "26-01-01 00:00:00"})
        EXPECT_FALSE(dayNumber(notADate)) << notADate;
}

} // namespace
