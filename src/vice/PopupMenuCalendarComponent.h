#pragma once

#include "vice/CalendarComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace vice
{

/** A calendar as the item of a pop-up menu: choosing a day triggers the item, which closes the
    menu with the item's id as its result. The component owns the calendar, so the calendar
    lives exactly as long as the menu that shows it; whoever else listens to the calendar must
    stop before then (a juce::Component::SafePointer to the calendar tells when it is gone).

    Made on the message thread and handed to a juce::PopupMenu, which keeps it. */
class PopupMenuCalendarComponent : public juce::PopupMenu::CustomComponent, private CalendarComponentListener
{
public:
    explicit PopupMenuCalendarComponent (std::unique_ptr<CalendarComponent> calendarToShow);
    ~PopupMenuCalendarComponent() override;

    CalendarComponent& getCalendar() const noexcept { return *calendar; }

    /** The calendar's ideal size. */
    void getIdealSize (int& idealWidth, int& idealHeight) override;

private:
    void selectedDayChanged (CalendarComponent*) override;

    std::unique_ptr<CalendarComponent> calendar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupMenuCalendarComponent)
};

} // namespace vice
