#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "vice/Browsable.h"
#include "vice/ClickableComponent.h"
#include "vice/DropDownMenuButton.h"
#include "vice/FocusChangeRefresher.h"
#include "vice/FocusedCaret.h"
#include "vice/TimeFormatter.h"
#include "vice/TransientInfo.h"
#include "vice/ViceLookAndFeel.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <vector>

namespace
{

using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

class SmallWidgetsTest : public zindo::test::GuiTest
{
};

//==============================================================================
TEST (TimeFormatter, PatternsAreMadeSafe)
{
    const std::pair<const char*, const char*> cases[] = {
        { "%H:%M", "%H:%M" }, { "%Q", "%%" },   { "50%", "50%%" },  { "%%", "%%" },         { "", "%c" },
        { "%Y-%m-%d %a", "%Y-%m-%d %a" },        { "%Qx", "%%x" },   { "ä%ü", "ä%%" },      { "%%%", "%%%%" },
    };

    for (const auto& [pattern, safe] : cases)
        EXPECT_EQ (vice::TimeFormatter::makeSafePattern (juce::String::fromUTF8 (pattern)), juce::String::fromUTF8 (safe)) << pattern;
}

TEST_F (SmallWidgetsTest, TheFormatterPublishesTheSafePatternAndTheFormattedTime)
{
    std::setlocale (LC_ALL, "C");
    core::Ref<vice::TimeFormatter> formatter (new vice::TimeFormatter());
    formatter->time.setValue (juce::Time (2024, 2, 9, 7, 5, 3, 0, true));
    formatter->pattern.setValue ("%Y-%m-%d %H:%M:%S 50%");

    EXPECT_EQ (formatter->text.getValue(), "2024-03-09 07:05:03 50%");
    EXPECT_EQ (formatter->safePattern.getValue(), "%Y-%m-%d %H:%M:%S 50%%");

    // A new time alone brings a new text.
    formatter->time.setValue (juce::Time (2025, 0, 1, 23, 59, 0, 0, true));
    EXPECT_EQ (formatter->text.getValue(), "2025-01-01 23:59:00 50%");

    formatter->pattern.setValue ("");
    EXPECT_EQ (formatter->text.getValue(), juce::Time (2025, 0, 1, 23, 59, 0, 0, true).formatted ("%c"));
}

//==============================================================================
TEST_F (SmallWidgetsTest, TransientInfoStaysThenFadesOverTwoThirdsOfItsDuration)
{
    vice::TransientInfo info (600, false, "Deck 1");
    info.setBounds (0, 0, 100, 30);
    EXPECT_EQ (info.getName(), "Deck 1");

    const auto started = juce::Time::getMillisecondCounterHiRes();
    info.show ("Synced", 0);
    EXPECT_EQ (info.getDuration(), 600);
    EXPECT_TRUE (info.isVisible());
    auto& animator = juce::Desktop::getInstance().getAnimator();

    runMessageLoopFor (100);
    EXPECT_TRUE (info.isWaitingToFade());
    EXPECT_FALSE (animator.isAnimating (&info));

    ASSERT_TRUE (runMessageLoopUntil ([&] { return animator.isAnimating (&info); }));
    const auto fadeStart = juce::Time::getMillisecondCounterHiRes();
    EXPECT_GE (fadeStart - started, 195.0);

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! animator.isAnimating (&info); }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - fadeStart, 380.0);
    EXPECT_FLOAT_EQ (info.getAlpha(), 0.0f);

    info.show ("Again", 90);
    EXPECT_FLOAT_EQ (info.getAlpha(), 1.0f);
    EXPECT_EQ (info.getDuration(), 90);
    EXPECT_EQ (info.getText(), "Again");
}

TEST_F (SmallWidgetsTest, AClickHidesTheInfoOnlyWithHideOnClick)
{
    for (bool hideOnClick : { false, true })
    {
        vice::TransientInfo info (3000, hideOnClick, {});
        info.setBounds (0, 0, 100, 30);
        info.show ("Hello", 0);
        const auto t = juce::Time::getCurrentTime();
        info.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys::leftButtonModifier,
                                          1.0f, 0, 0, 0, 0, &info, &info, t, {}, t, 1, false));
        EXPECT_EQ (info.isVisible(), ! hideOnClick);
        EXPECT_EQ (info.isWaitingToFade(), ! hideOnClick);
    }
}

//==============================================================================
struct TriggerCounter : pipes::ConnectionPortBaseListener
{
    void portChanged (pipes::ConnectionPortBase*) override { ++count; }
    int count = 0;
};

TEST_F (SmallWidgetsTest, ClicksFireOnlyTheirOwnPort)
{
    vice::ClickableComponent clickable;
    clickable.setBounds (0, 0, 50, 50);
    TriggerCounter click, right, twice;
    clickable.clickPort.addListener (&click);
    clickable.rightClickPort.addListener (&right);
    clickable.doubleClickPort.addListener (&twice);

    const auto t = juce::Time::getCurrentTime();
    const auto event = [&] (int mods) {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys (mods), 1.0f, 0, 0, 0,
                                 0, &clickable, &clickable, t, {}, t, 1, false);
    };

    clickable.mouseDown (event (juce::ModifierKeys::rightButtonModifier));
    EXPECT_EQ ((std::vector<int> { click.count, right.count, twice.count }), (std::vector<int> { 0, 1, 0 }));
    clickable.mouseDown (event (juce::ModifierKeys::leftButtonModifier));
    clickable.mouseDoubleClick (event (juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ ((std::vector<int> { click.count, right.count, twice.count }), (std::vector<int> { 1, 1, 1 }));
}

//==============================================================================
struct MenuRow
{
    int id;
    juce::String text;
    bool enabled, ticked, separator;
    bool operator== (const MenuRow&) const = default;
};

std::vector<MenuRow> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuRow> rows;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator });
    }
    return rows;
}

struct CountingDropDownListener : vice::DropDownMenuListener
{
    void dropDownMenuChanged (vice::DropDownMenuButton*) override { ++count; }
    int count = 0;
};

std::unique_ptr<vice::DropDownMenuButton> makeDropDown()
{
    return std::make_unique<vice::DropDownMenuButton> (std::make_unique<juce::TextButton> ("Choose"));
}

TEST_F (SmallWidgetsTest, DropDownItemsCountOnlyVisibleOnes)
{
    auto dropDown = makeDropDown();
    EXPECT_EQ (rowsOf (dropDown->createMenu()), (std::vector<MenuRow> { { 1, "(no choices)", false, false, false } }));

    dropDown->addItem ("", 5);
    dropDown->addItem ("A", 0);
    EXPECT_EQ (dropDown->getNumItems(), 0);

    dropDown->addItem ("A", 1);
    dropDown->addSeparator();
    dropDown->addItem ("B", 2);
    dropDown->setSelectedId (2, true);

    EXPECT_EQ (rowsOf (dropDown->createMenu()),
               (std::vector<MenuRow> { { 1, "A", true, false, false }, { 0, "", true, false, true }, { 2, "B", true, true, false } }));
    EXPECT_EQ (dropDown->getNumItems(), 2);
    EXPECT_EQ (dropDown->getNumChildComponents(), 1);
    EXPECT_TRUE (dropDown->getButton().isVisible());
    ASSERT_NE (dropDown->getItem (1), nullptr);
    EXPECT_EQ (dropDown->getItem (1)->text, "B");
    EXPECT_EQ (dropDown->getItem (2), nullptr);
    EXPECT_EQ (dropDown->getSelectedItemIndex(), 1);
    EXPECT_EQ (dropDown->getSelectedId(), 2);

    dropDown->setSelectedId (7, false);
    EXPECT_EQ (dropDown->getSelectedId(), 2);

    for (auto [height, itemHeight] : { std::pair { 40, 24 }, { 8, 12 }, { 18, 18 } })
    {
        dropDown->setSize (100, height);
        EXPECT_EQ (dropDown->getMenuItemHeight(), itemHeight) << height;
    }

    dropDown->setItemHeight (30);
    EXPECT_EQ (dropDown->getMenuItemHeight(), 30);
    EXPECT_EQ (dropDown->getButton().getBounds(), dropDown->getLocalBounds());

    // A section header shows in the menu but is no item; one pending separator gives one line.
    dropDown->clear (true);
    EXPECT_EQ (dropDown->getNumItems(), 0);
    dropDown->addSeparator();
    dropDown->clear (true);
    dropDown->addSectionHeader ("Keys");
    dropDown->addItem ("C", 3);
    dropDown->addSeparator();
    dropDown->addItem ("D", 4);
    dropDown->addItem ("E", 5);
    const auto rows = rowsOf (dropDown->createMenu());
    ASSERT_EQ (rows.size(), 5u);
    EXPECT_EQ (rows[0].text, "Keys");
    EXPECT_EQ (rows[0].id, 0);
    EXPECT_TRUE (rows[2].separator);
    EXPECT_FALSE (rows[4].separator);
    EXPECT_EQ (dropDown->getNumItems(), 3);
    EXPECT_EQ (dropDown->getItem (0)->text, "C");
}

TEST_F (SmallWidgetsTest, DropDownChangesAreToldLaterOncePerBurst)
{
    auto dropDown = makeDropDown();
    dropDown->addItem ("A", 1);
    dropDown->addItem ("B", 2);
    CountingDropDownListener first, second;
    dropDown->addListener (&first);
    dropDown->addListener (&second);
    dropDown->addListener (&second);
    dropDown->addListener (nullptr);

    dropDown->setSelectedId (2, true);
    runMessageLoopFor (30);
    EXPECT_EQ (first.count, 0);

    dropDown->setSelectedId (2, false);  // no change
    runMessageLoopFor (30);
    EXPECT_EQ (first.count, 0);

    dropDown->setSelectedId (1, false);
    dropDown->setSelectedId (2, false);
    EXPECT_EQ (first.count, 0);
    runMessageLoopFor (30);
    EXPECT_EQ (first.count, 1);
    EXPECT_EQ (second.count, 1);

    dropDown->clear (false);
    EXPECT_EQ (dropDown->getSelectedId(), 0);
    runMessageLoopFor (30);
    EXPECT_EQ (first.count, 2);

    // A listener that removes every listener, itself included, while being told.
    struct Leaver : vice::DropDownMenuListener
    {
        void dropDownMenuChanged (vice::DropDownMenuButton* button) override
        {
            ++count;
            for (auto* l : others)
                button->removeListener (l);
        }
        std::vector<vice::DropDownMenuListener*> others;
        int count = 0;
    } leaver;
    dropDown->removeListener (&second);
    dropDown->addItem ("A", 1);
    dropDown->addListener (&leaver);
    leaver.others = { &first, &leaver };
    dropDown->setSelectedId (1, false);
    runMessageLoopFor (30);
    EXPECT_EQ (leaver.count, 1);
    EXPECT_EQ (first.count, 2);  // removed before its turn
    EXPECT_EQ (second.count, 2);  // no longer listening
}

TEST_F (SmallWidgetsTest, ChoosingFromTheOpenMenuSelectsAndDismissingKeepsTheChoice)
{
    juce::Component window;
    window.setBounds (50, 50, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    auto dropDown = makeDropDown();
    window.addAndMakeVisible (*dropDown);
    dropDown->setBounds (10, 10, 120, 20);
    dropDown->addItem ("A", 1);
    dropDown->addItem ("B", 2);
    dropDown->setSelectedId (1, true);

    bool wasShowing = false;
    juce::MessageManager::callAsync ([&] {
        wasShowing = dropDown->isMenuShowing();
        dropDown->showPopup();  // a second open while showing does nothing
        juce::PopupMenu::dismissAllActiveMenus();
    });
    dropDown->showPopup();
    EXPECT_TRUE (wasShowing);
    EXPECT_FALSE (dropDown->isMenuShowing());
    EXPECT_EQ (dropDown->getSelectedId(), 1);

    // Choosing B with the keyboard selects it and tells the listeners later.
    CountingDropDownListener listener;
    dropDown->addListener (&listener);
    juce::MessageManager::callAsync ([] {
        if (auto* menu = juce::Component::getCurrentlyModalComponent())
        {
            for (int i = 0; i < 2; ++i)
                menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
            menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        }
    });
    dropDown->showPopup();
    EXPECT_EQ (dropDown->getSelectedId(), 2);
    runMessageLoopFor (30);
    EXPECT_EQ (listener.count, 1);
    dropDown->removeListener (&listener);
}

//==============================================================================
struct Page : vice::Browsable
{
    Page (const char* pageName, std::vector<juce::String>& sharedLog, bool activatable = true)
        : name (pageName), log (sharedLog), canActivate (activatable)
    {
    }
    bool canBeActivated() override { return canActivate; }
    void activeStateChanged (bool nowActive) override
    {
        log.push_back (name + (nowActive ? (shouldAnnounce() ? "+!" : "+") : "-"));
    }
    void browse (int) override {}

    juce::String name;
    std::vector<juce::String>& log;
    bool canActivate;
};

TEST (BrowsableContainer, BrowsingStepsOverPagesThatCannotBeActivatedAndStopsAtTheEnds)
{
    struct Case
    {
        int from, delta, to;
    };

    const Case cases[] = { { 0, 1, 2 }, { 2, 1, 0 }, { 0, 5, 0 }, { 0, -1, 2 }, { 2, -1, 0 }, { 2, -2, 2 }, { 0, 0, 0 } };

    for (const auto& c : cases)
    {
        std::vector<juce::String> log;
        Page a ("A", log), b ("B", log, false), cPage ("C", log);
        vice::BrowsableContainer container;
        container.addBrowsable (&a);
        container.addBrowsable (&b);
        container.addBrowsable (&cPage);
        container.selectPage (container.getPages()[(std::size_t) c.from], false);
        container.browse (c.delta);
        EXPECT_EQ (container.getCurrentIndex(), c.to) << c.from << " by " << c.delta;
    }

    std::vector<juce::String> log;
    Page a ("A", log), b ("B", log, false), c ("C", log);
    vice::BrowsableContainer container;
    container.addBrowsable (&a);
    container.addBrowsable (&b);
    container.addBrowsable (&c);
    EXPECT_EQ (a.getContainer(), &container);
    container.selectPage (&b, true);  // cannot be activated
    container.selectPage (&c, false);
    container.browse (1);
    EXPECT_EQ (log, (std::vector<juce::String> { "A+", "A-", "C+", "C-", "A+!" }));
}

TEST_F (SmallWidgetsTest, ABrowsableComponentFlashesOnlyWhenAnnounced)
{
    struct PageComponent : juce::Component, vice::BrowsableComponent
    {
        PageComponent() : vice::BrowsableComponent (static_cast<juce::Component&> (*this)) { setWantsKeyboardFocus (true); }
        void browse (int) override {}
    };

    juce::Component window;
    window.setBounds (0, 0, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    PageComponent first, second;
    for (auto* page : { &first, &second })
    {
        window.addAndMakeVisible (*page);
        page->setBounds (0, 0, 100, 100);
    }

    vice::BrowsableContainer container;
    container.addBrowsable (&first);
    container.addBrowsable (&second);
    EXPECT_TRUE (first.isActive());
    EXPECT_EQ (first.getFlash(), nullptr);

    container.selectPage (&second, false);
    EXPECT_EQ (second.getFlash(), nullptr);

    container.browse (1);
    ASSERT_NE (first.getFlash(), nullptr);
    EXPECT_TRUE (first.getFlash()->isVisible());
    EXPECT_EQ (first.getFlash()->getBounds(), first.getLocalBounds());
    EXPECT_EQ (first.getFlash()->getDuration(), 300);
}

//==============================================================================
TEST_F (SmallWidgetsTest, TheFocusRefresherRepaintsOnEntryAndExitOnly)
{
    juce::Component window, outside, inner1, inner2;
    window.setBounds (0, 0, 300, 200);
    window.addToDesktop (0);
    window.setVisible (true);
    juce::Component box;
    window.addAndMakeVisible (box);
    window.addAndMakeVisible (outside);
    box.addAndMakeVisible (inner1);
    box.addAndMakeVisible (inner2);
    for (auto* c : { &outside, &inner1, &inner2 })
    {
        c->setWantsKeyboardFocus (true);
        c->setBounds (0, 0, 10, 10);
    }
    window.toFront (true);
    runMessageLoopFor (50);

    vice::FocusChangeRefresher refresher (box);
    outside.grabKeyboardFocus();
    runMessageLoopFor (30);
    EXPECT_EQ (refresher.getRefreshCount(), 0);

    inner1.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return refresher.hadFocus(); }, 2000));
    inner2.grabKeyboardFocus();
    runMessageLoopFor (30);
    EXPECT_EQ (refresher.getRefreshCount(), 1);

    outside.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! refresher.hadFocus(); }, 2000));
    EXPECT_EQ (refresher.getRefreshCount(), 2);
}

struct RecordingDelayedAction : vice::DelayedActionListener
{
    void delayedAction (const juce::String& message) override
    {
        messages.add (message);
        at = juce::Time::getMillisecondCounterHiRes();
    }
    juce::StringArray messages;
    double at = 0;
};

TEST_F (SmallWidgetsTest, ABurstOfActionsGivesOneDelayedActionWithTheLastMessage)
{
    RecordingDelayedAction listener;
    juce::ActionBroadcaster broadcaster;
    broadcaster.addActionListener (&listener);

    double lastSent = 0;
    for (const char* message : { "one", "two", "three" })
    {
        broadcaster.sendActionMessage (message);
        lastSent = juce::Time::getMillisecondCounterHiRes();
        runMessageLoopFor (30);
    }

    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! listener.messages.isEmpty(); }, 2000));
    runMessageLoopFor (150);
    EXPECT_EQ (listener.messages, juce::StringArray ("three"));
    EXPECT_GE (listener.at - lastSent, 95.0);
    EXPECT_FALSE (listener.isWaiting());
    broadcaster.removeActionListener (&listener);
}

//==============================================================================
vice::FocusedCaret* caretOf (juce::Component& editor)
{
    if (auto* caret = dynamic_cast<vice::FocusedCaret*> (&editor))
        return caret;
    for (auto* child : editor.getChildren())
        if (auto* caret = caretOf (*child))
            return caret;
    return nullptr;
}

TEST_F (SmallWidgetsTest, OnlyTheFocusedFieldsCaretBlinksAndItStartsAgainWhenTheFocusComesBack)
{
    vice::ViceLookAndFeel look;
    juce::Component host;
    host.setLookAndFeel (&look);
    juce::TextEditor first, second;
    for (auto* editor : { &first, &second })
    {
        editor->setText ("text");
        host.addAndMakeVisible (editor);
    }
    first.setBounds (10, 10, 200, 24);
    second.setBounds (10, 50, 200, 24);
    host.setBounds (100, 100, 300, 100);
    host.setWantsKeyboardFocus (true);
    host.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
    host.setVisible (true);
    host.toFront (true);
    host.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([] { return juce::Process::isForegroundProcess(); }, 3000));

    auto* firstCaret = caretOf (first);
    auto* secondCaret = caretOf (second);
    ASSERT_NE (firstCaret, nullptr);
    ASSERT_NE (secondCaret, nullptr);
    EXPECT_FALSE (firstCaret->isBlinking());
    EXPECT_FALSE (secondCaret->isBlinking());

    struct Step
    {
        juce::TextEditor& focused;
        vice::FocusedCaret* blinking;
        vice::FocusedCaret* still;
    };
    const Step steps[] = { { first, firstCaret, secondCaret }, { second, secondCaret, firstCaret }, { first, firstCaret, secondCaret } };
    for (const auto& step : steps)
    {
        step.focused.grabKeyboardFocus();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return step.focused.hasKeyboardFocus (false); }, 3000));
        EXPECT_TRUE (step.blinking->isBlinking());
        EXPECT_FALSE (step.still->isBlinking());
        EXPECT_FALSE (step.still->isVisible());

        // The focused caret shows and hides in turn; the other one stays hidden.
        bool shown = false, hidden = false;
        runMessageLoopUntil ([&] {
            (step.blinking->isVisible() ? shown : hidden) = true;
            return shown && hidden;
        }, 3000);
        EXPECT_TRUE (shown && hidden);
        EXPECT_FALSE (step.still->isVisible());
    }

    // Removing the focused field ends its blink although no focus change moved its caret.
    host.removeChildComponent (&first);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! firstCaret->isBlinking(); }, 3000));
    host.setLookAndFeel (nullptr);
}

} // namespace
