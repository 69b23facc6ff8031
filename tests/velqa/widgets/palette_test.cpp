#include "settings/SettingsManager.h"
#include "velqa/ui/widgets/Coloured.h"

#include <gtest/gtest.h>

namespace
{

struct CountingColoured : velqa::Coloured
{
    int changes = 0;
    void colourChanged() override { ++changes; }
};

TEST (VelqaPalette, NewColouredHoldsTheNineDefaults)
{
    const juce::uint32 expected[] = { 0xff151515, 0xff444444, 0xffcccccc, 0xfff08730, 0xfff0c830,
                                      0xfff04630, 0xffff8300, 0xff00ff00, 0xffff0000 };
    CountingColoured coloured;

    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (coloured.getColour (i).getARGB(), expected[i]) << i;

    EXPECT_EQ (velqa::getPaletteColour8(), juce::Colour (0xffff0000));
    EXPECT_EQ (velqa::getPaletteColour4(), juce::Colour (0xfff0c830));

    coloured.setColour (3, juce::Colour (0xfff08730));
    EXPECT_EQ (coloured.changes, 0);
    coloured.setColour (3, juce::Colours::red);
    coloured.setColour (3, juce::Colours::red);
    EXPECT_EQ (coloured.changes, 1);
    EXPECT_EQ (coloured.getColour (3), juce::Colours::red);
}

TEST (VelqaPalette, StateColoursUseTheLowByte)
{
    EXPECT_EQ (velqa::getStateColour (0x104).getARGB(), 0xfff0c830u);
    EXPECT_EQ (velqa::getStateColour (1).getARGB(), 0xfff0c830u);
    EXPECT_EQ (velqa::getStateColour (2).getARGB(), 0xfff04630u);
    EXPECT_EQ (velqa::getStateColour (8).getARGB(), 0xfff04630u);
    EXPECT_EQ (velqa::getStateColour (3).getARGB(), 0x00000000u);
    EXPECT_EQ (velqa::getStateColour (0).getARGB(), 0x00000000u);
}

class CueColours : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::MessageManager::getInstance();
        manager = std::make_unique<settings::SettingsManager>();
        settings::SettingDescriptor descriptor (velqa::locatorColoursSettingKey);
        descriptor.declareSimple ("Locator Colors", settings::PropertyValue (false));
        manager->addDescriptor (descriptor);
        velqa::setColourSettings (manager.get());
    }

    void TearDown() override
    {
        velqa::setColourSettings (nullptr);
        manager.reset();
        juce::MessageManager::deleteInstance();
    }

    std::unique_ptr<settings::SettingsManager> manager;
};

TEST_F (CueColours, FollowLocatorColoursSetting)
{
    for (int index = -1; index < 11; ++index)
    {
        EXPECT_EQ (velqa::getCueColour (index).getARGB(), 0xffffffffu) << index;
        EXPECT_EQ (velqa::getCueMarkerColour (index).getARGB(), 0xfff79300u) << index;
    }

    manager->setProperty (velqa::locatorColoursSettingKey, settings::PropertyValue (true));

    EXPECT_EQ (velqa::getCueColour (0 + 1).getARGB(), 0xff00cccc);
    EXPECT_EQ (velqa::getCueColour (8).getARGB(), 0xffff6600);
    EXPECT_EQ (velqa::getCueColour (9).getARGB(), 0xff000000);
    EXPECT_EQ (velqa::getCueMarkerColour (2).getARGB(), 0xff99ff00);
    EXPECT_EQ (velqa::getCueMarkerColour (-1).getARGB(), 0xfff79300);
}

} // namespace
