#include "maquillage/DataSourceRegistry.h"
#include "settings/SettingsManager.h"
#include "support/MessageLoop.h"
#include "velqa/ui/desk/DataSourceRegistrar.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using velqa::DataSourceRegistrar;

class DataSourceRegistrarTest : public ::testing::Test
{
protected:
    juce::ScopedJuceInitialiser_GUI gui;
    settings::SettingsManager store;
    maquillage::DataSourceRegistry registry;
};

TEST_F (DataSourceRegistrarTest, TheDeckLayoutsListTheFourLayoutsWithTheirIconsAndTheFirstSelected)
{
    DataSourceRegistrar registrar (store, registry);
    auto* layouts = registry.getDataSource (DataSourceRegistrar::decksLayoutUri);
    ASSERT_TRUE (registry.isRegistered (DataSourceRegistrar::decksLayoutUri));

    const struct
    {
        const char* text;
        const char* icon;
    } expected[] = {
        { "2 Players + 2 Samplers", "images/night/labels/toolbar/decks_layout_2P2S.png" },
        { "3 Players + 1 Sampler (C)", "images/night/labels/toolbar/decks_layout_3P1SC.png" },
        { "3 Players + 1 Sampler (D)", "images/night/labels/toolbar/decks_layout_3P1SD.png" },
        { "4 Players", "images/night/labels/toolbar/decks_layout_4P.png" },
    };

    ASSERT_EQ (layouts->getNumItems(), 4);

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (layouts->getItemText (i), expected[i].text);
        EXPECT_EQ (layouts->getItemText (i, "iconUri"), expected[i].icon);
    }

    EXPECT_EQ (layouts->getProperties().getValue ("default"), ">>>Quad Decks mode");
    EXPECT_EQ (layouts->getFirstSelectedIndex(), 0);
    EXPECT_EQ (layouts->getAvailabilityBehaviour(), 3);
}

TEST_F (DataSourceRegistrarTest, TheChannelSourcesOfferPlayerAndLineWithPlayerSelected)
{
    DataSourceRegistrar registrar (store, registry);

    for (const auto* uri : { DataSourceRegistrar::channelAUri, DataSourceRegistrar::channelBUri })
    {
        SCOPED_TRACE (uri);
        ASSERT_TRUE (registry.isRegistered (uri));
        auto* channel = registry.getDataSource (uri);
        ASSERT_EQ (channel->getNumItems(), 2);
        EXPECT_EQ (channel->getItemText (0), "Player");
        EXPECT_EQ (channel->getItemText (1), "Line");
        EXPECT_EQ (channel->getItemText (channel->getFirstSelectedIndex()), "Player");
        EXPECT_EQ (channel->getProperties().getValue ("default"), ">>>Audio Input");
    }
}

TEST_F (DataSourceRegistrarTest, TheWaveformSchemesHoldTheirColoursAndOutliveTheRegistrar)
{
    {
        DataSourceRegistrar registrar (store, registry);
    }

    EXPECT_FALSE (registry.isRegistered (DataSourceRegistrar::decksLayoutUri));
    EXPECT_FALSE (registry.isRegistered (DataSourceRegistrar::channelAUri));
    EXPECT_FALSE (registry.isRegistered (DataSourceRegistrar::channelBUri));
    ASSERT_TRUE (registry.isRegistered (DataSourceRegistrar::waveformTypesUri));

    auto* schemes = registry.getDataSource (DataSourceRegistrar::waveformTypesUri);
    ASSERT_EQ (schemes->getNumItems(), 3);
    EXPECT_EQ (schemes->getItemText (0), "Legacy");
    EXPECT_EQ (schemes->getItemText (1), "Spectrum");
    EXPECT_EQ (schemes->getItemText (2), "Nexus");
    EXPECT_EQ (schemes->getFirstSelectedIndex(), 0);

    const struct
    {
        int item;
        const char* key;
        const char* colour;
    } colours[] = {
        { 0, "hiLeft", "ffffffff" },  { 0, "midLeft", "fff0c830" }, { 0, "lowLeft", "66f0c830" },
        { 0, "hiRight", "ffffffff" }, { 0, "midRight", "fff04630" }, { 0, "lowRight", "66f04630" },
        { 1, "hi", "ff0000ff" },      { 1, "mid", "ff00ff00" },      { 1, "low", "ffff0000" },
        { 2, "hi", "ffffffff" },      { 2, "mid", "ff1aadb3" },      { 2, "low", "ff4645cc" },
    };

    for (const auto& c : colours)
        EXPECT_EQ (schemes->getItemText (c.item, c.key), c.colour) << c.item << " " << c.key;
}

TEST_F (DataSourceRegistrarTest, ASkinWidgetThatAskedEarlyIsHandedTheRealSource)
{
    auto* early = registry.getDataSource (DataSourceRegistrar::decksLayoutUri);
    EXPECT_EQ (early->getNumItems(), 0);

    DataSourceRegistrar registrar (store, registry);
    EXPECT_EQ (registry.getDataSource (DataSourceRegistrar::decksLayoutUri)->getNumItems(), 4);
}

TEST_F (DataSourceRegistrarTest, TheProgramRegistrarIsMadeOnceAndDeletedByItsOwner)
{
    EXPECT_EQ (DataSourceRegistrar::getInstance(), nullptr);
    auto* made = DataSourceRegistrar::getInstance (&store, &registry);
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (DataSourceRegistrar::getInstance (&store, &registry), made);
    DataSourceRegistrar::deleteInstance();
    EXPECT_EQ (DataSourceRegistrar::getInstance(), nullptr);
    EXPECT_FALSE (registry.isRegistered (DataSourceRegistrar::decksLayoutUri));
}

} // namespace
