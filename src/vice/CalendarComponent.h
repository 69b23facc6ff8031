#pragma once

#include "vice/CalendarStyle.h"
#include "vice/ColouredTextComponent.h"
#include "vice/StaticGradientComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <set>

namespace vice
{

class CalendarComponent;

/** Follows a CalendarComponent, and may refuse a change of the shown month or year. Every
    operation does nothing (or agrees) by default. Not owned by the calendar. */
class CalendarComponentListener
{
public:
    virtual ~CalendarComponentListener() = default;

    /** The mouse entered, left or pressed a day cell. */
    virtual void dayEntered (CalendarComponent*, ColouredTextComponent* cell, const juce::MouseEvent&)
    {
        juce::ignoreUnused (cell);
    }
    virtual void dayExited (CalendarComponent*, ColouredTextComponent* cell, const juce::MouseEvent&)
    {
        juce::ignoreUnused (cell);
    }
    virtual void dayClicked (CalendarComponent*, ColouredTextComponent* cell, const juce::MouseEvent&)
    {
        juce::ignoreUnused (cell);
    }

    /** Another day was selected (getSelectedDay). */
    virtual void selectedDayChanged (CalendarComponent*) {}

    /** Asked before the calendar shows the month that starts on firstDay; false keeps the
        current one. */
    virtual bool canChangeMonth (CalendarComponent*, juce::Time firstDay)
    {
        juce::ignoreUnused (firstDay);
        return true;
    }
    virtual void monthChanged (CalendarComponent*) {}

    /** As canChangeMonth, for a month of another year. */
    virtual bool canChangeYear (CalendarComponent*, juce::Time firstDay)
    {
        juce::ignoreUnused (firstDay);
        return true;
    }
    virtual void yearChanged (CalendarComponent*) {}
};

/** A month calendar: the year and the month with buttons to step them (the year can also be
    typed after a double click on it), the weekday names, six weeks of day cells starting on a
    Sunday, and a description line. Clicking a day of the shown month selects it; clicking a
    greyed day of a neighbouring month moves there and selects it.

    Every date it hands out is 12:00 local time on its day. Years run from 1600 to 3000 and
    wrap around when stepped past either end. Message thread only. */
class CalendarComponent : public juce::Component,
                          private juce::Button::Listener,
                          private ColouredTextComponentListener,
                          private juce::TextEditor::Listener
{
public:
    /** The size the calendar is laid out for in a pop-up menu. */
    static constexpr int idealWidth = 200;
    static constexpr int idealHeight = 150;

    static constexpr int firstYear = 1600;
    static constexpr int lastYear = 3000;
    static constexpr int dayCellCount = 42;

    /** Shows the current month with today selected. */
    explicit CalendarComponent (const juce::String& componentName = {});
    /** With a style (kept, not owned) that gives the first day of the week and marked days. */
    CalendarComponent (const juce::String& componentName, const CalendarStyle* style);
    ~CalendarComponent() override;

    /** Listeners are kept in a set: adding one twice keeps it once. */
    void addListener (CalendarComponentListener* listener) { listeners.insert (listener); }
    void removeListener (CalendarComponentListener* listener) { listeners.erase (listener); }

    /** The first day of the shown month. */
    juce::Time getDisplayedMonth() const noexcept { return displayedMonth; }
    juce::Time getSelectedDay() const noexcept { return selectedDay; }

    /** Shows the month of the date: the listeners are asked first (canChangeYear when the year
        differs, canChangeMonth when the month differs) and any refusal changes nothing; then
        they hear yearChanged and monthChanged as they apply. With select set, a date on another
        day than the selected one becomes the selected day and the listeners hear
        selectedDayChanged. The cells follow. */
    void setDay (juce::Time date, bool select);
    /** Shows the same month of another year (beyond 3000 wraps to 1600, below 1600 to 3000). */
    void setYear (int year);
    /** Shows another month of the shown year (12 wraps to 0, -1 to 11). */
    void setMonth (int month);
    /** Selects a day of the shown month, whose cell is given when known. */
    void setSelectedDay (juce::Time date, ColouredTextComponent* cell);
    /** Writes the year, the month, the weekday names and the day cells for the shown month and
        the selected day. */
    void updateDisplay();

    /** The cell at position 0 to 41 (row by row), or null. */
    ColouredTextComponent* getDayCell (int index) const;
    /** The cell showing the date in the grid, or null. */
    ColouredTextComponent* findDayCell (juce::Time date) const;

    //==============================================================================
    // Colours
    juce::Colour getTextColour() const noexcept { return textColour; }
    /** The text of the labels and of the day cells. */
    void setTextColour (juce::Colour colour);
    /** The background of the selected day. */
    void setHighlightColour (juce::Colour colour);
    /** The colour every day cell shows under the mouse. */
    void setDayCellsHighlightColour (juce::Colour colour);
    /** The text and background colours of weekday column 0 (Sunday) to 6; other columns are
        ignored. */
    void setDayOfWeekColours (int column, juce::Colour text, juce::Colour background);
    juce::Colour getDayOfWeekTextColour (int column) const;
    juce::Colour getDayOfWeekBackgroundColour (int column) const;

    /** The toolkit's colours for a selected day and for the weekday header. */
    static juce::Colour getDefaultHighlightColour();
    static juce::Colour getDefaultHeaderColour();

    /** A date at 12:00 local time on the date's day. */
    static juce::Time noonOf (juce::Time date);
    /** 12:00 local time on a day; month 0 to 11. */
    static juce::Time makeDay (int year, int month, int day);

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    // juce::Button::Listener
    void buttonClicked (juce::Button* button) override;

    // ColouredTextComponentListener
    void textMouseEnter (ColouredTextComponent* cell, const juce::MouseEvent& event) override;
    void textMouseExit (ColouredTextComponent* cell, const juce::MouseEvent& event) override;
    void textMouseDown (ColouredTextComponent* cell, const juce::MouseEvent& event) override;
    void textMouseWheelMove (ColouredTextComponent* label, const juce::MouseEvent&, float deltaX, float deltaY) override;
    void textMouseDoubleClick (ColouredTextComponent* label, const juce::MouseEvent&) override;

    // juce::TextEditor::Listener
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorEscapeKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;

    bool isDayCell (const ColouredTextComponent* component) const;
    /** Calls the operation on each listener over a copy of the set, skipping any removed
        meanwhile and stopping when a listener deleted the calendar. */
    template <class Call>
    void tellListeners (Call&& call);
    template <class Ask>
    bool allListenersAgree (Ask&& ask);

    std::set<CalendarComponentListener*> listeners;

    ColouredTextComponent yearLabel { "Year" };
    ColouredTextComponent monthLabel { "Month" };
    std::unique_ptr<juce::DrawableButton> yearBack, yearForward, monthBack, monthForward;
    juce::TextEditor yearEditor;
    ColouredTextComponent descriptionLabel { "Description" };
    std::array<std::unique_ptr<ColouredTextComponent>, 7> dayOfWeekLabels;
    std::array<std::unique_ptr<ColouredTextComponent>, dayCellCount> dayCells;
    std::array<StaticGradientComponent, 3> separators;

    juce::Colour textColour { juce::Colours::black };
    juce::Colour backgroundColour { juce::Colours::white };
    juce::Colour cellBackgroundColour { juce::Colours::transparentWhite };
    juce::Colour highlightColour;
    std::array<juce::Colour, 7> dayOfWeekTextColours;
    std::array<juce::Colour, 7> dayOfWeekBackgroundColours;
    int topMargin = 5;
    int sideMargin = 15;

    juce::Time displayedMonth;
    juce::Time selectedDay;
    const CalendarStyle* style = &CalendarStyle::getDefault();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalendarComponent)
};

} // namespace vice
