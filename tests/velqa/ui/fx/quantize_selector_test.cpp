#include "maquillage/LayoutManager.h"
#include "maquillage/SkinWidgetLookup.h"
#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "velqa/ui/fx/QuantizeWrapper.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using velqa::QuantizeWrapper;

/** Counts the changes of one key. */
struct KeyWatch : settings::SettingsListener
{
    explicit KeyWatch (int watched) : key (watched) {}
    void settingChanged (settings::SettingsManager*, int changed) override { count += changed == key ? 1 : 0; }
    int key, count = 0;
};

class QuantizeSelector : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        store.registerProvider (settingsProvider);
        manager = maquillage::LayoutManager::getInstance();
        ASSERT_NE (manager, nullptr);
        manager->createScriptHost();
        wrapper = std::make_unique<QuantizeWrapper> (store);
    }

    void TearDown() override
    {
        wrapper.reset();
        manager->unload (true, true, true);
    }

    void load (bool withSelector)
    {
        manager->unload (true, true, true);
        file.getFile().replaceWithText (
            juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><application><head></head>"
                          "<body width=\"200px\" height=\"100px\">")
            + (withSelector ? "<button id=\"quantizeSelector\" width=\"40px\" height=\"16px\"/>" : "<block id=\"other\"/>")
            + "</body></application>");
        ASSERT_EQ (manager->load (file.getFile().getFullPathName(), true, true, true), maquillage::skinBuilt);
    }

    maquillage::StylableImageButtonComponent* selector()
    {
        maquillage::StylableImageButtonComponent* button = nullptr;
        velqa::findSkinImageButton ("quantizeSelector", button);
        return button;
    }

    int mode() { return store.getProperty (QuantizeWrapper::quantizeModeKey).getInt(); }

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider settingsProvider { 0 };
    maquillage::LayoutManager* manager = nullptr;
    std::unique_ptr<QuantizeWrapper> wrapper;
    juce::TemporaryFile file { ".xml" };
};

TEST_F (QuantizeSelector, TheSelectorOffersTheSevenLengthsWithTheStoredOneSelected)
{
    load (true);
    auto* button = selector();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (wrapper->getSelector(), button);

    const char* const expected[] = { "1/8", "1/4", "1/2", "1", "2", "4", "16" };
    ASSERT_EQ (button->getItems().size(), 7u);
    for (int id = 1; id <= 7; ++id)
    {
        ASSERT_NE (button->findItem (id), nullptr) << id;
        EXPECT_EQ (button->findItem (id)->text, expected[id - 1]);
    }

    EXPECT_EQ (button->getSelectedId(), 4);
    EXPECT_EQ (button->getShownText(), "1");
}

TEST_F (QuantizeSelector, PickingAnItemStoresItsModeAndTheStoredItemWritesNothing)
{
    load (true);
    auto* button = selector();
    ASSERT_NE (button, nullptr);
    KeyWatch watch (QuantizeWrapper::quantizeModeKey);
    store.addListener (&watch);

    // The selector tells its listeners asynchronously, as a pick on screen does.
    button->setSelectedId (7);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (mode(), 6);
    EXPECT_EQ (watch.count, 1);

    button->setSelectedId (7);
    zindo::test::runMessageLoopFor (50);
    wrapper->imageButtonSelectionChanged (button);
    EXPECT_EQ (watch.count, 1);

    // Another selector's change is not the quantize selector's.
    maquillage::StylableImageButtonComponent stranger;
    stranger.addItem ("x", 2);
    stranger.setSelectedId (2, true);
    wrapper->imageButtonSelectionChanged (&stranger);
    EXPECT_EQ (mode(), 6);
    store.removeListener (&watch);
}

TEST_F (QuantizeSelector, ASettingChangeMovesTheSelectorAndQuantizeActiveReselects)
{
    load (true);
    auto* button = selector();
    ASSERT_NE (button, nullptr);

    store.setProperty (QuantizeWrapper::quantizeModeKey, settings::PropertyValue (1));
    EXPECT_EQ (button->getSelectedId(), 2);

    // The selector left on another item (without telling anyone) comes back at a change of
    // "quantizeActive" alone.
    button->setSelectedId (5, true);
    store.setProperty (QuantizeWrapper::quantizeActiveKey, settings::PropertyValue (false));
    EXPECT_EQ (button->getSelectedId(), 2);
    EXPECT_EQ (mode(), 1);
}

TEST_F (QuantizeSelector, ASkinReloadGivesTheNewSelectorItsItemsAndTheStoredSelection)
{
    load (true);
    store.setProperty (QuantizeWrapper::quantizeModeKey, settings::PropertyValue (5));
    load (true);

    auto* button = selector();
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (wrapper->getSelector(), button);
    EXPECT_EQ (button->getItems().size(), 7u);
    EXPECT_EQ (button->getSelectedId(), 6);
    EXPECT_EQ (store.getNumListeners(), 1u) << "the wrapper listens once";
}

TEST_F (QuantizeSelector, WithoutASelectorTheBindingStillListensToTheSettings)
{
    load (false);
    EXPECT_EQ (wrapper->getSelector(), nullptr);
    EXPECT_EQ (store.getNumListeners(), 1u);
    store.setProperty (QuantizeWrapper::quantizeModeKey, settings::PropertyValue (2));

    // A skin with a selector loaded later takes the stored mode.
    load (true);
    ASSERT_NE (selector(), nullptr);
    EXPECT_EQ (selector()->getSelectedId(), 3);
}

} // namespace
