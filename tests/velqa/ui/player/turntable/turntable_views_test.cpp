#include "settings/SettingsManager.h"
#include "support/GuiTest.h"
#include "support/MessageLoop.h"
#include "support/TestCollectionPlayer.h"
#include "velqa/ui/desk/PlayerRegistry.h"
#include "velqa/engine/main/ControlMediaManager.h"
#include "velqa/ui/player/TurntableViews.h"
#include "velqa/ui/settings/BrelvoxSettingsProvider.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"
#include "vmod/VModSettingsProvider.h"
#include "support/TestTrack.h"
#include "tracks/ArtworkObject.h"
#include "tracks/TrackPropertyIds.h"
#include "lube/types/ObjectType.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace
{
using velqa::DeckComponent;
using Key = velqa::BrelvoxSettingsProvider::Key;

/** Counts its refreshes. */
struct CountingTurntable : DeckComponent
{
    using DeckComponent::DeckComponent;
    void refresh (double ms) override
    {
        ++refreshes;
        DeckComponent::refresh (ms);
    }
    int refreshes = 0;
};

/** Four collection-side decks in the player registry, and a turntable of each side. */
class Turntables : public zindo::test::GuiTest
{
protected:
    void SetUp() override
    {
        store.registerProvider (brelvoxSettings);
        store.registerProvider (vmodSettings);
        auto* registry = velqa::PlayerRegistry::getInstance();
        ASSERT_NE (registry, nullptr);
        registry->clear();
        for (auto& player : players)
        {
            player = new zindo::test::TestCollectionPlayer();
            registry->add (player);
        }
        manager = velqa::RefreshManager::getClock();
        left = std::make_unique<CountingTurntable> (false, store);
        right = std::make_unique<CountingTurntable> (true, store);
    }

    void TearDown() override
    {
        left.reset();
        right.reset();
        velqa::PlayerRegistry::getInstance()->clear();
    }

    static vmod::Player* shown (DeckComponent& turntable) { return turntable.getArtworkLink().track.player.getPointer(); }

    void set (int key, bool value) { store.setProperty (key, settings::PropertyValue (value)); }

    settings::SettingsManager store;
    velqa::BrelvoxSettingsProvider brelvoxSettings { 0 };
    vmod::VModSettingsProvider vmodSettings;
    core::Ref<zindo::test::TestCollectionPlayer> players[4];
    vice::RefreshManager* manager = nullptr;
    std::unique_ptr<CountingTurntable> left, right;
};

TEST_F (Turntables, TheRoutingSettingsChooseEachSidesDeckAndItsColour)
{
    EXPECT_EQ (shown (*left), nullptr) << "no deck before a routing setting changes";

    // "Left Deck controls A" false does nothing; true shows each side's own deck.
    set (Key::leftDeckControlsA, true);
    set (Key::leftDeckControlsA, false);
    EXPECT_EQ (shown (*left), players[0].get());
    EXPECT_EQ (shown (*right), players[1].get());

    // "Left Deck controls B" true shows the other side's deck on both; false each side's own.
    set (Key::leftDeckControlsB, true);
    EXPECT_EQ (shown (*left), players[1].get());
    EXPECT_EQ (shown (*right), players[0].get());
    EXPECT_EQ (right->getAnimationView().colour.getValue(), juce::Colour (240, 200, 48));
    EXPECT_EQ (left->getAnimationView().colour.getValue(), juce::Colour (240, 70, 48));
    set (Key::leftDeckControlsB, false);
    EXPECT_EQ (shown (*left), players[0].get());
    EXPECT_EQ (shown (*right), players[1].get());
    EXPECT_EQ (right->getAnimationView().colour.getValue(), juce::Colour (240, 70, 48));
}

TEST_F (Turntables, ExternalControlOfOneSideLeavesTheOtherAloneAndOffClearsTheFirstFlag)
{
    auto& leftView = left->getAnimationView();
    auto& rightView = right->getAnimationView();
    leftView.firstFlag.setValue (true);
    rightView.firstFlag.setValue (true);

    set (Key::controlDeckRight, true);
    EXPECT_FALSE (leftView.externalControl.getValue());
    EXPECT_TRUE (rightView.externalControl.getValue());
    EXPECT_TRUE (rightView.firstFlag.getValue()) << "turning on sets only the external-control input";

    set (Key::controlDeckRight, false);
    EXPECT_FALSE (rightView.externalControl.getValue());
    EXPECT_FALSE (rightView.firstFlag.getValue());
    EXPECT_TRUE (leftView.firstFlag.getValue());
}

TEST_F (Turntables, TheViewSettingFollowsItsSideAndAnUnknownNameIsIdZero)
{
    store.setProperty (vmod::VModSettingsProvider::leftDeckView, settings::PropertyValue (juce::String ("staticDisk")));
    const int staticDisk = vmod::DeckComponent::getViewId ("staticDisk");
    ASSERT_NE (staticDisk, 0);
    EXPECT_EQ (left->getAnimationView().viewId.getValue(), staticDisk);
    EXPECT_EQ (right->getAnimationView().viewId.getValue(), vmod::DeckComponent::getViewId ("fullArtwork"));

    store.setProperty (vmod::VModSettingsProvider::leftDeckView, settings::PropertyValue (juce::String ("noSuchView")));
    EXPECT_EQ (left->getAnimationView().viewId.getValue(), 0);

    // The user's pick on the view is stored under the side's name.
    right->getAnimationView().viewId.setValue (staticDisk);
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (store.getProperty (vmod::VModSettingsProvider::rightDeckView).getString(), "staticDisk");
}

TEST_F (Turntables, AnEqualTimecodeStateCausesNoRefreshAndOneChangedFlagDoes)
{
    juce::Component window;
    window.setSize (200, 200);
    window.addAndMakeVisible (*left);
    left->setBounds (0, 0, 200, 200);
    window.addToDesktop (0);
    window.setVisible (true);

    const auto fromAudioThread = [this] (const DeckComponent::TimecodeState& state)
    {
        std::thread audio ([&] { left->setTimecodeState (state); });
        audio.join();
        manager->timerCallback();
    };

    manager->timerCallback();
    const int before = left->refreshes;
    DeckComponent::TimecodeState state { 123.5f, 0.75f, false, 0.25f, false };
    fromAudioThread (state);
    EXPECT_EQ (left->refreshes, before + 1);
    EXPECT_FLOAT_EQ (left->getAnimationView().rotation.getValue(), 123.5f);
    EXPECT_FLOAT_EQ (left->getAnimationView().secondFloat.getValue(), 0.75f);
    EXPECT_FLOAT_EQ (left->getAnimationView().thirdFloat.getValue(), 0.25f);

    fromAudioThread (state);
    EXPECT_EQ (left->refreshes, before + 1) << "the same record";

    state.secondFlag = true;
    fromAudioThread (state);
    EXPECT_EQ (left->refreshes, before + 2);
    EXPECT_TRUE (left->getAnimationView().secondFlag.getValue());

    // setRunning from another thread reaches the view on the message thread.
    std::thread device ([this] { left->setRunning (1); });
    device.join();
    zindo::test::runMessageLoopFor (50);
    EXPECT_EQ (left->getAnimationView().runState.getValue(), 1);
    window.removeChildComponent (left.get());
}

TEST_F (Turntables, TheArtworkViewsOfDecksCAndDFollowTheirPlayers)
{
    velqa::SimpleDeckArtworkComponent deckC (2), deckD (3);
    EXPECT_EQ (deckC.getArtworkLink().track.player.getPointer(), players[2].get());
    EXPECT_EQ (deckD.getArtworkLink().track.player.getPointer(), players[3].get());
    EXPECT_TRUE (deckC.getArtworkView().isVisible());
    EXPECT_EQ (deckC.getArtworkView().getParentComponent(), &deckC);
}

TEST_F (Turntables, DeckCShowsTheDefaultArtworkAtItsSizeThenTheLoadedTracksArtwork)
{
    vmod::CollectionRepositoryLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    {
        velqa::SimpleDeckArtworkComponent deckC (2);
        deckC.setSize (150, 150);
        const auto shown = [&] { auto* object = deckC.getArtworkView().image.getPointer(); return object != nullptr ? object->getImage() : juce::Image(); };

        // No track: the look's 100 x 100 default artwork, fitted to the view.
        auto* fed = deckC.getArtworkView().artwork.getPointer();
        ASSERT_NE (fed, nullptr);
        EXPECT_EQ (fed->getImage().getBounds(), juce::Rectangle<int> (0, 0, 100, 100));
        auto picture = shown();
        ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 150, 150));
        EXPECT_GT (picture.getPixelAt (75, 75).getAlpha(), 0);

        // Where the program wants a look at it: ZINDO_DECK_SNAPSHOT names a PNG to write.
        if (const auto target = juce::SystemStats::getEnvironmentVariable ("ZINDO_DECK_SNAPSHOT", {}); target.isNotEmpty())
        {
            juce::Image shot (juce::Image::ARGB, 150, 150, true);
            {
                juce::Graphics g (shot);
                g.fillAll (juce::Colour (0xff202020));
                deckC.paintEntireComponent (g, false);
            }
            juce::File (target).deleteFile();
            juce::FileOutputStream out { juce::File (target) };
            juce::PNGImageFormat().writeImageToStream (shot, out);
        }

        // A track with artwork takes its place, fitted the same way.
        juce::Image cover (juce::Image::ARGB, 30, 30, true);
        juce::Graphics (cover).fillAll (juce::Colours::red);
        core::Ref<zindo::test::TestTrack> track (new zindo::test::TestTrack (7));
        track->setValue (tracks::TrackPropertyIds::artwork,
                         lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                      core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (cover))));
        players[2]->loadTrack (nullptr, track, false, false);
        picture = shown();
        ASSERT_EQ (picture.getBounds(), juce::Rectangle<int> (0, 0, 150, 150));
        EXPECT_EQ (picture.getPixelAt (75, 75), juce::Colours::red);
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

TEST_F (Turntables, EachSidesDisplayRegistersItsTurntableAndLetsItGoBeforeDeletingIt)
{
    velqa::ConcreteControlMediaManager media (store, {});
    {
        velqa::ExternalControlHud leftHud (0, store, &media, nullptr), rightHud (1, store, &media, nullptr);
        EXPECT_EQ (velqa::ExternalControlHud::elementIdOf (0), "extControlLeft");
        EXPECT_EQ (velqa::ExternalControlHud::elementIdOf (1), "extControlRight");
        EXPECT_FALSE (leftHud.getTurntable().isRightSide());
        EXPECT_TRUE (rightHud.getTurntable().isRightSide());
        EXPECT_EQ (media.getTurntableView (0), &leftHud.getTurntable());
        EXPECT_EQ (media.getTurntableView (1), &rightHud.getTurntable());
        EXPECT_TRUE (leftHud.getTurntable().isVisible()) << "registering shows the turntable";
    }

    EXPECT_EQ (media.getTurntableView (0), nullptr);
    EXPECT_EQ (media.getTurntableView (1), nullptr);

    // Without a manager the display still builds its turntable.
    velqa::ExternalControlHud alone (1, store, nullptr, nullptr);
    EXPECT_TRUE (alone.getTurntable().isRightSide());
}

} // namespace
