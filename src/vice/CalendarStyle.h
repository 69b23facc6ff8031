#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <map>
#include <vector>

namespace vice
{

/** What a calendar shows besides the dates: the first day of the week, and days marked by a
    text and colours, either once or every year (stored in the year 1000), or as periods.
    Shared by the calendars that show it, and outliving them. Message thread only. */
struct CalendarStyle
{
    static constexpr int annualYear = 1000;

    struct Marking
    {
        juce::String text;
        juce::Colour textColour;
        juce::Colour backgroundColour;
    };

    struct Period
    {
        /** Both days included. */
        juce::Time first, last;
        Marking marking;
    };

    /** How a day is marked: 0 by its weekday only, 1 a special date, 2 a period, 3 both. */
    struct DayStyle
    {
        int kind = 0;
        juce::Colour textColour, backgroundColour;
        juce::String description;
    };

    CalendarStyle();

    /** The program-wide default: weeks from Sunday, nothing marked. */
    static const CalendarStyle& getDefault();

    /** Marks a day; a year of 0 (or 1000) marks that day every year. Month 0 to 11. */
    void addSpecialDate (int year, int month, int day, Marking marking);
    void addPeriod (juce::Time first, juce::Time last, Marking marking);

    /** A one-off date wins over an annual one; the last period that holds the date gives the
        period colours, the first with a text its text when no special date has one. */
    DayStyle getDayStyle (juce::Time date) const;

    int firstDayOfWeek = 0;
    std::array<std::pair<juce::Colour, juce::Colour>, 7> weekdayColours;
    std::map<int, Marking> specialDates;
    std::vector<Period> periods;

    static int dayKey (int year, int month, int day) noexcept { return year * 10000 + month * 100 + day; }
};

} // namespace vice
