#include "MidiFixture.h"
#include "core/DisplaySession.h"
#include "midi/MidiChips.h"
#include "support/RequireDisplay.h"

namespace
{

using namespace zindo::test;

/** The selector is a component: it needs the display. */
struct MidiSelectorTest : MidiTest
{
    static void SetUpTestSuite() { zindo::test::requireDisplay(); }
};

TEST_F (MidiSelectorTest, FollowsTheDevicesAndNamesTheChoice)
{
    plugIn ("Ctl", "20-0");
    midi::MidiIOSelector selector;
    EXPECT_EQ (selector.getComboBox().getTextWhenNothingSelected(), "Select a Midi Input");
    EXPECT_EQ (selector.getComboBox().getTextWhenNoChoicesAvailable(), "No available Midi Input");
    EXPECT_EQ (selector.getOutButton().getButtonText(), "Midi OUT");
    ASSERT_EQ (selector.getComboBox().getNumItems(), 1);

    selector.getOutButton().setToggleState (true, juce::dontSendNotification);
    selector.selectDevice ("Ctl");
    EXPECT_EQ (selector.getMidiIn().getValue(), "Ctl");
    EXPECT_EQ (selector.getMidiOut().getValue(), "Ctl");
    juce::String in, out;
    selector.getSelection (in, out);
    EXPECT_EQ (in, "Ctl");
    EXPECT_EQ (out, "Ctl");

    selector.getOutButton().setToggleState (false, juce::sendNotificationSync);
    EXPECT_EQ (selector.getMidiOut().getValue(), "");

    // Still listed: the choice stays; unplugged: emptied at the next refresh.
    selector.refreshDevices();
    EXPECT_EQ (selector.getMidiIn().getValue(), "Ctl");
    layer().removeInput ("20-0");
    selector.refreshDevices();
    EXPECT_EQ (selector.getMidiIn().getValue(), "");

    selector.setSize (500, 100);
    EXPECT_EQ (selector.getComboBox().getBounds(), juce::Rectangle<int> (100, 42, 220, 16));
    EXPECT_EQ (selector.getOutButton().getBounds(), juce::Rectangle<int> (320, 42, 80, 16));
}

} // namespace
