#pragma once

#include "lube/custom_components/CustomValueEditor.h"
#include "vice/CalendarComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace lube
{

/** Edits a date with a drop-down calendar. It looks like a combo box showing the value's text;
    Return, the Up or Down arrow, or releasing the mouse over it opens a month calendar in a
    pop-up menu at the editor. Other keys go on to the parent.

    The calendar opens on the value's date, or on today when the value holds no date. Choosing
    a day stores that day at 12:00 local time into a working copy and closes the menu; once the
    menu has closed the working copy is written into the edited value (which tells its
    listeners), also when the menu was dismissed without a choice. The menu runs
    asynchronously: deleting the editor while its calendar is open closes the menu and leaves
    the value unchanged, and binding another value meanwhile keeps the new value from
    receiving the old one's date.

    Takes any value; a value that is not a point in time opens on today. Message thread
    only. */
class DateEditor : public CustomValueEditor<juce::Component>, public vice::CalendarComponentListener
{
public:
    DateEditor();
    ~DateEditor() override;

    /** The value shown, and while the calendar is open the date being chosen. */
    const Value& getWorkingValue() const noexcept { return working; }
    /** The calendar while its menu is open, else null. */
    vice::CalendarComponent* getOpenCalendar() const noexcept { return calendar.getComponent(); }

    /** Opens the calendar (nothing while it is open or without a value). */
    void showCalendar();

    // ValueEditor
    bool acceptsSubject (Value&) override { return true; }
    void subjectAttached() override { refresh(); }
    void subjectDetached() override;
    void valueChanged (Value* value) override;
    /** Takes the keyboard focus. */
    void beginEdit() override;

    // vice::CalendarComponentListener
    void selectedDayChanged (vice::CalendarComponent* calendar) override;

    // juce::Component
    bool keyPressed (const juce::KeyPress& key) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void focusGained (FocusChangeType) override { repaint(); }
    void focusLost (FocusChangeType) override { repaint(); }
    void resized() override;

    /** A combo box with its button at the right (as wide as the editor is high, less 4), a
        2-pixel frame while the enabled editor has the focus, and the value's text left of the
        button. */
    void paint (juce::Graphics& g, const Style& style) override;

protected:
    /** The time held by a value that is a point in time, else 0 (no date). */
    virtual juce::Time readDate (const Value& value) const;
    /** Stores the chosen day (12:00 local time) into the working value. */
    virtual void storeDate (Value& value, juce::Time day) const;

private:
    void refresh();
    void calendarClosed (Value* editedAtOpening);

    Value working;
    juce::ComboBox comboBox;
    juce::Component::SafePointer<vice::CalendarComponent> calendar;

    JUCE_DECLARE_NON_COPYABLE (DateEditor)
};

/** A DateEditor for date-and-time values: a chosen day is stored as a lube::DateAndTimeType
    value at 12:00 local time, whatever time of day the value had. */
class DateAndTimeEditor : public DateEditor
{
protected:
    void storeDate (Value& value, juce::Time day) const override;
};

} // namespace lube
