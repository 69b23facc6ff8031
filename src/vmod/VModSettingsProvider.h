#pragma once

#include "settings/SettingsProvider.h"

namespace vmod
{

/** The collection modules' settings, keys 0xff010000 to 0xff010004: "Left Deck View" and
    "Right Deck View" (the deck animation views' names, "fullArtwork" at first), "Info Sections"
    (the open sections of the information pane, as XML), "ResizerBar Position" (250) and
    "Deck Mode" (0 two decks, 1 four). Registered at start-up like every provider. */
class VModSettingsProvider : public settings::SettingsProvider
{
public:
    static constexpr int leftDeckView = static_cast<int> (0xff010000);
    static constexpr int rightDeckView = static_cast<int> (0xff010001);
    static constexpr int infoSections = static_cast<int> (0xff010002);
    static constexpr int resizerBarPosition = static_cast<int> (0xff010003);
    static constexpr int deckMode = static_cast<int> (0xff010004);
    static constexpr int numKeys = 5;

    VModSettingsProvider();

    int getNumProperties() override { return numKeys; }
    void getPropertyIds (juce::Array<int>& ids) override;
    int getProperty (int key, settings::SettingDescriptor& descriptor) override;
};

} // namespace vmod
