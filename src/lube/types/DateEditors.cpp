#include "lube/types/DateEditors.h"

#include "lube/LubeLookAndFeel.h"
#include "lube/types/TimeTypes.h"
#include "vice/PopupMenuCalendarComponent.h"

#include <memory>

namespace lube
{

DateEditor::DateEditor()
{
    setWantsKeyboardFocus (true);

    // The combo box lends the look and feel its colours and state; the editor draws it.
    comboBox.setName ({});
    comboBox.setInterceptsMouseClicks (false, false);
    addChildComponent (comboBox);
}

DateEditor::~DateEditor()
{
    if (calendar != nullptr)
        calendar->removeListener (this);
}

void DateEditor::subjectDetached()
{
    refresh();
}

void DateEditor::valueChanged (Value* value)
{
    if (value != nullptr && value == getSubject())
        refresh();
}

void DateEditor::beginEdit()
{
    grabKeyboardFocus();
}

void DateEditor::refresh()
{
    if (subject != nullptr)
        working = *subject;
    else
        working = Value();

    comboBox.setText (working.toString(), juce::dontSendNotification);
    repaint();
}

//==============================================================================
bool DateEditor::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::upKey)
        || key.isKeyCode (juce::KeyPress::downKey))
    {
        showCalendar();
        return true;
    }

    return false;
}

void DateEditor::mouseUp (const juce::MouseEvent& event)
{
    if (isEnabled() && contains (event.getPosition()))
        showCalendar();
}

void DateEditor::resized()
{
    comboBox.setBounds (getLocalBounds());
}

void DateEditor::paint (juce::Graphics& g, const Style& style)
{
    const int width = getWidth();
    const int height = getHeight();
    auto& lookAndFeel = getLookAndFeel();

    lookAndFeel.drawComboBox (g, width, height, false, width - height + 4, 0, height - 4, height, comboBox);

    if (isEnabled() && hasKeyboardFocus (true))
    {
        g.setColour (lookAndFeel.findColour (juce::TextButton::buttonColourId));
        g.drawRect (getLocalBounds(), 2);
    }

    // With the 1-pixel inset the text's right edge meets the button's left edge.
    paintValueText (working, g, { 1, 1, width - height + 3, height - 2 }, style);
}

//==============================================================================
void DateEditor::showCalendar()
{
    if (calendar != nullptr || subject == nullptr)
        return;

    working = *subject;
    auto date = readDate (working);

    if (date.toMilliseconds() == 0)
        date = juce::Time::getCurrentTime();

    auto shown = std::make_unique<vice::CalendarComponent> (juce::String());
    shown->setDay (date, true);
    shown->addListener (this);
    shown->setTextColour (juce::Colour (21, 21, 21));
    shown->setHighlightColour (vice::CalendarComponent::getDefaultHighlightColour());

    const juce::Colour lightGrey (230, 230, 230);
    shown->setDayCellsHighlightColour (lightGrey);

    for (int column = 0; column < 7; ++column)
        shown->setDayOfWeekColours (column, lightGrey, vice::CalendarComponent::getDefaultHeaderColour());

    calendar = shown.get();

    juce::PopupMenu menu;
    menu.addCustomItem (1, std::make_unique<vice::PopupMenuCalendarComponent> (std::move (shown)));

    // The menu outlives nothing it does not own: the callback reaches the editor only through a
    // safe pointer, and the edited value through its own reference.
    const juce::Component::SafePointer<DateEditor> editor (this);
    const core::Ref<Value> editedAtOpening (subject);

    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [editor, editedAtOpening] (int) {
                            if (editor != nullptr)
                                editor->calendarClosed (editedAtOpening.get());
                        });
}

void DateEditor::selectedDayChanged (vice::CalendarComponent* source)
{
    if (source == nullptr || source != calendar.getComponent())
        return;

    storeDate (working, source->getSelectedDay());
    comboBox.setText (working.toString(), juce::dontSendNotification);
    repaint();
}

void DateEditor::calendarClosed (Value* editedAtOpening)
{
    if (calendar != nullptr)
        calendar->removeListener (this);

    calendar = nullptr;

    // Another value bound meanwhile must not receive this one's date.
    if (subject == nullptr || subject.get() != editedAtOpening)
        return;

    const core::Ref<Value> value (subject);
    *value = working;
}

juce::Time DateEditor::readDate (const Value& value) const
{
    if (dynamic_cast<const TimeType*> (&value.getType()) == nullptr)
        return {};

    return juce::Time (value.getData().hasTag (TimeType::tag) ? value.getData().get<std::int64_t>() : 0);
}

void DateEditor::storeDate (Value& value, juce::Time day) const
{
    value.set<DateType> (vice::CalendarComponent::noonOf (day));
}

void DateAndTimeEditor::storeDate (Value& value, juce::Time day) const
{
    value.set<DateAndTimeType> (vice::CalendarComponent::noonOf (day));
}

} // namespace lube
