#include "core/DisplaySession.h"
#include "support/MessageLoop.h"
#include "vice/CalendarComponent.h"
#include "vice/PopupMenuCalendarComponent.h"
#include "support/RequireDisplay.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace
{

using vice::CalendarComponent;
using vice::ColouredTextComponent;
using zindo::test::runMessageLoopUntil;

juce::Time day (int year, int month, int dayOfMonth)
{
    return CalendarComponent::makeDay (year, month, dayOfMonth);
}

juce::MouseEvent mouseEventOn (juce::Component& component, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, {}, now, clicks, false);
}

// Writes down what a calendar tells, and refuses month or year changes when asked to.
class Recorder : public vice::CalendarComponentListener
{
public:
    void selectedDayChanged (CalendarComponent* calendar) override
    {
        calls.push_back ("selected " + calendar->getSelectedDay().formatted ("%Y-%m-%d"));
    }

    bool canChangeMonth (CalendarComponent*, juce::Time first) override
    {
        calls.push_back ("month? " + first.formatted ("%Y-%m-%d"));
        return ! refuseMonth;
    }

    void monthChanged (CalendarComponent* calendar) override
    {
        calls.push_back ("month " + calendar->getDisplayedMonth().formatted ("%Y-%m"));
    }

    bool canChangeYear (CalendarComponent*, juce::Time first) override
    {
        calls.push_back ("year? " + first.formatted ("%Y-%m-%d"));
        return ! refuseYear;
    }

    void yearChanged (CalendarComponent* calendar) override
    {
        calls.push_back ("year " + juce::String (calendar->getDisplayedMonth().getYear()));
    }

    void dayClicked (CalendarComponent*, ColouredTextComponent* cell, const juce::MouseEvent&) override
    {
        // The cell, not its date: a click on a greyed day moves the grid before this is told.
        juce::ignoreUnused (cell);
        calls.push_back ("clicked");
    }

    std::vector<juce::String> calls;
    bool refuseMonth = false;
    bool refuseYear = false;
};

template <class T>
T* findChild (juce::Component& parent, const juce::String& name = {})
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<T*> (child); found != nullptr && (name.isEmpty() || child->getName() == name))
            return found;

    return nullptr;
}

class CalendarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        zindo::test::requireDisplay();
        gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
    }

    static void TearDownTestSuite() { gui.reset(); }

    static inline std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};

//==============================================================================
TEST_F (CalendarTest, OpensOnTodayAndLaysSixWeeksOutFromTheSundayBeforeTheFirst)
{
    CalendarComponent calendar;
    const auto today = juce::Time::getCurrentTime();

    EXPECT_EQ (calendar.getSelectedDay(), day (today.getYear(), today.getMonth(), today.getDayOfMonth()));
    EXPECT_EQ (calendar.getDisplayedMonth(), day (today.getYear(), today.getMonth(), 1));
    EXPECT_EQ (calendar.getWidth(), CalendarComponent::idealWidth);

    // March 2015 starts on a Sunday: no day of February shows, and the grid ends on 11 April.
    calendar.setDay (day (2015, 2, 14), true);
    EXPECT_EQ (calendar.getDayCell (0)->getDate(), day (2015, 2, 1));
    EXPECT_EQ (calendar.getDayCell (41)->getDate(), day (2015, 3, 11));
    EXPECT_EQ (calendar.getDayCell (41)->getText(), "11");
    EXPECT_EQ (calendar.getDayCell (42), nullptr);

    // April 2015 starts on a Wednesday: the grid starts on Sunday 29 March, greyed.
    calendar.setDay (day (2015, 3, 1), false);
    EXPECT_EQ (calendar.getDayCell (0)->getDate(), day (2015, 2, 29));
    EXPECT_LT (calendar.getDayCell (0)->getTextColour().getFloatAlpha(), calendar.getDayCell (3)->getTextColour().getFloatAlpha());
    EXPECT_EQ (calendar.getSelectedDay(), day (2015, 2, 14)) << "showing a month selects nothing";
    EXPECT_NE (calendar.findDayCell (day (2015, 2, 29)), nullptr);
    EXPECT_EQ (calendar.findDayCell (day (2015, 2, 28)), nullptr);
}

TEST_F (CalendarTest, ListenersAreAskedBeforeAndToldAfterAMonthOrYearChange)
{
    CalendarComponent calendar;
    calendar.setDay (day (2024, 2, 5), true);

    Recorder recorder;
    calendar.addListener (&recorder);
    calendar.addListener (&recorder); // kept once

    calendar.setDay (day (2025, 6, 9), true);
    const std::vector<juce::String> expected { "year? 2025-07-01", "month? 2025-07-01", "year 2025", "month 2025-07",
                                               "selected 2025-07-09" };
    EXPECT_EQ (recorder.calls, expected);

    recorder.calls.clear();
    calendar.setDay (day (2025, 6, 9), true);
    EXPECT_TRUE (recorder.calls.empty()) << "the same day changes nothing";

    calendar.setDay (day (2026, 6, 20), false);
    EXPECT_EQ (recorder.calls, (std::vector<juce::String> { "year? 2026-07-01", "year 2026" })) << "same month of another year";
    EXPECT_EQ (calendar.getSelectedDay(), day (2025, 6, 9));

    // A refusal changes nothing and tells nobody.
    recorder.calls.clear();
    recorder.refuseMonth = true;
    std::vector<juce::DrawableButton*> buttons; // year back and forward, then month back and forward

    for (auto* child : calendar.getChildren())
        if (auto* button = dynamic_cast<juce::DrawableButton*> (child))
            buttons.push_back (button);

    ASSERT_EQ (buttons.size(), 4u);
    buttons[3]->triggerClick();
    runMessageLoopUntil ([&] { return ! recorder.calls.empty(); });
    EXPECT_EQ (recorder.calls, (std::vector<juce::String> { "month? 2026-08-01" }));
    EXPECT_EQ (calendar.getDisplayedMonth(), day (2026, 6, 1));

    recorder.calls.clear();
    recorder.refuseMonth = false;
    recorder.refuseYear = true;
    calendar.setDay (day (2027, 6, 2), true);
    EXPECT_EQ (recorder.calls, (std::vector<juce::String> { "year? 2027-07-01" }));
    EXPECT_EQ (calendar.getSelectedDay(), day (2025, 6, 9)) << "a refused move selects nothing either";

    calendar.removeListener (&recorder);
}

TEST_F (CalendarTest, YearsAndMonthsWrapAtTheirEnds)
{
    CalendarComponent calendar;
    calendar.setDay (day (2024, 4, 10), true);
    calendar.addToDesktop (0); // the year field takes the keyboard focus
    calendar.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return calendar.isShowing(); }));

    calendar.setYear (1599);
    EXPECT_EQ (calendar.getDisplayedMonth(), day (3000, 4, 1));
    calendar.setYear (3001);
    EXPECT_EQ (calendar.getDisplayedMonth(), day (1600, 4, 1));
    calendar.setMonth (12);
    EXPECT_EQ (calendar.getDisplayedMonth(), day (1600, 0, 1));
    calendar.setMonth (-1);
    EXPECT_EQ (calendar.getDisplayedMonth(), day (1600, 11, 1));

    // The year can be typed after a double click on it; nothing typed means 0, which wraps.
    auto* yearLabel = findChild<ColouredTextComponent> (calendar, "Year");
    auto* yearEditor = findChild<juce::TextEditor> (calendar);
    ASSERT_NE (yearLabel, nullptr);
    ASSERT_NE (yearEditor, nullptr);
    EXPECT_EQ (yearLabel->getText(), "1600");

    yearLabel->mouseDoubleClick (mouseEventOn (*yearLabel, 2));
    EXPECT_TRUE (yearEditor->isVisible());
    EXPECT_EQ (yearEditor->getText(), "1600");

    yearEditor->setText ({});
    yearEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! yearEditor->isVisible(); }));
    EXPECT_EQ (calendar.getDisplayedMonth(), day (3000, 11, 1));
    EXPECT_EQ (yearLabel->getText(), "3000");

    // The wheel steps the label it turns over, wrapping as the buttons do.
    auto* monthLabel = findChild<ColouredTextComponent> (calendar, "Month");
    ASSERT_NE (monthLabel, nullptr);
    const auto wheel = [] (ColouredTextComponent& label, float deltaY)
    {
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        label.mouseWheelMove (mouseEventOn (label), details);
    };
    wheel (*yearLabel, 1.0f);
    EXPECT_EQ (calendar.getDisplayedMonth(), day (1600, 11, 1));
    wheel (*monthLabel, 1.0f);
    EXPECT_EQ (calendar.getDisplayedMonth(), day (1600, 0, 1));
    wheel (*monthLabel, -1.0f);
    wheel (*yearLabel, -1.0f);
    EXPECT_EQ (calendar.getDisplayedMonth(), day (3000, 11, 1));
}

TEST_F (CalendarTest, ClickingADaySelectsItAndAGreyDayMovesToItsMonth)
{
    CalendarComponent calendar;
    calendar.setDay (day (2015, 3, 10), true); // April 2015: the grid ends on Saturday 9 May

    Recorder recorder;
    calendar.addListener (&recorder);

    auto* twentieth = calendar.findDayCell (day (2015, 3, 20));
    twentieth->mouseDown (mouseEventOn (*twentieth));
    EXPECT_EQ (recorder.calls, (std::vector<juce::String> { "selected 2015-04-20", "clicked" }));
    EXPECT_EQ (calendar.getSelectedDay(), day (2015, 3, 20));
    EXPECT_EQ (twentieth->getBackgroundColour(), CalendarComponent::getDefaultHighlightColour()) << "the chosen day stands out";

    recorder.calls.clear();
    auto* inMay = calendar.getDayCell (41);
    ASSERT_EQ (inMay->getDate(), day (2015, 4, 9));
    inMay->mouseDown (mouseEventOn (*inMay));
    EXPECT_EQ (recorder.calls, (std::vector<juce::String> { "month? 2015-05-01", "month 2015-05", "selected 2015-05-09", "clicked" }));
    EXPECT_EQ (calendar.getDisplayedMonth(), day (2015, 4, 1));

    // Labels are not day cells.
    recorder.calls.clear();
    auto* monthLabel = findChild<ColouredTextComponent> (calendar, "Month");
    monthLabel->mouseDown (mouseEventOn (*monthLabel));
    EXPECT_TRUE (recorder.calls.empty());

    calendar.removeListener (&recorder);
}

TEST_F (CalendarTest, CellColoursFollowTheSettersAndIgnoreColumnsBeyondSaturday)
{
    CalendarComponent calendar;
    const juce::Colour grey (230, 230, 230);
    const juce::Colour header (0xff334455);

    const auto textBefore = calendar.getDayOfWeekTextColour (6);
    calendar.setDayOfWeekColours (7, grey, header);
    calendar.setDayOfWeekColours (-1, grey, header);
    EXPECT_EQ (calendar.getDayOfWeekTextColour (6), textBefore);

    for (int column = 0; column < 7; ++column)
        EXPECT_NE (calendar.getDayOfWeekBackgroundColour (column), header) << column;

    calendar.setDayOfWeekColours (3, grey, header);
    EXPECT_EQ (calendar.getDayOfWeekTextColour (3), grey);
    EXPECT_EQ (calendar.getDayOfWeekBackgroundColour (3), header);

    int shown = 0;

    for (auto* child : calendar.getChildren())
        if (auto* label = dynamic_cast<ColouredTextComponent*> (child); label != nullptr && label->getName() == "DayOfWeek")
            shown += label->getBackgroundColour() == header ? 1 : 0;

    EXPECT_EQ (shown, 1) << "only Wednesday's header";

    calendar.setDayCellsHighlightColour (grey);

    for (int i = 0; i < CalendarComponent::dayCellCount; ++i)
        EXPECT_EQ (calendar.getDayCell (i)->getHighlightColour(), grey) << i;

    calendar.setTextColour (juce::Colour (21, 21, 21));
    EXPECT_EQ (findChild<ColouredTextComponent> (calendar, "Year")->getTextColour(), juce::Colour (21, 21, 21));
}

TEST_F (CalendarTest, AChosenDayClosesThePopUpMenuWithTheItemsId)
{
    juce::Component anchor;
    anchor.setBounds (100, 100, 200, 24);
    anchor.addToDesktop (0);
    anchor.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return anchor.isShowing(); }));

    auto owned = std::make_unique<CalendarComponent>();
    const juce::Component::SafePointer<CalendarComponent> calendar (owned.get());
    calendar->setDay (day (2024, 2, 5), true);

    auto item = std::make_unique<vice::PopupMenuCalendarComponent> (std::move (owned));
    int width = 0, height = 0;
    item->getIdealSize (width, height);
    EXPECT_EQ (width, 200);
    EXPECT_EQ (height, 150);

    std::optional<int> result;

    {
        juce::PopupMenu menu;
        menu.addCustomItem (1, std::move (item));
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&anchor), [&] (int r) { result = r; });
    }

    ASSERT_TRUE (runMessageLoopUntil ([&] { return calendar != nullptr && calendar->isShowing(); }));

    auto* cell = calendar->findDayCell (day (2024, 2, 21));
    cell->mouseDown (mouseEventOn (*cell));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return result.has_value(); }));
    EXPECT_EQ (*result, 1);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return calendar == nullptr; })) << "the calendar goes with its menu";

    anchor.removeFromDesktop();
}

} // namespace
