// The session accessors over the program-wide record that the session desk fills, here filled
// by the test as the desk will: four decks with their views, two samplers of eight pads.

#include "control/Control.h"
#include "control/ControlCommand.h"
#include "control/Modifiers.h"
#include "support/TestPlayerDeck.h"
#include "velqa/core/plugin/PluginInterface.h"
#include "velqa/ui/desk/AvailablePlayer.h"
#include "velqa/ui/desk/SessionComponent.h"
#include "velqa/ui/desk/SessionDeckAccessor.h"
#include "velqa/ui/player/PlayerComponent.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{

TEST (SessionAccessors, WithoutASessionEveryAccessorAnswersNothing)
{
    velqa::getSessionState() = velqa::SessionState();

    EXPECT_EQ (velqa::getSessionComponent(), nullptr);
    EXPECT_EQ (velqa::getActivePlayer(), nullptr);
    EXPECT_EQ (velqa::getPreviewPlayer(), nullptr);
    EXPECT_EQ (velqa::getMixerComponent(), nullptr);
    EXPECT_EQ (velqa::getMixerRef(), nullptr);
    EXPECT_EQ (velqa::getVeriDorozor(), nullptr);
    EXPECT_EQ (velqa::getPlayerCount(), 0);
    EXPECT_EQ (velqa::getSamplerCount(), 0);
    EXPECT_EQ (velqa::getPlayer (0), nullptr);
    EXPECT_EQ (velqa::getSamplerComponent (0), nullptr);
    EXPECT_EQ (velqa::getSamplePlayer (-1, -1), nullptr);
    EXPECT_EQ (velqa::getSamplerSlotCount (0), 8);
    EXPECT_EQ (velqa::findAvailablePlayer(), nullptr);
}

struct FilledSession : ::testing::Test
{
    FilledSession()
    {
        auto& state = velqa::getSessionState();

        for (int d = 0; d < 4; ++d)
        {
            decks[static_cast<std::size_t> (d)] = std::make_unique<velqa::Player> (d);
            engines[static_cast<std::size_t> (d)] = std::make_unique<zindo::test::TestPlayerDeck> (d);
            views[static_cast<std::size_t> (d)] =
                std::make_unique<velqa::PlayerComponent> (*decks[static_cast<std::size_t> (d)], static_cast<std::uint8_t> (d + 1));
            decks[static_cast<std::size_t> (d)]->setAudioProcessor (engines[static_cast<std::size_t> (d)].get());
            state.players.push_back (decks[static_cast<std::size_t> (d)].get());
            state.deckViews.push_back (views[static_cast<std::size_t> (d)].get());
        }

        for (int s = 0; s < 2; ++s)
        {
            state.samplePlayers.emplace_back();

            for (int p = 0; p < 8; ++p)
            {
                pads.push_back (std::make_unique<velqa::SamplePlayer> (s, p));
                state.samplePlayers.back().push_back (pads.back().get());
            }
        }

        state.activeDeck = 0;
    }

    ~FilledSession() override
    {
        velqa::getSessionState() = velqa::SessionState();

        for (auto& deck : decks)
            deck->setAudioProcessor (nullptr);
    }

    juce::ScopedJuceInitialiser_GUI gui;
    std::array<std::unique_ptr<velqa::Player>, 4> decks;
    std::array<std::unique_ptr<zindo::test::TestPlayerDeck>, 4> engines;
    std::array<std::unique_ptr<velqa::PlayerComponent>, 4> views;
    std::vector<std::unique_ptr<velqa::SamplePlayer>> pads;
};

TEST_F (FilledSession, DecksSamplersAndPadsAreFoundByIndexAndOutsideTheCountsNothingIs)
{
    EXPECT_EQ (velqa::getPlayerCount(), 4);
    EXPECT_EQ (velqa::getSamplerCount(), 2);
    EXPECT_EQ (velqa::getActivePlayer(), decks[0].get()) << "deck A until another deck takes the focus";

    const struct
    {
        int sampler, slot;
        int expectedSampler, expectedSlot; // -1: none
    } padCases[] = {
        { 0, 0, 0, 0 }, { 1, 7, 1, 7 }, { 1, 8, -1, -1 }, { 2, 0, -1, -1 }, { -1, -1, 0, 0 }, { -1, 3, 0, 3 }, { 1, -5, 1, 0 },
    };

    for (const auto& c : padCases)
    {
        auto* pad = velqa::getSamplePlayer (c.sampler, c.slot);

        if (c.expectedSampler < 0)
        {
            EXPECT_EQ (pad, nullptr) << c.sampler << ", " << c.slot;
            continue;
        }

        ASSERT_NE (pad, nullptr) << c.sampler << ", " << c.slot;
        EXPECT_EQ (pad->getSamplerIndex(), c.expectedSampler);
        EXPECT_EQ (pad->getSlotIndex(), c.expectedSlot);
    }

    // The current sampler is what a negative sampler index means.
    velqa::getSessionState().currentSampler = 1;
    EXPECT_EQ (velqa::getSamplePlayer (-1, -1), pads[8].get());

    for (const int sampler : { 0, 1, 5, -1 })
        EXPECT_EQ (velqa::getSamplerSlotCount (sampler), 8) << sampler;

    // A selector byte of a CDJ mapping can name any index: outside the counts there is nothing.
    for (const int index : { -1, 4, 200 })
        EXPECT_EQ (velqa::getPlayer (index), nullptr) << index;
    for (const int index : { -1, 0, 2 })
        EXPECT_EQ (velqa::getSamplerComponent (index), nullptr) << index;
    EXPECT_EQ (velqa::getPlayer (3), decks[3].get());

    // The mixer reference adds one of its own.
    struct StillMixer : vmod::Mixer
    {
        double getCrossfader() const override { return 0.5; }
        void setCrossfader (double) override {}
        void sendCrossfaderToPlugins (double) override {}
    };
    core::Ref<vmod::Mixer> mixer (new StillMixer());
    velqa::getSessionState().mixerRef = mixer;
    EXPECT_EQ (velqa::getMixerRef(), mixer);
    EXPECT_EQ (mixer->getReferenceCount(), 2);
}

TEST_F (FilledSession, AnAvailableDeckIsTheFirstShownDeckThatAcceptsATrackUnderSecurityMode)
{
    EXPECT_EQ (velqa::findAvailablePlayer(), decks[0].get());

    // Decks A and B play; "Security Mode" is on by default.
    engines[0]->play (1000.0, 0.0f);
    engines[1]->play (1000.0, 0.0f);
    ASSERT_TRUE (decks[0]->isPlaying() && decks[1]->isPlaying());

    const struct
    {
        bool cShown, dShown;
        int expected; // -1: none
    } cases[] = { { true, true, 2 }, { false, true, 3 }, { true, false, 2 }, { false, false, -1 } };

    for (const auto& c : cases)
    {
        views[2]->control::Controllable::setEnabled (c.cShown);
        views[3]->control::Controllable::setEnabled (c.dShown);
        EXPECT_EQ (velqa::findAvailablePlayer(), c.expected < 0 ? nullptr : decks[static_cast<std::size_t> (c.expected)].get())
            << c.cShown << c.dShown;
    }
}

} // namespace

namespace
{

} // namespace

TEST_F (FilledSession, TheDeckAccessorReadsTheDeckOfAnInstanceAndEmptyDecksReadAsEmpty)
{
    auto& access = velqa::getSessionDeckAccessor();
    // Decks without a track: no position, no cue point, no loop, no texts.
    for (const std::uint8_t instance : { std::uint8_t { 1 }, std::uint8_t { 4 }, std::uint8_t { 0xfe } })
    {
        EXPECT_EQ (access.getPosition (instance), 0.0);
        EXPECT_LT (access.getCuePosition (instance), 0.0);
        EXPECT_EQ (access.getLoop (instance), (std::pair<double, double> { 0.0, 0.0 }));
        EXPECT_TRUE (access.getTrackText (instance, 2).isEmpty());
        int length = 400;
        std::uint8_t levels[400] {};
        access.getWaveformOverview (instance, levels, length);
        EXPECT_EQ (length, 0);
    }
    // Instances outside the decks (0, 5, 0xff) read as no deck, never as another one.
    for (const std::uint8_t instance : { std::uint8_t { 0 }, std::uint8_t { 5 }, std::uint8_t { 0xff } })
    {
        EXPECT_EQ (access.getTrackLength (instance), 0.0);
        EXPECT_LT (access.getCuePosition (instance), 0.0);
        EXPECT_EQ (access.getSlipPosition (instance), 0.0);
    }
}
