#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "velqa/engine/main/DJMixerAudioProcessor.h"
#include "velqa/ui/mixer/FxPanelUtilities.h"
#include "velqa/ui/player/FocusComponent.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

namespace
{

namespace fxpanel = velqa::fxpanel;

class FxPanelUtilities : public zindo::test::GuiTest
{
protected:
    velqa::DJMixerAudioProcessor mixer;
};

TEST_F (FxPanelUtilities, RoutingItemsFollowTheUnitsAssignment)
{
    for (const auto& [assignment, item] : { std::pair { -1, 1 }, std::pair { 0, 2 }, std::pair { 1, 3 }, std::pair { 2, 4 },
                                            std::pair { 3, 5 }, std::pair { 4, 0 }, std::pair { -2, 0 }, std::pair { 99, 0 } })
        EXPECT_EQ (fxpanel::routingItemIdOf (assignment), item) << assignment;

    mixer.setFxChannel (2, 1);
    mixer.setFxChannel (-1, 2);
    EXPECT_EQ (fxpanel::getRoutingItemId (mixer, 0), 4) << "unit 1 on channel C";
    EXPECT_EQ (fxpanel::getRoutingItemId (mixer, 1), 1) << "unit 2 on the master";
    EXPECT_EQ (fxpanel::getRoutingItemId (mixer, 2), 0);
    EXPECT_EQ (fxpanel::getRoutingItemId (mixer, -1), 0);
}

TEST_F (FxPanelUtilities, TheComboIsToldOnlyWhenItsItemChanges)
{
    juce::ComboBox combo;
    for (int id = 1; id <= 5; ++id)
        combo.addItem (juce::String (id), id);

    struct Heard : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override { ++count; }
        int count = 0;
    } heard;
    combo.addListener (&heard);

    mixer.setFxChannel (0, 1);
    fxpanel::syncRoutingCombo (mixer, 0, combo);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (combo.getSelectedId(), 2);
    EXPECT_EQ (heard.count, 1);

    fxpanel::syncRoutingCombo (mixer, 0, combo);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (heard.count, 1) << "already selected";

    mixer.setFxChannel (3, 1);
    fxpanel::syncRoutingCombo (mixer, 0, combo);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    EXPECT_EQ (combo.getSelectedId(), 5);
    EXPECT_EQ (heard.count, 2);
    combo.removeListener (&heard);
}

TEST_F (FxPanelUtilities, TweakDepthIsOnUntilTheUserTurnsItOff)
{
    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider provider (0);
    store.registerProvider (provider);
    EXPECT_TRUE (fxpanel::getFxTweakDepth (store));
    fxpanel::setFxTweakDepth (store, false);
    EXPECT_FALSE (fxpanel::getFxTweakDepth (store));
    EXPECT_FALSE (store.getProperty (0xff02008b).getBool());
}

TEST_F (FxPanelUtilities, TheIconsComeInTwoSizesAndShowTheFocus)
{
    for (const auto& [firstSet, width] : { std::pair { true, 28 }, std::pair { false, 30 } })
    {
        const auto icon = fxpanel::createFxIcon (firstSet);
        ASSERT_NE (icon, nullptr);
        EXPECT_TRUE (icon->getWantsKeyboardFocus());
        for (int index = 0; index < 3; ++index)
        {
            EXPECT_EQ (icon->getImage (index).getWidth(), width) << index;
            EXPECT_EQ (icon->getImage (index).getHeight(), 26) << index;
        }
        EXPECT_EQ (icon->getImage (1), icon->getImage (2));
        EXPECT_NE (icon->getImage (0), icon->getImage (1));
        EXPECT_EQ (icon->getState(), 0) << "not current until the panel says so";
    }
}

} // namespace
