#include "velqa/core/audio/ExternalControlFactory.h"
#include "velqa/engine/player/Player.h"
#include "velqa/engine/player/PlayerAudioProcessor.h"
#include "velqa/ui/veridorozor/VeriDorozor.h"

#include "settings/SettingsManager.h"
#include "settings/SettingsProvider.h"

#include "support/GuiTest.h"

#include <gtest/gtest.h>

using velqa::VeriDorozor;

namespace
{

/** The three switch settings the beat matcher writes. */
struct SwitchSettings : settings::SettingsProvider
{
    int getNumProperties() override { return 3; }

    void getPropertyIds (juce::Array<int>& ids) override
    {
        ids.addArray ({ VeriDorozor::snapActiveSetting, VeriDorozor::quantizeActiveSetting, VeriDorozor::syncLinkSetting });
    }

    int getProperty (int key, settings::SettingDescriptor& descriptor) override
    {
        if (key == VeriDorozor::snapActiveSetting)
            descriptor.declareSimple ("snapActive", settings::PropertyValue (true));
        else if (key == VeriDorozor::quantizeActiveSetting)
            descriptor.declareSimple ("quantizeActive", settings::PropertyValue (false));
        else if (key == VeriDorozor::syncLinkSetting)
            descriptor.declareSimple ("Sync Link", settings::PropertyValue (false));
        return 0;
    }
};

struct ExternalControl : velqa::ExternalControlFactory
{
    explicit ExternalControl (bool a) : available (a) {}
    bool isAvailable() const override { return available; }
    bool available;
};

struct BeatMatcher : zindo::test::GuiTest
{
    BeatMatcher() { store.registerProvider (provider); }
    ~BeatMatcher() override { velqa::ExternalControlFactory::setInstance (nullptr); }

    bool setting (int key) { return store.getProperty (key).getBool(); }

    SwitchSettings provider;
    settings::SettingsManager store;
    VeriDorozor matcher { store };
    velqa::Player deckA { 0 }, deckB { 1 }, deckC { 2 }, deckD { 3 };
};

TEST_F (BeatMatcher, SwitchesWriteTheirSettings)
{
    const std::pair<int, int> cases[] = {
        { VeriDorozor::SnapOnOffControl, VeriDorozor::snapActiveSetting },
        { VeriDorozor::QuantizeOnOffControl, VeriDorozor::quantizeActiveSetting },
        { VeriDorozor::SyncLink, VeriDorozor::syncLinkSetting },
    };
    for (const auto& [control, key] : cases)
    {
        for (bool value : { true, false, true })
        {
            EXPECT_TRUE (matcher.switchChanged (control, value));
            EXPECT_EQ (setting (key), value) << control;
        }
    }
    EXPECT_TRUE (matcher.isSyncLinkOn());
    matcher.switchChanged (VeriDorozor::SyncLink, false);
    EXPECT_FALSE (matcher.isSyncLinkOn());

    EXPECT_FALSE (matcher.switchChanged (2, true));
}

TEST_F (BeatMatcher, DeckValuesReachTheirOwnTimeLine)
{
    velqa::Player* decks[] = { &deckA, &deckB, &deckC, &deckD };
    for (int i = 0; i < 4; ++i)
    {
        matcher.tempoChangedOnDeck (*decks[i], 120.0 + i);
        matcher.flagChangedOnDeck (*decks[i], i % 2 == 0);
    }
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (matcher.getTimeLine (i).getTempo(), 120.0 + i) << i;
        EXPECT_EQ (matcher.getTimeLine (i).getFlag(), i % 2 != 0) << i;   // the inverse of the deck's flag
    }

    matcher.setZoom (4.0);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (matcher.getTimeLine (i).getZoom(), 4.0);
        EXPECT_EQ (matcher.getTimeLine (i).getNumResets(), 1);
    }
}

TEST_F (BeatMatcher, RelativeModeLabelsMarkExternallyControlledDecks)
{
    struct Case { bool available, external; int mode; const char* label; };
    const Case cases[] = {
        { true, false, 0, "ABSOLUTE" },
        { true, false, 1, "RELATIVE" },
        { true, true, 2, ">>> FLEXIBLE" },
        { true, true, 3, ">>> FLEX. STOPPED" },
        { false, true, 1, "RELATIVE" },
        { true, false, 2, "FLEXIBLE" },
    };
    for (auto* deck : { &deckA, &deckB })
    {
        auto& line = matcher.getTimeLine (deck->getDeckIndex());
        for (const auto& c : cases)
        {
            velqa::ExternalControlFactory::setInstance (std::make_unique<ExternalControl> (c.available));
            deck->setExternallyControlled (c.external);
            matcher.showRelativeMode (*deck, c.mode);
            EXPECT_EQ (line.getLabel(), c.label) << deck->getDeckName() << " mode " << c.mode;
        }
    }
}

TEST_F (BeatMatcher, TheModeAlreadyShownIsNotRebuilt)
{
    auto& lineA = matcher.getTimeLine (0);
    matcher.showRelativeMode (deckA, 1);
    EXPECT_EQ (lineA.getNumLabelChanges(), 1);

    // Going external does not relabel a mode already shown.
    deckA.setExternallyControlled (true);
    matcher.showRelativeMode (deckA, 1);
    EXPECT_EQ (lineA.getNumLabelChanges(), 1);
    EXPECT_EQ (lineA.getLabel(), "RELATIVE");

    // Each deck keeps its own last mode: deck C's change does not hide deck B's.
    matcher.showRelativeMode (deckC, 1);
    matcher.showRelativeMode (deckB, 1);
    EXPECT_EQ (matcher.getTimeLine (1).getLabel(), "RELATIVE");
    EXPECT_EQ (matcher.getTimeLine (2).getNumLabelChanges(), 0);   // secondary lines carry no mode label
}

TEST (DeckPlaybackSpeed, IsTheSizeOfTheSpeedRatioToFiveDecimals)
{
    velqa::Player deck (0);
    EXPECT_EQ (deck.getPlaybackSpeed(), 1.0);

    velqa::PlayerAudioProcessor processor (0);
    deck.setAudioProcessor (&processor);
    const std::pair<double, double> cases[] = {
        { 1.0, 1.0 }, { -1.0, 1.0 }, { 1.0812345, 1.08123 }, { 1.0812351, 1.08124 }, { -0.9999949, 0.99999 }, { 0.0, 0.0 },
    };
    for (const auto& [ratio, speed] : cases)
    {
        processor.setSpeedRatio (ratio);
        EXPECT_DOUBLE_EQ (deck.getPlaybackSpeed(), speed) << ratio;
    }
    deck.setAudioProcessor (nullptr);
    EXPECT_EQ (deck.getPlaybackSpeed(), 1.0);
}

} // namespace

namespace
{

TEST (BeatMatcherControls, TheSyncToolsControlsAndTheirWrappedValues)
{
    const char* names[] = { "SnapOnOffControl", "SnapValue", "QuantizeOnOffControl", "QuantizeMode", "SyncLink" };
    const char* shown[] = { "Snap ON/OFF", "Snap Value", "Quantize ON/OFF", "Quantize Value", "Sync Link" };
    for (int id = 1; id <= 5; ++id)
    {
        EXPECT_EQ (VeriDorozor::controlName (id), names[id - 1]);
        EXPECT_EQ (VeriDorozor::controlDisplayName (id), shown[id - 1]);
    }
    EXPECT_TRUE (VeriDorozor::controlName (6).isEmpty());

    struct Case { int control, result, stored; };
    for (const Case c : { Case { 2, 4, 0 }, Case { 2, -1, 3 }, Case { 4, -1, 6 }, Case { 4, 7, 0 }, Case { 4, 5, 5 }, Case { 1, 2, 1 }, Case { 3, 0, 0 } })
        EXPECT_EQ (VeriDorozor::wrapControlValue (c.control, c.result), c.stored) << c.control << " " << c.result;
}

TEST (BeatMatcherControls, LaneZoomFollowsTheSliderAndTheDecksRate)
{
    struct Case { double slider; int width; double rate; double msPerPixel; };
    for (const Case c : { Case { 7.5, 750, 1.0, 10.0 }, Case { 7.5, 750, 0.005, 10.0 }, Case { 7.5, 750, 0.02, 0.2 },
                          Case { 7.5, 750, 1.08, 10.8 }, Case { 7.5, 750, 0.0, 10.0 }, Case { 7.5, 0, 1.0, 1.0 },
                          Case { 5.0, 1000, -1.0, 5.0 } })
        EXPECT_NEAR (VeriDorozor::laneTimeScale (c.slider, c.width, c.rate), c.msPerPixel, 1e-9) << c.slider << " " << c.width << " " << c.rate;
}

} // namespace
