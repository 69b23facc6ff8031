// The layout settings against the program's layout manager, which records the scripts it is
// given (no script host runs them here, so every skin question answers false).

#include "maquillage/LayoutManager.h"
#include "settings/SettingDescriptor.h"
#include "settings/SettingsManager.h"
#include "velqa/ui/desk/MaquillageLayoutSettings.h"

#include <gtest/gtest.h>

namespace
{

using velqa::MaquillageLayoutSettings;

struct LayoutSettings : ::testing::Test
{
    LayoutSettings()
    {
        declare (MaquillageLayoutSettings::layoutSetting, "maquillageLayout", settings::PropertyValue (150));
        declare (MaquillageLayoutSettings::deckModeSetting, "Deck Mode", settings::PropertyValue (0));
        declare (MaquillageLayoutSettings::playerCEnabledSetting, "playerCEnabled", settings::PropertyValue (false));
        declare (MaquillageLayoutSettings::playerDEnabledSetting, "playerDEnabled", settings::PropertyValue (false));
        declare (MaquillageLayoutSettings::syncLinkSetting, "Sync Link", settings::PropertyValue (false));
        declare (MaquillageLayoutSettings::keepHudInCollectionSetting, "Keep beatmatcher when collection is expanded",
                 settings::PropertyValue (false));
    }

    // The program's layout manager is made once in the process; the layout settings may be
    // made again.
    ~LayoutSettings() override { MaquillageLayoutSettings::deleteInstance(); }

    void declare (int key, const char* name, const settings::PropertyValue& value)
    {
        settings::SettingDescriptor descriptor (key);
        descriptor.declareSimple (name, value);
        store.addDescriptor (descriptor);
    }

    juce::StringArray scriptsSince (int from) const
    {
        juce::StringArray scripts;
        const auto& all = layout->getExecutedScripts();
        for (int i = from; i < all.size(); ++i)
            scripts.add (all[i]);
        return scripts;
    }

    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    maquillage::LayoutManager* layout = maquillage::LayoutManager::getInstance();
    MaquillageLayoutSettings* layoutSettings = MaquillageLayoutSettings::getInstance (&store);
};

TEST_F (LayoutSettings, TheDefaultLayoutIsAppliedAfterTheSkinLoads)
{
    ASSERT_NE (layoutSettings, nullptr);
    EXPECT_EQ (layoutSettings->getFlags(), 150);
    const int before = layout->getExecutedScripts().size();
    layout->notifyLayoutLoaded();

    // The skin's questions go through the manager too; without a host they answer false, as
    // "playerCEnabled" and "playerDEnabled" do, so neither line is toggled.
    EXPECT_EQ (scriptsSince (before),
               juce::StringArray ({ "setLocatorsLayout(false, false, true);;setLocatorsLayout(false, false, false);;"
                                    "setDecksCDVisibility(false, false);;setMainPlayerCoversVisible(1);;setAuxPlayerCoversVisible(1);",
                                    "isComponentVisible('auxiliaryPlayerLineC',1);", "isComponentVisible('auxiliaryPlayerLineD',1);",
                                    "setComponentsVisibility('fxLine', true, 1);;setComponentsVisibility('hud', false , 1);;"
                                    "setShouldDisplayHud(false );;setDisplayHudInCollectionView(false);;setCollectionView(false);" }))
        << scriptsSince (before).joinIntoString ("\n");
}

TEST_F (LayoutSettings, OnlyTheTablesBitsAreReadBackAndStored)
{
    layoutSettings->setFlag (MaquillageLayoutSettings::mainCoversShown, false);
    const int before = layout->getExecutedScripts().size();

    layoutSettings->updateFlag (MaquillageLayoutSettings::mainCoversShown, "Force");
    EXPECT_TRUE (layoutSettings->hasFlag (MaquillageLayoutSettings::mainCoversShown));
    EXPECT_TRUE (scriptsSince (before).isEmpty()) << "forced without asking the skin";
    layoutSettings->updateFlag (MaquillageLayoutSettings::auxiliaryCoversShown);
    EXPECT_EQ (scriptsSince (before), juce::StringArray ({ "areAuxPlayerCoversVisible();" }));
    EXPECT_FALSE (layoutSettings->hasFlag (MaquillageLayoutSettings::auxiliaryCoversShown));
    layoutSettings->setFlag (MaquillageLayoutSettings::auxiliaryCoversShown, true);
    EXPECT_EQ (store.getProperty (MaquillageLayoutSettings::layoutSetting).getInt(), 150);

    store.setProperty (MaquillageLayoutSettings::layoutSetting, settings::PropertyValue (7));
    layoutSettings->updateFlag (8);
    layoutSettings->setFlag (2048, true);
    EXPECT_EQ (store.getProperty (MaquillageLayoutSettings::layoutSetting).getInt(), 7) << "bits 8 and 2048 write nothing";

    // Without a skin answering, the HUD reads as hidden and is told so.
    layoutSettings->updateFlag (MaquillageLayoutSettings::hudHidden);
    EXPECT_TRUE (layoutSettings->hasFlag (MaquillageLayoutSettings::hudHidden));
    const auto& scripts = layout->getExecutedScripts();
    EXPECT_EQ (scripts[scripts.size() - 2], "isComponentVisible('hud', 1);");
    EXPECT_EQ (scripts[scripts.size() - 1], "setShouldDisplayHud(false);");
}

TEST_F (LayoutSettings, FourDecksAskForTheirLinesOnlyWhenTheSkinHidesThem)
{
    // Decks C and D hidden (bit 16): four decks toggle them, then the master button follows. The
    // bit is read back from the decks and, where they do not show, from the lines (which may show
    // the samplers).
    int before = layout->getExecutedScripts().size();
    store.setProperty (MaquillageLayoutSettings::deckModeSetting, settings::PropertyValue (1));
    EXPECT_EQ (scriptsSince (before), juce::StringArray ({ "toggleDecksCD();", "areDecksCDVisible();",
                                                           "setComponentsVisibility('masterButton', false, 2);", "areDecksCDVisible();",
                                                           "isComponentVisible('extendedLine', 1);" }))
        << scriptsSince (before).joinIntoString ("\n");

    // Shown already (bit 16 clear): no script.
    layoutSettings->setFlag (MaquillageLayoutSettings::decksCDHidden, false);
    store.setProperty (MaquillageLayoutSettings::deckModeSetting, settings::PropertyValue (0));
    before = layout->getExecutedScripts().size();
    layoutSettings->setFlag (MaquillageLayoutSettings::decksCDHidden, false);
    store.setProperty (MaquillageLayoutSettings::deckModeSetting, settings::PropertyValue (1));
    EXPECT_TRUE (scriptsSince (before).isEmpty());

    before = layout->getExecutedScripts().size();
    store.setProperty (MaquillageLayoutSettings::keepHudInCollectionSetting, settings::PropertyValue (true));
    EXPECT_EQ (scriptsSince (before), juce::StringArray ({ "setDisplayHudInCollectionView(true);" }));
}

} // namespace
