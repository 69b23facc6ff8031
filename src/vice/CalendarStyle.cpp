#include "vice/CalendarStyle.h"

namespace vice
{

CalendarStyle::CalendarStyle()
{
    weekdayColours.fill ({ juce::Colour (0xff000000), juce::Colour (0x00ffffff) });
}

const CalendarStyle& CalendarStyle::getDefault()
{
    static const CalendarStyle style;
    return style;
}

void CalendarStyle::addSpecialDate (int year, int month, int day, Marking marking)
{
    specialDates[dayKey (year == 0 ? annualYear : year, month, day)] = std::move (marking);
}

void CalendarStyle::addPeriod (juce::Time first, juce::Time last, Marking marking)
{
    periods.push_back ({ first, last, std::move (marking) });
}

namespace
{

int dayNumber (juce::Time t)
{
    return CalendarStyle::dayKey (t.getYear(), t.getMonth(), t.getDayOfMonth());
}

} // namespace

CalendarStyle::DayStyle CalendarStyle::getDayStyle (juce::Time date) const
{
    DayStyle result;
    const auto key = dayNumber (date);
    const auto annualKey = dayKey (annualYear, date.getMonth(), date.getDayOfMonth());

    const Marking* special = nullptr;

    if (auto found = specialDates.find (key); found != specialDates.end())
        special = &found->second;
    else if (auto annual = specialDates.find (annualKey); annual != specialDates.end())
        special = &annual->second;

    if (special != nullptr)
        result.description = special->text;

    const Marking* period = nullptr;

    for (const auto& p : periods)
    {
        const auto from = dayNumber (p.first);
        const auto to = dayNumber (p.last);

        if ((key >= from && key <= to) || (annualKey >= from && annualKey <= to))
        {
            if (result.description.isEmpty())
                result.description = p.marking.text;

            period = &p.marking;
        }
    }

    if (special != nullptr && period != nullptr)
        result = { 3, period->textColour.overlaidWith (special->textColour),
                   period->backgroundColour.overlaidWith (special->backgroundColour), result.description };
    else if (special != nullptr)
        result = { 1, special->textColour, special->backgroundColour, result.description };
    else if (period != nullptr)
        result = { 2, period->textColour, period->backgroundColour, result.description };
    else
    {
        const auto& colours = weekdayColours[(size_t) date.getDayOfWeek()];
        result = { 0, colours.first, colours.second, {} };
    }

    return result;
}

} // namespace vice
