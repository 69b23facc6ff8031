#include "vice/CalendarComponent.h"

#include "core/OutsideText.h"

namespace vice
{

namespace
{
bool isSameDay (juce::Time a, juce::Time b)
{
    return a.getYear() == b.getYear() && a.getMonth() == b.getMonth() && a.getDayOfMonth() == b.getDayOfMonth();
}

// A square with a minus or plus sign cut out of it (even-odd filling makes the sign a hole).
std::unique_ptr<juce::Drawable> makeSignImage (bool plus, float alpha)
{
    juce::Path path;
    path.setUsingNonZeroWinding (false);
    path.addRectangle (0.0f, 0.0f, 100.0f, 100.0f);
    path.addRectangle (22.0f, 43.0f, 56.0f, 14.0f);

    if (plus)
    {
        path.addRectangle (43.0f, 22.0f, 14.0f, 21.0f);
        path.addRectangle (43.0f, 57.0f, 14.0f, 21.0f);
    }

    auto image = std::make_unique<juce::DrawablePath>();
    image->setPath (path);
    image->setFill (juce::Colours::black.withAlpha (alpha));
    return image;
}

std::unique_ptr<juce::DrawableButton> makeSignButton (bool plus)
{
    auto button = std::make_unique<juce::DrawableButton> ("tabs", juce::DrawableButton::ImageFitted);
    const auto normal = makeSignImage (plus, 0.35f);
    const auto over = makeSignImage (plus, 0.8f);
    button->setImages (normal.get(), over.get());
    return button;
}
} // namespace

//==============================================================================
CalendarComponent::CalendarComponent (const juce::String& componentName, const CalendarStyle* calendarStyle)
    : CalendarComponent (componentName)
{
    if (calendarStyle != nullptr)
        style = calendarStyle;

    updateDisplay();
}

CalendarComponent::CalendarComponent (const juce::String& componentName)
    : juce::Component (componentName), highlightColour (getDefaultHighlightColour())
{
    dayOfWeekTextColours.fill (juce::Colours::black);
    dayOfWeekBackgroundColours.fill (juce::Colours::transparentWhite);

    for (auto* label : { &yearLabel, &monthLabel })
    {
        addAndMakeVisible (*label);
        label->addListener (this);
    }

    yearBack = makeSignButton (false);
    yearForward = makeSignButton (true);
    monthBack = makeSignButton (false);
    monthForward = makeSignButton (true);

    for (auto* button : { yearBack.get(), yearForward.get(), monthBack.get(), monthForward.get() })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    yearEditor.setInputRestrictions (4, "0123456789");
    yearEditor.setSelectAllWhenFocused (true);
    yearEditor.setJustification (juce::Justification::centred);
    yearEditor.addListener (this);
    addChildComponent (yearEditor);

    descriptionLabel.setTextColour (juce::Colour (0xff808080));
    addAndMakeVisible (descriptionLabel);

    for (auto& label : dayOfWeekLabels)
    {
        label = std::make_unique<ColouredTextComponent> ("DayOfWeek");
        addAndMakeVisible (*label);
    }

    for (auto& cell : dayCells)
    {
        cell = std::make_unique<ColouredTextComponent> ("DayOfMonth");
        cell->addListener (this);
        addAndMakeVisible (*cell);
    }

    for (auto& separator : separators)
        addAndMakeVisible (separator);

    const auto today = noonOf (juce::Time::getCurrentTime());
    displayedMonth = makeDay (today.getYear(), today.getMonth(), 1);
    selectedDay = today;
    updateDisplay();
    setSize (idealWidth, idealHeight);
}

CalendarComponent::~CalendarComponent()
{
    yearEditor.removeListener (this);
}

//==============================================================================
void CalendarComponent::setDay (juce::Time date, bool select)
{
    const auto first = makeDay (date.getYear(), date.getMonth(), 1);
    const bool yearDiffers = first.getYear() != displayedMonth.getYear();
    const bool monthDiffers = first.getMonth() != displayedMonth.getMonth();

    if (yearDiffers && ! allListenersAgree ([&] (CalendarComponentListener& l) { return l.canChangeYear (this, first); }))
        return;

    if (monthDiffers && ! allListenersAgree ([&] (CalendarComponentListener& l) { return l.canChangeMonth (this, first); }))
        return;

    displayedMonth = first;

    if (yearDiffers)
        tellListeners ([this] (CalendarComponentListener& l) { l.yearChanged (this); });

    if (monthDiffers)
        tellListeners ([this] (CalendarComponentListener& l) { l.monthChanged (this); });

    if (select && ! isSameDay (date, selectedDay))
    {
        selectedDay = noonOf (date);
        updateDisplay();
        tellListeners ([this] (CalendarComponentListener& l) { l.selectedDayChanged (this); });
    }
    else if (yearDiffers || monthDiffers)
    {
        updateDisplay();
    }
}

void CalendarComponent::setYear (int year)
{
    if (year > lastYear)
        year = firstYear;
    else if (year < firstYear)
        year = lastYear;

    setDay (makeDay (year, displayedMonth.getMonth(), 1), false);
}

void CalendarComponent::setMonth (int month)
{
    if (month > 11)
        month = 0;
    else if (month < 0)
        month = 11;

    setDay (makeDay (displayedMonth.getYear(), month, 1), false);
}

void CalendarComponent::setSelectedDay (juce::Time date, ColouredTextComponent*)
{
    if (isSameDay (date, selectedDay))
        return;

    selectedDay = noonOf (date);
    updateDisplay();
    tellListeners ([this] (CalendarComponentListener& l) { l.selectedDayChanged (this); });
}

void CalendarComponent::updateDisplay()
{
    yearLabel.setText (juce::String (displayedMonth.getYear()));
    monthLabel.setText (juce::Time::getMonthName (displayedMonth.getMonth(), false));

    const auto firstDay = ((style->firstDayOfWeek % 7) + 7) % 7;

    for (int column = 0; column < 7; ++column)
    {
        const auto day = static_cast<size_t> ((firstDay + column) % 7);
        auto& label = *dayOfWeekLabels[static_cast<size_t> (column)];
        label.setText (juce::Time::getWeekdayName ((int) day, true));
        label.setTextColour (dayOfWeekTextColours[day]);
        label.setBackgroundColour (dayOfWeekBackgroundColours[day]);
    }

    // The grid starts on the first day of the week on or before the first of the month.
    const auto back = (displayedMonth.getDayOfWeek() - firstDay + 7) % 7;
    const auto gridStart = displayedMonth - juce::RelativeTime::days (back);

    for (int index = 0; index < dayCellCount; ++index)
    {
        auto& cell = *dayCells[static_cast<size_t> (index)];
        const auto date = noonOf (gridStart + juce::RelativeTime::days (index));
        const bool inMonth = date.getMonth() == displayedMonth.getMonth() && date.getYear() == displayedMonth.getYear();
        const float fade = inMonth ? 1.0f : 0.2f;
        const auto marked = style->getDayStyle (date);
        const auto text = marked.kind != 0 ? marked.textColour : textColour;
        auto background = marked.kind != 0 ? marked.backgroundColour : cellBackgroundColour;

        if (isSameDay (date, selectedDay))
            background = highlightColour;

        cell.setText (juce::String (date.getDayOfMonth()));
        cell.setDate (date);
        cell.setDescription (marked.description);
        cell.setTextColour (text.withMultipliedAlpha (fade));
        cell.setBackgroundColour (background.withMultipliedAlpha (fade));
    }

    repaint();
}

ColouredTextComponent* CalendarComponent::getDayCell (int index) const
{
    return juce::isPositiveAndBelow (index, dayCellCount) ? dayCells[static_cast<size_t> (index)].get() : nullptr;
}

ColouredTextComponent* CalendarComponent::findDayCell (juce::Time date) const
{
    for (const auto& cell : dayCells)
        if (isSameDay (cell->getDate(), date))
            return cell.get();

    return nullptr;
}

//==============================================================================
void CalendarComponent::setTextColour (juce::Colour colour)
{
    textColour = colour;
    yearLabel.setTextColour (colour);
    monthLabel.setTextColour (colour);
    updateDisplay();
}

void CalendarComponent::setHighlightColour (juce::Colour colour)
{
    highlightColour = colour;
    updateDisplay();
}

void CalendarComponent::setDayCellsHighlightColour (juce::Colour colour)
{
    // Each cell repaints only when its colour changes and shows.
    for (auto& cell : dayCells)
        cell->setHighlightColour (colour);
}

void CalendarComponent::setDayOfWeekColours (int column, juce::Colour text, juce::Colour background)
{
    if (! juce::isPositiveAndBelow (column, 7))
        return;

    const auto index = static_cast<size_t> (column);
    dayOfWeekTextColours[index] = text;
    dayOfWeekBackgroundColours[index] = background;
    dayOfWeekLabels[index]->setTextColour (text);
    dayOfWeekLabels[index]->setBackgroundColour (background);
}

juce::Colour CalendarComponent::getDayOfWeekTextColour (int column) const
{
    return juce::isPositiveAndBelow (column, 7) ? dayOfWeekTextColours[static_cast<size_t> (column)] : juce::Colour();
}

juce::Colour CalendarComponent::getDayOfWeekBackgroundColour (int column) const
{
    return juce::isPositiveAndBelow (column, 7) ? dayOfWeekBackgroundColours[static_cast<size_t> (column)] : juce::Colour();
}

juce::Colour CalendarComponent::getDefaultHighlightColour()
{
    return juce::Colour (0xff9cc3e6);
}

juce::Colour CalendarComponent::getDefaultHeaderColour()
{
    return juce::Colour (0xff4d5966);
}

juce::Time CalendarComponent::noonOf (juce::Time date)
{
    return makeDay (date.getYear(), date.getMonth(), date.getDayOfMonth());
}

juce::Time CalendarComponent::makeDay (int year, int month, int day)
{
    return juce::Time (year, month, day, 12, 0, 0, 0, true);
}

//==============================================================================
void CalendarComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void CalendarComponent::resized()
{
    const int width = getWidth();
    const int height = getHeight();
    sideMargin = static_cast<int> (width * 0.067);
    topMargin = static_cast<int> (height * 0.022);
    const int mx = sideMargin;
    const int my = topMargin;
    const int row = (height - 2 * my) / 9;
    const int column = (width - 2 * mx) / 7;

    yearBack->setBounds (mx, my, row, row);
    yearLabel.setBounds (mx + row, my, 2 * row, row);
    yearForward->setBounds (mx + 3 * row, my, row, row);
    monthBack->setBounds (mx + 5 * row, my, row, row);
    monthLabel.setBounds (mx + 6 * row, my, width - 7 * row - 2 * mx, row);
    monthForward->setBounds (width - mx - row, my, row, row);
    yearEditor.setBounds (mx, my, 4 * row, row);

    const int lineTops[] = { my + row, my + 2 * row - 2, my + 8 * row + 1 };

    for (size_t i = 0; i < separators.size(); ++i)
        separators[i].setBounds (mx / 2, lineTops[i], width - mx, 1);

    for (size_t i = 0; i < dayOfWeekLabels.size(); ++i)
        dayOfWeekLabels[i]->setBounds (mx + static_cast<int> (i) * column, my + row, column, row);

    for (size_t i = 0; i < dayCells.size(); ++i)
    {
        const int col = static_cast<int> (i % 7);
        const int line = static_cast<int> (i / 7);
        dayCells[i]->setBounds (mx + col * column, my + (2 + line) * row, column, row);
    }

    descriptionLabel.setBounds (mx + row, my + 8 * row, width - 2 * mx - row, row);
}

//==============================================================================
void CalendarComponent::buttonClicked (juce::Button* button)
{
    if (button == monthBack.get())
        setMonth (displayedMonth.getMonth() - 1);
    else if (button == monthForward.get())
        setMonth (displayedMonth.getMonth() + 1);
    else if (button == yearBack.get())
        setYear (displayedMonth.getYear() - 1);
    else if (button == yearForward.get())
        setYear (displayedMonth.getYear() + 1);
}

void CalendarComponent::textMouseEnter (ColouredTextComponent* cell, const juce::MouseEvent& event)
{
    if (! isDayCell (cell))
        return;

    cell->setHighlighted (true);
    descriptionLabel.setText (cell->getDescription());
    tellListeners ([&] (CalendarComponentListener& l) { l.dayEntered (this, cell, event); });
}

void CalendarComponent::textMouseExit (ColouredTextComponent* cell, const juce::MouseEvent& event)
{
    if (! isDayCell (cell))
        return;

    cell->setHighlighted (false);
    descriptionLabel.setText ({});
    tellListeners ([&] (CalendarComponentListener& l) { l.dayExited (this, cell, event); });
}

void CalendarComponent::textMouseDown (ColouredTextComponent* cell, const juce::MouseEvent& event)
{
    if (! isDayCell (cell))
        return;

    const auto date = cell->getDate();
    const juce::Component::SafePointer<CalendarComponent> alive (this);

    if (date.getMonth() == displayedMonth.getMonth() && date.getYear() == displayedMonth.getYear())
        setSelectedDay (date, cell);
    else
        setDay (date, true);

    // A listener may have deleted the calendar (closing the window that held it).
    if (alive != nullptr)
        tellListeners ([&] (CalendarComponentListener& l) { l.dayClicked (this, cell, event); });
}

void CalendarComponent::textMouseWheelMove (ColouredTextComponent* label, const juce::MouseEvent&, float deltaX, float deltaY)
{
    const int step = (deltaX > 0.0f || deltaY > 0.0f) ? 1 : -1;

    if (label == &monthLabel)
        setMonth (displayedMonth.getMonth() + step);
    else if (label == &yearLabel)
        setYear (displayedMonth.getYear() + step);
}

void CalendarComponent::textMouseDoubleClick (ColouredTextComponent* label, const juce::MouseEvent&)
{
    if (label != &yearLabel)
        return;

    yearEditor.setFont (juce::Font (static_cast<float> (yearLabel.getHeight()) * 0.7f, juce::Font::bold));
    yearEditor.setText (juce::String (displayedMonth.getYear()), false);
    yearEditor.setVisible (true);
    yearEditor.grabKeyboardFocus();
}

void CalendarComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    yearEditor.setVisible (false);
    setYear (core::intFromText (yearEditor.getText()));
}

void CalendarComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    yearEditor.setVisible (false);
}

void CalendarComponent::textEditorFocusLost (juce::TextEditor&)
{
    yearEditor.setVisible (false);
}

//==============================================================================
bool CalendarComponent::isDayCell (const ColouredTextComponent* component) const
{
    for (const auto& cell : dayCells)
        if (cell.get() == component)
            return true;

    return false;
}

template <class Call>
void CalendarComponent::tellListeners (Call&& call)
{
    const juce::Component::SafePointer<CalendarComponent> alive (this);
    const auto hearing = listeners;

    for (auto* listener : hearing)
    {
        if (alive == nullptr)
            return;

        if (listeners.count (listener) != 0)
            call (*listener);
    }
}

template <class Ask>
bool CalendarComponent::allListenersAgree (Ask&& ask)
{
    const juce::Component::SafePointer<CalendarComponent> alive (this);
    const auto asked = listeners;

    for (auto* listener : asked)
    {
        if (alive == nullptr)
            return false;

        if (listeners.count (listener) != 0 && ! ask (*listener))
            return false;
    }

    return alive != nullptr;
}

} // namespace vice
