#include "MidiFixture.h"
#include "SequencerFolder.h"
#include "control/ControlCenter.h"
#include "core/DisplaySession.h"
#include "midi/MidiEvent.h"
#include "midi/MidiSetup.h"
#include "midi/MidiSetupComponent.h"
#include "support/FakeDesktopOpener.h"
#include "support/RequireDisplay.h"

namespace
{

using namespace zindo::test;
using midi::MidiSetupComponent;

/** The MIDI set-up with the controller mappings a test gives it, and a view of it on the
    display. */
struct MidiSetupViewTest : MidiTest
{
    static void SetUpTestSuite() { zindo::test::requireDisplay(); }

    MidiSetupViewTest()
    {
        // The controllers here are made up: the inputs' scans must not find them gone.
        inputs().getInputsPin().disconnect (&setup().getMidiInputsPin());
        setup().setControlCenter (&centre);
        clearMappings();
        runMessageLoopFor (20);
    }

    ~MidiSetupViewTest() override
    {
        view.reset();
        clearMappings();
        setup().setControlCenter (nullptr);
        inputs().getInputsPin().connect (&setup().getMidiInputsPin());
    }

    static midi::MidiSetup& setup() { return *midi::MidiSetup::getInstance(); }

    static void clearMappings()
    {
        while (setup().getNumControllerMappings() > 0)
            setup().removeControllerMapping (setup().getControllerMapping (0).get());
    }

    core::Ref<midi::MidiControllerMapping> addMapping (const juce::String& name, bool plugged)
    {
        core::Ref<midi::MidiControllerMapping> mapping (new midi::MidiControllerMapping (&centre, nullptr));
        mapping->getInputDevicePin().setValue (name);
        mapping->getPlugStatePin().setValue (plugged);
        setup().addControllerMapping (mapping);
        return mapping;
    }

    void open()
    {
        view = std::make_unique<MidiSetupComponent>();
        view->setBounds (0, 0, 600, 400);
    }

    juce::StringArray tabNames() const { return view->getTabbedComponent().getTabNames(); }
    juce::Colour tabColour (int index) const { return view->getTabbedComponent().getTabbedButtonBar().getTabBackgroundColour (index); }

    control::ControlCenter centre;
    std::unique_ptr<MidiSetupComponent> view;
};

TEST_F (MidiSetupViewTest, WithOnlyTheTabletItSaysSoAndOffersTheLink)
{
    addMapping ("KRELIX", true);
    open();
    view->setLink ("Supported devices", juce::URL ("https://zindo.example/devices"));
    runMessageLoopFor (30);

    EXPECT_EQ (view->getTabbedComponent().getNumTabs(), 0);
    ASSERT_NE (view->getLink(), nullptr);
    EXPECT_TRUE (view->getLink()->isVisible());
    EXPECT_EQ (view->getLink()->getButtonText(), "Supported devices");
    EXPECT_EQ (view->getLink()->getY(), 200 + 45);
    EXPECT_NEAR (view->getLink()->getBounds().getCentreX(), 300, 1);
    EXPECT_FALSE (view->getAddButton().isVisible());
    EXPECT_FALSE (view->getRemoveButton().isVisible());

    // The two lines are drawn in the middle of the view, one under the other.
    const auto picture = view->createComponentSnapshot (view->getLocalBounds(), false);
    const auto inked = [&] (int top)
    {
        int count = 0;
        for (int y = top; y < top + 20; ++y)
            for (int x = 0; x < 600; ++x)
                count += picture.getPixelAt (x, y).getAlpha() > 100 ? 1 : 0;
        return count;
    };
    EXPECT_GT (inked (200), 50) << "No MIDI device available";
    EXPECT_GT (inked (220), 50) << "Please connect your MIDI device";

    // The link opens the address in the browser, without a shell.
    FakeDesktopOpener opener;
    view->getLink()->triggerClick();
    runMessageLoopFor (30);
    const auto calls = opener.waitForCalls (1);
    ASSERT_EQ (calls.size(), 1u);
    EXPECT_EQ (calls[0], juce::StringArray ("https://zindo.example/devices"));
}

TEST_F (MidiSetupViewTest, OneTabPerControllerAndOnlyAnUnpluggedOneCanBeRemoved)
{
    addMapping ("Ctl Unplugged", false);
    addMapping ("KRELIX", true);
    addMapping ("Ctl Plugged", true);
    open();

    EXPECT_EQ (tabNames(), juce::StringArray ({ "Ctl Unplugged", "Ctl Plugged" }));
    EXPECT_EQ (tabColour (0), juce::Colour (200, 200, 200));
    EXPECT_EQ (tabColour (1), juce::Colour (237, 237, 237));
    EXPECT_EQ (view->getTabbedComponent().getCurrentTabIndex(), 1) << "the first plugged controller's tab";
    EXPECT_FALSE (view->getLink()->isVisible());
    EXPECT_EQ (view->getRemoveButton().getTooltip(), "Remove this disconnected MIDI device.");

    view->getTabbedComponent().setCurrentTabIndex (1);
    view->changeListenerCallback (nullptr);
    EXPECT_FALSE (view->getRemoveButton().isVisible()) << "a plugged controller's tab";
    EXPECT_FALSE (view->getAddButton().isVisible());

    view->getTabbedComponent().setCurrentTabIndex (0);
    runMessageLoopFor (20);
    EXPECT_TRUE (view->getRemoveButton().isVisible());
    EXPECT_TRUE (view->getRemoveButton().isEnabled());

    view->getRemoveButton().triggerClick();
    runMessageLoopFor (30);
    EXPECT_EQ (setup().findControllerMapping ("Ctl Unplugged"), nullptr) << "the mapping leaves the set-up";
    EXPECT_NE (setup().findControllerMapping ("Ctl Plugged"), nullptr);
    EXPECT_EQ (tabNames(), juce::StringArray ({ "Ctl Plugged" }));

    // A controller the set-up gains appears with the next change.
    addMapping ("Ctl New", true);
    runMessageLoopFor (40);
    EXPECT_EQ (tabNames(), juce::StringArray ({ "Ctl Plugged", "Ctl New" }));
}

TEST_F (MidiSetupViewTest, ATabStaysGreenWhileItsControllerSendsAndTurnsBackAfterwards)
{
    auto plugged = addMapping ("Ctl Plugged", true);
    auto unplugged = addMapping ("Ctl Unplugged", false);
    open();
    // The set-up's own change messages for the new mappings rebuild the tabs once more: every
    // message posted before a marker is delivered before it, however slow the machine is.
    for (int round = 0; round < 3; ++round)
    {
        bool delivered = false;
        juce::MessageManager::callAsync ([&] { delivered = true; });
        ASSERT_TRUE (runMessageLoopUntil ([&] { return delivered; }, 5000));
    }
    const juce::Colour green (0xff008000u), rest (237, 237, 237);

    for (const auto& [index, mapping] : { std::pair { 0, plugged }, std::pair { 1, unplugged } })
    {
        // Checked only while the last event is less than 100 ms old: a loaded machine may run
        // the loop longer than asked, so the events go on (for up to 30 s) until a turn was checked.
        const auto start = juce::Time::getMillisecondCounterHiRes();
        int checked = 0;
        bool stayedGreen = true;
        for (int event = 0; event < 12 || (checked == 0 && juce::Time::getMillisecondCounterHiRes() - start < 30000.0); ++event)
        {
            mapping->getEventOutputPin().setEvent (midi::MidiEvent (juce::MidiMessage::controllerEvent (1, 7, event % 128)));
            const auto sent = juce::Time::getMillisecondCounterHiRes();
            stayedGreen = stayedGreen && tabColour (index) == green;
            runMessageLoopFor (20);
            if (juce::Time::getMillisecondCounterHiRes() - sent < 90.0)
            {
                stayedGreen = stayedGreen && tabColour (index) == green;
                ++checked;
            }
        }
        EXPECT_TRUE (stayedGreen) << index;
        EXPECT_GT (checked, 0);
        EXPECT_GT (juce::Time::getMillisecondCounterHiRes() - start, 200.0);

        ASSERT_TRUE (runMessageLoopUntil ([&] { return tabColour (index) == rest; }, 30000)) << index;
        EXPECT_EQ (tabColour (index), rest) << "also for a tab that started greyer";
    }
}

TEST_F (MidiSetupViewTest, ReopeningSelectsTheTabSelectedLast)
{
    addMapping ("Ctl One", true);
    addMapping ("Ctl Two", true);
    open();
    EXPECT_EQ (view->getTabbedComponent().getCurrentTabName(), "Ctl One");
    view->getTabbedComponent().setCurrentTabIndex (1);
    view.reset();
    EXPECT_EQ (MidiSetupComponent::getLastSelectedTabName(), "Ctl Two");

    open();
    EXPECT_EQ (view->getTabbedComponent().getCurrentTabName(), "Ctl Two");
    view.reset();

    // That controller gone, the first plugged one's tab is selected.
    setup().removeControllerMapping (setup().findControllerMapping ("Ctl Two").get());
    addMapping ("Ctl Zero", false);
    open();
    EXPECT_EQ (view->getTabbedComponent().getCurrentTabName(), "Ctl One");
}

} // namespace

namespace
{

TEST_F (MidiSetupViewTest, WithoutASequencerAStatusLineSaysSoUntilItComes)
{
    zindo::test::SequencerFolder devices;
    inputs().scanDevices();
    open();
    runMessageLoopFor (20);

    const auto& status = view->getStatus();
    EXPECT_TRUE (status.isVisible());
    EXPECT_EQ (status.getText(), "No MIDI sequencer: MIDI controllers are off");
    EXPECT_LT (status.getBottom(), 200) << "above the two lines of the empty view";

    devices.appear();
    inputs().scanDevices();
    EXPECT_FALSE (status.isVisible());

    // A view made while MIDI is there shows none.
    view.reset();
    open();
    EXPECT_FALSE (view->getStatus().isVisible());
}

TEST_F (MidiSetupViewTest, TheStatusLineHasItsOwnLineUnderADevicesPage)
{
    zindo::test::SequencerFolder devices;
    inputs().scanDevices();
    addMapping ("Pad", false);
    open();
    runMessageLoopFor (20);

    const auto& status = view->getStatus();
    ASSERT_TRUE (status.isVisible());
    auto& tabs = view->getTabbedComponent();
    ASSERT_EQ (tabs.getNumTabs(), 1);
    EXPECT_LE (tabs.getBottom(), status.getY()) << "the page, with its toolbar at the bottom, ends above the line";
    EXPECT_EQ (status.getBottom(), 400 - 2);
    bool self = true, children = true;
    status.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);

    // With MIDI the page takes the whole view again.
    devices.appear();
    inputs().scanDevices();
    EXPECT_EQ (tabs.getBounds(), juce::Rectangle<int> (0, 0, 600, 400));
}

} // namespace
