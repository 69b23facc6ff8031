// The tablet remote's settings group and "Remote" page, with a module of the test's own bound
// to the scripted library, and questions answered through the question seam.

#include "control/Control.h"
#include "control/ControlCenter.h"
#include "control/Controlled.h"
#include "settings/SettingsManager.h"
#include "stuff/Questions.h"
#include "support/FakeDesktopOpener.h"
#include "support/FakeKrelix.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "velqa/ui/settings/KrelixDevicesPropertyValue.h"
#include "velqa/ui/settings/KrelixSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unistd.h>

namespace
{

using Key = velqa::BrelvoxSettingsProvider::Key;
using zindo::test::runMessageLoopFor;
using zindo::test::runMessageLoopUntil;

struct KrelixSettingsTest : zindo::test::GuiTest
{
    KrelixSettingsTest()
    {
        velqa::BrelvoxSettingsProvider provider (0);
        store.registerProvider (provider);
        module.setLibraryFile (fake.getFile());
        group = std::make_unique<velqa::KrelixSettings> (store, &module);
        group->setApplyDelayMs (100);
        stuff::setQuestionAsker ([this] (const stuff::Question& q) {
            questions.push_back (q);
            return answer;
        });
    }

    ~KrelixSettingsTest() override
    {
        stuff::setQuestionAsker ({});
        page.reset();
        group.reset();
    }

    void enable (bool on)
    {
        store.setProperty (Key::krelixEnabled, settings::PropertyValue (on));
        runMessageLoopFor (250);
    }

    juce::StringArray authorised()
    {
        const auto* devices = store.getProperty (Key::krelixAuthorizedDevices).getCustomAs<velqa::KrelixDevicesPropertyValue>();
        return devices != nullptr ? devices->getDevices() : juce::StringArray();
    }

    void authorise (const juce::String& id)
    {
        store.setProperty (Key::krelixAuthorizedDevices, settings::PropertyValue (velqa::KrelixDevicesPropertyValue (juce::StringArray (id))));
    }

    void openPage()
    {
        page.reset (dynamic_cast<velqa::KrelixSettingsComponent*> (group->createPage().release()));
        ASSERT_NE (page, nullptr);
        page->setSize (600, 573);
    }

    /** The tablet says goodbye; the module waits for the next one. */
    void leave()
    {
        fake.closeByRemote();
        runMessageLoopUntil ([&] { return ! module.isTabletConnected() && fake.getLog().contains ("waitForIPadConnection"); });
        runMessageLoopFor (20);
    }

    zindo::test::FakeKrelix fake;
    settings::SettingsManager store;
    krelix::Module module;
    std::unique_ptr<velqa::KrelixSettings> group;
    std::unique_ptr<velqa::KrelixSettingsComponent> page;
    std::vector<stuff::Question> questions;
    int answer = 0;
};

//==================================================================================================

TEST_F (KrelixSettingsTest, OnlyTheFinalStateOfQuickChangesIsApplied)
{
    store.setProperty (Key::krelixEnabled, settings::PropertyValue (true));
    store.setProperty (Key::krelixEnabled, settings::PropertyValue (false));
    runMessageLoopFor (300);
    EXPECT_TRUE (fake.getLog().isEmpty()) << "on and off within the delay: nothing";

    enable (true);
    EXPECT_TRUE (module.isLibraryLoaded());
    EXPECT_EQ (fake.getLog().size(), 3);

    // Switched again while loaded: nothing happens.
    store.setProperty (Key::krelixEnabled, settings::PropertyValue (false));
    store.setProperty (Key::krelixEnabled, settings::PropertyValue (true));
    runMessageLoopFor (300);
    EXPECT_EQ (fake.getLog().size(), 3);

    enable (false);
    runMessageLoopUntil ([&] { return ! module.isLibraryLoaded(); });
    EXPECT_FALSE (module.isLibraryLoaded());
}

TEST_F (KrelixSettingsTest, AFailedEnablingSwitchesBackOffAndThePageShowsWhy)
{
    module.setLibraryFile (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-such-folder/Krelix.so"));
    enable (true);
    EXPECT_FALSE (store.getProperty (Key::krelixEnabled).getBool());
    EXPECT_EQ (group->getErrorText(), "Can't find Krelix.so.");

    openPage();
    ASSERT_NE (page->getSwitch(), nullptr);
    auto* toggle = dynamic_cast<juce::Button*> (page->getSwitch());

    for (auto* child : page->getSwitch()->getChildren())
        if (toggle == nullptr)
            toggle = dynamic_cast<juce::Button*> (child);

    ASSERT_NE (toggle, nullptr);
    EXPECT_FALSE (toggle->getToggleState());
    EXPECT_TRUE (page->getStatusLabel().isVisible());
    EXPECT_EQ (page->getStatusLabel().getText(), "Can't find Krelix.so.");
}

TEST_F (KrelixSettingsTest, ThePageShowsTheStateAndLaysItselfOut)
{
    openPage();
    EXPECT_EQ (page->getEnablerLabel().getName(), "enablerLabel");
    EXPECT_EQ (page->getEnablerLabel().getText(), "Use Remote Apps");
    EXPECT_FALSE (page->getStatusLabel().isVisible()) << "off without an error";
    EXPECT_FALSE (page->getDeviceLabel().isVisible());

    EXPECT_EQ (page->getEnablerLabel().getBounds(), juce::Rectangle<int> (10, 20, 290, 20));
    ASSERT_NE (page->getSwitch(), nullptr);
    EXPECT_EQ (page->getSwitch()->getBounds(), juce::Rectangle<int> (570, 16, 20, 20));
    EXPECT_EQ (page->getStatusLabel().getBounds(), juce::Rectangle<int> (10, 54, 580, 20));
    EXPECT_EQ (page->getDeviceLabel().getBounds(), juce::Rectangle<int> (10, 78, 580, 40));
    EXPECT_EQ (page->getPictureBounds(), juce::Rectangle<int> (0, 80, 600, 473));
    EXPECT_EQ (page->getPhoneAppLink().getBounds(), juce::Rectangle<int> (200, 460, 201, 35));
    EXPECT_EQ (page->getTabletAppLink().getBounds(), juce::Rectangle<int> (200, 503, 201, 35));

    enable (true);
    EXPECT_TRUE (page->getStatusLabel().isVisible());
    EXPECT_EQ (page->getStatusLabel().getText(), "Disconnected");

    answer = 1;
    EXPECT_EQ (fake.connect ("Studio Pad", "0123456789abcdef0123"), 1);
    EXPECT_EQ (page->getStatusLabel().getText(), "Connected");
    EXPECT_EQ (page->getDeviceLabel().getText(), "Studio Pad");
    EXPECT_EQ (page->getDeviceId(), "0123456789abcdef0123");

    leave();
    EXPECT_EQ (page->getStatusLabel().getText(), "Disconnected");
    EXPECT_EQ (page->getDeviceLabel().getText(), "");
}

TEST_F (KrelixSettingsTest, TheGroupDecidesWhichTabletMayConnect)
{
    enable (true);
    const juce::String id ("0123456789abcdef0123456789abcdef01234567");

    const struct
    {
        const char* what;
        const char* name;
        const char* tabletId;
        bool known;
        int answer;
        bool accepted;
        int questions;
        juce::StringArray storedAfter;
    } cases[] = {
        { "an unknown tablet refused", "Pad", "ffff", false, 0, false, 1, {} },
        { "an unknown tablet allowed", "Pad", id.toRawUTF8(), false, 1, true, 1, { id } },
        { "an authorised id", "Pad", id.toRawUTF8(), true, 0, true, 0, { id } },
        { "a tablet without an id, allowed", "Pad", "", false, 1, true, 1, {} },
        { "a tablet without an id, again", "Pad", "", false, 1, true, 1, {} },
    };

    for (const auto& c : cases)
    {
        if (c.known)
            authorise (c.tabletId);
        else
            store.setProperty (Key::krelixAuthorizedDevices, settings::PropertyValue (velqa::KrelixDevicesPropertyValue()));

        questions.clear();
        answer = c.answer;
        EXPECT_EQ (fake.connect (c.name, c.tabletId), c.accepted ? 1 : 0) << c.what;
        EXPECT_EQ (static_cast<int> (questions.size()), c.questions) << c.what;

        if (! questions.empty())
        {
            EXPECT_EQ (questions[0].text, "Allow the tablet \"Pad\" to control ZINDO?") << c.what;
            EXPECT_EQ (questions[0].buttons, juce::StringArray ({ "Allow", "Refuse" })) << c.what;
        }

        EXPECT_EQ (authorised(), c.storedAfter) << c.what;
        EXPECT_EQ (module.isTabletConnected(), c.accepted) << c.what;

        if (c.accepted)
            leave();
    }
}

TEST_F (KrelixSettingsTest, AQuestionNobodyAnswersClosesItselfAsARefusal)
{
    // The program's own alert window, not the test's asker.
    stuff::setQuestionAsker ({});
    group->setQuestionTimeoutMs (300);
    enable (true);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    EXPECT_EQ (fake.connect ("Pad", "never-asked-before"), 0);
    const auto took = juce::Time::getMillisecondCounterHiRes() - start;
    // JUCE's timer thread may fire a timer just started up to its last wait early: the bound
    // only tells a question that stood open from a refusal at once.
    EXPECT_GT (took, 150.0) << "the question was open";
    EXPECT_LT (took, 5000.0);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr) << "the question is gone";
    EXPECT_TRUE (authorised().isEmpty());
    EXPECT_FALSE (module.isTabletConnected());
}

TEST_F (KrelixSettingsTest, AnAllowedTabletReplacesTheStoredIdAndThePageOnlyShowsIt)
{
    authorise ("old-tablet");
    enable (true);
    openPage();
    answer = 1;

    // The page is asked too (it may be asked first): it only shows the tablet.
    EXPECT_EQ (fake.connect ("New Pad", "new-tablet"), 1);
    EXPECT_EQ (questions.size(), 1u);
    EXPECT_EQ (authorised(), juce::StringArray ("new-tablet")) << "one id: the last allowed";
    EXPECT_EQ (group->getConnectedName(), "New Pad");
    EXPECT_FALSE (page->acceptDevice ("Other", "other")) << "the page never decides";
    EXPECT_EQ (page->getDeviceLabel().getText(), "Other");
    leave();
}

TEST_F (KrelixSettingsTest, AConnectedTabletGetsTheWholeCacheAndFxTweakDepthGoesOff)
{
    store.setProperty (Key::fxTweakDepth, settings::PropertyValue (true));
    enable (true);
    authorise ("pad-id");
    fake.clearLog();
    EXPECT_EQ (fake.connect ("Pad", "pad-id"), 1);
    EXPECT_EQ (fake.waitForSends (52).size(), 52) << "the module's whole cache";
    EXPECT_FALSE (store.getProperty (Key::fxTweakDepth).getBool());

    leave();
    EXPECT_FALSE (store.getProperty (Key::fxTweakDepth).getBool()) << "and stays off";
    EXPECT_EQ (group->getConnectedName(), "");
}

// A deck's two lamps in a real control centre, and what the centre hands on.
struct DeckLamps : control::Controlled
{
    DeckLamps()
    {
        setOwnerInfo (control::ControlAddress::player, 1, "Player");
        play = addControl (new control::LogicMethodOutputControl<DeckLamps> (*this, &DeckLamps::isLit), 0x1, "PlayPause", "",
                           control::ControlDescription::output, false);
        cue = addControl (new control::LogicMethodOutputControl<DeckLamps> (*this, &DeckLamps::isLit), 0x2, "Cue", "",
                          control::ControlDescription::output, false);
    }
    bool isLit() const { return true; }
    control::ControlAddress play, cue;
};

struct PublishedStates : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { addresses.add (state.getAddress().toString()); }
    juce::StringArray addresses;
};

TEST_F (KrelixSettingsTest, OnlyAnAcceptedTabletMakesTheControlCentreRepublishEveryOutput)
{
    control::ControlCenter centre;
    DeckLamps deck;
    centre.registerControls (deck);
    centre.setHead (&deck);
    PublishedStates published;
    centre.addStateChangeListener (&published);
    enable (true);

    answer = 0;
    EXPECT_EQ (fake.connect ("Pad", "stranger"), 0);
    runMessageLoopFor (100);
    EXPECT_TRUE (published.addresses.isEmpty()) << "a refused tablet gets nothing: " << published.addresses.joinIntoString (" ");

    authorise ("pad-id");
    EXPECT_EQ (fake.connect ("Pad", "pad-id"), 1);
    fake.waitForSends (52);
    const auto count = [&] (const control::ControlAddress& a) { return std::count (published.addresses.begin(), published.addresses.end(), a.toString()); };
    EXPECT_EQ (published.addresses.indexOf (deck.play.toString()), 0) << published.addresses.joinIntoString (" ");
    EXPECT_EQ (published.addresses.indexOf (deck.cue.toString()), 1);
    EXPECT_EQ (count (deck.play), 1) << "once each";
    EXPECT_EQ (count (deck.cue), 1);

    published.addresses.clear();
    leave();
    EXPECT_TRUE (published.addresses.isEmpty()) << "a disconnection republishes nothing";
    centre.removeStateChangeListener (&published);
}

TEST_F (KrelixSettingsTest, TheLinksOpenWebPagesWithoutAShell)
{
    zindo::test::FakeDesktopOpener opener;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("krelix-links-" + juce::String (static_cast<int> (getpid())), "");
    folder.createDirectory();
    const auto previous = juce::File::getCurrentWorkingDirectory();
    folder.setAsCurrentWorkingDirectory();

    group->setAppPages ("https://example.com/phone", "https://example.com/$(touch marker)");
    openPage();
    page->getPhoneAppLink().triggerClick();
    page->getTabletAppLink().triggerClick();
    runMessageLoopFor (50);

    const auto calls = opener.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray ("https://example.com/phone"));
    runMessageLoopFor (300);
    EXPECT_EQ (opener.getCalls().size(), 1u) << "the address with a command opened nothing";
    EXPECT_FALSE (folder.getChildFile ("marker").exists());

    previous.setAsCurrentWorkingDirectory();
    folder.deleteRecursively();
}

} // namespace
