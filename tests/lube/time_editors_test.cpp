#include "core/Ref.h"
#include "lube/Value.h"
#include "lube/types/DateEditors.h"
#include "lube/types/TimeEditors.h"
#include "lube/types/TimeTypes.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "vice/CalendarComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

namespace
{

using namespace lube;
using vice::CalendarComponent;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

class ChangeCounter : public ValueListener
{
public:
    void valueChanged (Value*) override { ++changes; }
    int changes = 0;
};

// A parent that keeps the keys its children leave.
class KeyCatcher : public juce::Component
{
public:
    bool keyPressed (const juce::KeyPress& key) override
    {
        caught.add (key);
        return true;
    }

    juce::Array<juce::KeyPress> caught;
};

juce::MouseEvent mouseEventOn (juce::Component& component)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {},
                             juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, now, {}, now, 1, false);
}

juce::Time noon (int year, int month, int day)
{
    return CalendarComponent::makeDay (year, month, day);
}

class TimeEditorsTest : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        window.setBounds (0, 0, 500, 300);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_TRUE (runMessageLoopUntil ([this] { return window.isShowing() && window.getPeer() != nullptr; }));
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        runMessageLoopFor (20);
        window.removeAllChildren();
        window.removeFromDesktop();
    }

    static void focus (juce::Component& component)
    {
        ASSERT_TRUE (runMessageLoopUntil ([&] {
            component.grabKeyboardFocus();
            return component.hasKeyboardFocus (false);
        })) << "the window never got the keyboard focus";
    }

    static void type (juce::TextEditor& editor, const juce::String& text)
    {
        for (auto c : text)
            editor.keyPressed (juce::KeyPress (static_cast<int> (c), 0, c));
    }

    static void pressReturn (juce::TextEditor& editor) { editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); }

    void place (juce::Component& component, int y = 10)
    {
        component.setBounds (10, y, 300, 24);
        window.addAndMakeVisible (component);
    }

    juce::Component window;
};

//==============================================================================
TEST_F (TimeEditorsTest, EachEditableTypeMakesItsOwnEditorAndKnowsItAgain)
{
    const std::unique_ptr<ValueEditor> duration (RelativeTimeType::getInstance().createEditor ({}));
    const std::unique_ptr<ValueEditor> precise (RelativeTimeMsecType::getInstance().createEditor ({}));
    const std::unique_ptr<ValueEditor> date (DateType::getInstance().createEditor ({}));
    const std::unique_ptr<ValueEditor> dateAndTime (DateAndTimeType::getInstance().createEditor ({}));
    const std::unique_ptr<ValueEditor> size (BytesType::getInstance().createEditor ({}));

    EXPECT_NE (dynamic_cast<RelativeTimeEditor*> (duration.get()), nullptr);
    EXPECT_NE (dynamic_cast<RelativeTimeEditor*> (precise.get()), nullptr);
    EXPECT_NE (dynamic_cast<BytesEditor*> (size.get()), nullptr);

    const struct
    {
        const char* name;
        const Type& type;
        ValueEditor* editor;
        bool answer;
    } cases[] = {
        { "duration's own", RelativeTimeType::getInstance(), duration.get(), true },
        { "msec duration", RelativeTimeMsecType::getInstance(), precise.get(), true },
        { "date's own", DateType::getInstance(), date.get(), true },
        { "date and time's own", DateAndTimeType::getInstance(), dateAndTime.get(), true },
        { "bytes' own", BytesType::getInstance(), size.get(), true },
        { "a date editor for date and time", DateAndTimeType::getInstance(), date.get(), false },
        { "a date-and-time editor for dates", DateType::getInstance(), dateAndTime.get(), false },
        { "a byte editor for durations", RelativeTimeType::getInstance(), size.get(), false },
        { "no editor", BytesType::getInstance(), nullptr, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.type.isEditorFor ({}, c.editor), c.answer) << c.name;

    dynamic_cast<juce::Component*> (size.get())->setName ("Size");
    EXPECT_EQ (static_cast<const Anchorable&> (*dynamic_cast<BytesEditor*> (size.get())).getDescription(), "Size's description");
}

TEST_F (TimeEditorsTest, DurationFieldsShowAndStoreHoursMinutesAndSeconds)
{
    RelativeTimeEditor editor;
    juce::TextEditor elsewhere;
    place (editor);
    place (elsewhere, 60);

    core::Ref<Value> duration (new Value (std::in_place_type<RelativeTimeType>, 3725.0));
    ASSERT_TRUE (editor.setSubject (duration.get()));
    EXPECT_EQ (editor.getField (0).getText(), "1");
    EXPECT_EQ (editor.getField (1).getText(), "2");
    EXPECT_EQ (editor.getField (2).getText(), "5");
    EXPECT_EQ (editor.getField (2).getRight(), 248) << "the pairs use at most 248 pixels";

    ChangeCounter counter;
    duration->addListener (&counter);

    const char* typed[] = { "1", "90", "0" };

    for (int i = 0; i < 3; ++i)
    {
        focus (editor.getField (i));
        type (editor.getField (i), typed[i]); // the whole text is selected on focus
    }

    pressReturn (editor.getField (2));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return duration->getDouble() == 9000.0; }));
    EXPECT_TRUE (duration->isType<RelativeTimeType>());
    EXPECT_EQ (editor.getField (0).getText(), "2") << "the fields show the stored duration";
    EXPECT_EQ (editor.getField (1).getText(), "30");
    EXPECT_EQ (editor.getField (2).getText(), "0");

    // Leaving the fields as shown writes nothing.
    const int changesSoFar = counter.changes;
    focus (editor.getField (1));
    focus (elsewhere);
    runMessageLoopFor (50);
    EXPECT_EQ (counter.changes, changesSoFar);

    // Text that is not a number counts as 0.
    focus (editor.getField (0));
    type (editor.getField (0), "x");
    focus (elsewhere);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return duration->getDouble() == 1800.0; }));

    duration->removeListener (&counter);
}

TEST_F (TimeEditorsTest, DurationEditorShowsZeroForOtherValuesAndKeepsAMillisecondDuration)
{
    RelativeTimeEditor editor;
    juce::TextEditor elsewhere;
    place (editor);
    place (elsewhere, 60);

    core::Ref<Value> text (new Value ("three minutes"));
    ASSERT_TRUE (editor.setSubject (text.get()));

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (editor.getField (i).getText(), "0") << i;

    core::Ref<Value> precise (new Value (std::in_place_type<RelativeTimeMsecType>, 75.25));
    editor.setSubject (precise.get());
    EXPECT_EQ (editor.getField (1).getText(), "1");
    EXPECT_EQ (editor.getField (2).getText(), "15");

    // Passing through the fields keeps the quarter second they cannot show.
    for (int i = 0; i < 3; ++i)
        focus (editor.getField (i));

    focus (elsewhere);
    runMessageLoopFor (50);
    EXPECT_EQ (precise->getDouble(), 75.25);

    focus (editor.getField (2));
    type (editor.getField (2), "20");
    focus (elsewhere);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return precise->getDouble() == 80.0; }));
    EXPECT_TRUE (precise->isType<RelativeTimeMsecType>()) << "the value keeps its duration type";
}

TEST_F (TimeEditorsTest, ByteSizesShowAsANumberAndAUnit)
{
    BytesEditor editor;
    juce::TextEditor elsewhere;
    place (editor);
    place (elsewhere, 60);
    EXPECT_EQ (editor.getUnitBox().getText(), "MB") << "before any value";
    EXPECT_EQ (editor.getNumberField().getWidth(), 300 - 65);
    EXPECT_EQ (editor.getUnitBox().getX(), 300 - 60);

    core::Ref<Value> size (new Value (std::in_place_type<BytesType>, std::int64_t { 1536 }));
    ASSERT_TRUE (editor.setSubject (size.get()));
    EXPECT_EQ (editor.getNumberField().getText(), "1");
    EXPECT_EQ (editor.getUnitBox().getText(), "KB");

    // Visiting the field without typing must not cut 1536 down to 1024.
    focus (editor.getNumberField());
    focus (elsewhere);
    runMessageLoopFor (50);
    EXPECT_EQ (size->get<BytesType>(), 1536);

    editor.getUnitBox().setSelectedId (BytesEditor::megabytesId, juce::sendNotificationSync);
    EXPECT_EQ (size->get<BytesType>(), 1048576);
    EXPECT_EQ (editor.getNumberField().getText(), "1");
    EXPECT_EQ (editor.getUnitBox().getText(), "MB");

    size->set<BytesType> (std::int64_t { 0 });
    EXPECT_EQ (editor.getNumberField().getText(), "0") << "the editor follows the value";
    EXPECT_EQ (editor.getUnitBox().getText(), "Bytes");

    // Escape throws the typing away.
    focus (editor.getNumberField());
    type (editor.getNumberField(), "77");
    editor.getNumberField().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getNumberField().getText() == "0"; }));
    EXPECT_EQ (size->get<BytesType>(), 0);

    focus (editor.getNumberField());
    type (editor.getNumberField(), "3");
    pressReturn (editor.getNumberField());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return size->get<BytesType>() == 3; }));

    core::Ref<Value> duration (new Value (std::in_place_type<RelativeTimeType>, 12.0));
    editor.setSubject (duration.get());
    EXPECT_EQ (editor.getNumberField().getText(), "0") << "not a byte count";
}

TEST_F (TimeEditorsTest, ByteSizesBeyondTheSigned64BitRangeAreHeldAtItsLimits)
{
    constexpr auto top = std::numeric_limits<std::int64_t>::max();
    constexpr auto bottom = std::numeric_limits<std::int64_t>::min();

    const struct
    {
        std::int64_t number;
        int unitId;
        std::int64_t bytes;
    } cases[] = {
        { 3, BytesEditor::kilobytesId, 3072 },
        { 8589934591, BytesEditor::gigabytesId, 8589934591LL * 1073741824 }, // the largest whole count of GB
        { 8589934592, BytesEditor::gigabytesId, top },                       // exactly 2^63 bytes
        { top, BytesEditor::megabytesId, top },
        { -8589934592, BytesEditor::gigabytesId, bottom }, // -2^63 itself fits
        { bottom, BytesEditor::gigabytesId, bottom },
    };

    for (const auto& c : cases)
        EXPECT_EQ (BytesEditor::toBytes (c.number, c.unitId), c.bytes) << c.number << " x unit " << c.unitId;

    BytesEditor editor;
    place (editor);
    core::Ref<Value> size (new Value (std::in_place_type<BytesType>, std::int64_t { 5 }));
    editor.setSubject (size.get());
    editor.getUnitBox().setSelectedId (BytesEditor::gigabytesId, juce::dontSendNotification);

    focus (editor.getNumberField());
    type (editor.getNumberField(), "123456789012345678901234567890"); // far beyond 64 bits
    pressReturn (editor.getNumberField());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return size->get<BytesType>() == top; }));
}

//==============================================================================
class DateEditorTest : public TimeEditorsTest
{
protected:
    // Waits for the editor's calendar to show in its pop-up menu.
    static CalendarComponent* waitForCalendar (DateEditor& editor)
    {
        runMessageLoopUntil ([&] { return editor.getOpenCalendar() != nullptr && editor.getOpenCalendar()->isShowing(); });
        return editor.getOpenCalendar();
    }

    static void click (CalendarComponent& calendar, juce::Time date)
    {
        auto* cell = calendar.findDayCell (date);
        ASSERT_NE (cell, nullptr);
        cell->mouseDown (mouseEventOn (*cell));
    }
};

TEST_F (DateEditorTest, ReturnUpAndDownOpenTheCalendarAndOtherKeysGoToTheParent)
{
    KeyCatcher parent;
    parent.setBounds (0, 0, 400, 200);
    window.addAndMakeVisible (parent);

    DateEditor editor;
    editor.setBounds (10, 10, 200, 24);
    parent.addAndMakeVisible (editor);
    core::Ref<Value> date (new Value (std::in_place_type<DateType>, noon (2024, 2, 5)));
    editor.setSubject (date.get());
    focus (editor);

    auto* peer = window.getPeer();
    peer->handleKeyPress (juce::KeyPress ('a', 0, 'a'));
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::leftKey));
    EXPECT_EQ (parent.caught.size(), 2);
    EXPECT_EQ (editor.getOpenCalendar(), nullptr);

    for (const int code : { juce::KeyPress::returnKey, juce::KeyPress::upKey, juce::KeyPress::downKey })
    {
        focus (editor);
        peer->handleKeyPress (juce::KeyPress (code));
        auto* calendar = waitForCalendar (editor);
        ASSERT_NE (calendar, nullptr) << code;
        EXPECT_EQ (calendar->getSelectedDay(), noon (2024, 2, 5)) << "opens on the value's date";
        EXPECT_EQ (calendar->getDisplayedMonth(), noon (2024, 2, 1));

        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getOpenCalendar() == nullptr; }));
    }

    EXPECT_EQ (parent.caught.size(), 2);
    EXPECT_EQ (date->get<DateType>(), noon (2024, 2, 5).toMilliseconds()) << "dismissed: the value stays";
}

TEST_F (DateEditorTest, ChoosingADayStoresItAtNoonAndAValueWithoutDateOpensOnToday)
{
    DateEditor editor;
    place (editor);
    core::Ref<Value> date (new Value (std::in_place_type<DateType>, std::int64_t { 0 }));
    editor.setSubject (date.get());

    editor.showCalendar();
    auto* calendar = waitForCalendar (editor);
    ASSERT_NE (calendar, nullptr);
    const auto today = juce::Time::getCurrentTime();
    EXPECT_EQ (calendar->getSelectedDay(), noon (today.getYear(), today.getMonth(), today.getDayOfMonth()));

    // A day of the shown month other than today.
    const auto chosen = noon (today.getYear(), today.getMonth(), today.getDayOfMonth() == 15 ? 16 : 15);
    click (*calendar, chosen);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getOpenCalendar() == nullptr; })) << "the menu closes";
    EXPECT_TRUE (date->isType<DateType>());
    EXPECT_EQ (date->get<DateType>(), chosen.toMilliseconds());
    EXPECT_EQ (editor.getWorkingValue().toString(), date->toString());
}

TEST_F (DateEditorTest, ADateAndTimeEditorStoresTheChosenDayAtNoonWhateverTheTime)
{
    DateAndTimeEditor editor;
    place (editor);
    core::Ref<Value> when (new Value (std::in_place_type<DateAndTimeType>, juce::Time (2024, 2, 5, 18, 45, 30, 0, true)));
    editor.setSubject (when.get());
    ChangeCounter counter;
    when->addListener (&counter);

    editor.showCalendar();
    auto* calendar = waitForCalendar (editor);
    ASSERT_NE (calendar, nullptr);
    click (*calendar, noon (2024, 2, 20));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.changes > 0; }));
    EXPECT_TRUE (when->isType<DateAndTimeType>());
    EXPECT_EQ (when->get<DateAndTimeType>(), noon (2024, 2, 20));

    when->removeListener (&counter);
}

TEST_F (DateEditorTest, DeletingTheEditorWhileItsCalendarIsOpenLeavesTheValueAlone)
{
    auto editor = std::make_unique<DateEditor>();
    place (*editor);
    core::Ref<Value> date (new Value (std::in_place_type<DateType>, noon (2024, 2, 5)));
    editor->setSubject (date.get());
    ChangeCounter counter;
    date->addListener (&counter);

    editor->showCalendar();
    const juce::Component::SafePointer<CalendarComponent> calendar (waitForCalendar (*editor));
    ASSERT_NE (calendar.getComponent(), nullptr);

    editor.reset();

    // A day chosen in the orphaned calendar (if it is still up) reaches no editor.
    if (calendar != nullptr)
        click (*calendar, noon (2024, 2, 20));

    EXPECT_TRUE (runMessageLoopUntil ([&] { return calendar == nullptr; })) << "the menu closes with its editor";
    runMessageLoopFor (50);
    EXPECT_EQ (counter.changes, 0);
    EXPECT_EQ (date->get<DateType>(), noon (2024, 2, 5).toMilliseconds());

    date->removeListener (&counter);
}

TEST_F (DateEditorTest, AValueBoundWhileTheCalendarIsOpenKeepsItsDate)
{
    DateEditor editor;
    place (editor);
    core::Ref<Value> first (new Value (std::in_place_type<DateType>, noon (2024, 2, 5)));
    core::Ref<Value> second (new Value (std::in_place_type<DateType>, noon (1999, 11, 31)));
    editor.setSubject (first.get());

    editor.showCalendar();
    auto* calendar = waitForCalendar (editor);
    ASSERT_NE (calendar, nullptr);
    editor.setSubject (second.get());
    click (*calendar, noon (2024, 2, 20));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return editor.getOpenCalendar() == nullptr; }));
    EXPECT_EQ (second->get<DateType>(), noon (1999, 11, 31).toMilliseconds());
    EXPECT_EQ (first->get<DateType>(), noon (2024, 2, 5).toMilliseconds());
}

} // namespace
