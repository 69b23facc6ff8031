#include "control/LiveMapping.h"

#include <gtest/gtest.h>

namespace
{

using control::ChannelChooser;
using control::ChannelList;

TEST (ChannelChooserTest, ListsTheChannelsAndAnswersTheCurrentOneWhileNothingIsSelected)
{
    juce::ScopedJuceInitialiser_GUI gui;
    ChannelChooser chooser;
    EXPECT_EQ (chooser.getName(), "ChannelChooser");

    struct Changes final : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override { ++count; }
        int count = 0;
    } changes;
    chooser.addListener (&changes);

    chooser.setChannelList ({ 2, { { 1, "Deck 1" }, { 2, "Deck 2" }, { 0xFE, "Current Deck" } } });
    EXPECT_EQ (chooser.getNumItems(), 3);
    EXPECT_EQ (chooser.getItemId (2), 3) << "item id = position + 1";
    EXPECT_EQ (chooser.getText(), "Deck 2");
    EXPECT_EQ (chooser.getSelectedChannel(), 2);

    chooser.setSelectedId (3, juce::dontSendNotification);
    EXPECT_EQ (chooser.getSelectedChannel(), 0xFE);

    // Nothing selected, or a current channel that is not listed: the list's current channel.
    chooser.setSelectedId (0, juce::dontSendNotification);
    EXPECT_EQ (chooser.getSelectedChannel(), 2);
    chooser.setChannelList ({ 7, { { 1, "Deck 1" } } });
    EXPECT_EQ (chooser.getSelectedId(), 0);
    EXPECT_EQ (chooser.getSelectedChannel(), 7);
    chooser.setChannelList ({});
    EXPECT_EQ (chooser.getSelectedChannel(), 0);

    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (changes.count, 0) << "filling it tells nobody";
    chooser.removeListener (&changes);
}

} // namespace
