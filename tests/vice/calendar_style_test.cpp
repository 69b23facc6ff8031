#include "vice/CalendarComponent.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

namespace
{

using vice::CalendarComponent;
using vice::CalendarStyle;

juce::Time day (int year, int month, int dayOfMonth)
{
    return CalendarComponent::makeDay (year, month, dayOfMonth);
}

struct CalendarStyleTest : zindo::test::GuiTest
{
};

TEST_F (CalendarStyleTest, TheGridStartsOnTheStylesFirstDayOfTheWeek)
{
    CalendarComponent sundays ("calendar");
    sundays.setDay (day (2015, 2, 10), false);
    EXPECT_EQ (sundays.getDayCell (0)->getDate(), day (2015, 2, 1));
    EXPECT_EQ (sundays.getDayCell (41)->getDate(), day (2015, 3, 11));

    // June 2015 starts on a Monday: with Tuesday first, the grid starts six days earlier.
    CalendarStyle tuesdays;
    tuesdays.firstDayOfWeek = 2;
    CalendarComponent calendar ("calendar", &tuesdays);
    calendar.setDay (day (2015, 5, 10), false);
    EXPECT_EQ (calendar.getDayCell (0)->getDate(), day (2015, 4, 26));
    EXPECT_EQ (calendar.getDayCell (0)->getDate().getDayOfWeek(), 2);
}

TEST_F (CalendarStyleTest, AnnualDatesColourEveryYearAndAOneOffDateWins)
{
    CalendarStyle style;
    const auto red = juce::Colour (0xffff0000), blue = juce::Colour (0xff0000ff), green = juce::Colour (0xff00ff00);
    style.addSpecialDate (0, 11, 25, { "Christmas", red, green });
    style.addSpecialDate (2020, 11, 25, { "Snow", blue, green });
    style.addPeriod (day (CalendarStyle::annualYear, 11, 20), day (CalendarStyle::annualYear, 11, 31), { "Holidays", green, blue });

    for (const auto year : { 1999, 2019, 2021 })
    {
        const auto marked = style.getDayStyle (day (year, 11, 25));
        EXPECT_EQ (marked.kind, 3) << year;
        EXPECT_EQ (marked.description, "Christmas") << year;
        EXPECT_EQ (marked.textColour, red) << year;
    }

    const auto oneOff = style.getDayStyle (day (2020, 11, 25));
    EXPECT_EQ (oneOff.description, "Snow");
    EXPECT_EQ (oneOff.textColour, blue);

    const auto inPeriod = style.getDayStyle (day (2021, 11, 22));
    EXPECT_EQ (inPeriod.kind, 2);
    EXPECT_EQ (inPeriod.description, "Holidays");
    EXPECT_EQ (style.getDayStyle (day (2021, 10, 22)).kind, 0);

    CalendarComponent calendar ("calendar", &style);
    calendar.setDay (day (2019, 11, 1), false);
    auto* christmas = calendar.findDayCell (day (2019, 11, 25));
    ASSERT_NE (christmas, nullptr);
    EXPECT_EQ (christmas->getTextColour(), red);
    EXPECT_EQ (christmas->getDescription(), "Christmas");
}

} // namespace
