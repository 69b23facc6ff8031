#include "vice/PopupMenuCalendarComponent.h"

namespace vice
{

PopupMenuCalendarComponent::PopupMenuCalendarComponent (std::unique_ptr<CalendarComponent> calendarToShow)
    : juce::PopupMenu::CustomComponent (false), calendar (std::move (calendarToShow))
{
    jassert (calendar != nullptr);
    calendar->addListener (this);
    calendar->setBounds (0, 0, CalendarComponent::idealWidth, CalendarComponent::idealHeight);
    addAndMakeVisible (*calendar);
}

PopupMenuCalendarComponent::~PopupMenuCalendarComponent()
{
    calendar->removeListener (this);
}

void PopupMenuCalendarComponent::getIdealSize (int& idealWidth, int& idealHeight)
{
    idealWidth = CalendarComponent::idealWidth;
    idealHeight = CalendarComponent::idealHeight;
}

void PopupMenuCalendarComponent::selectedDayChanged (CalendarComponent*)
{
    // Outside a menu there is no item to trigger.
    if (getParentComponent() != nullptr)
        triggerMenuItem();
}

} // namespace vice
