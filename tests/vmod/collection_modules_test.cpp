// The collection modules' parts the desk builds on: the deck animation's view names, the
// artwork chain from a deck to its picture, the collection panel's Tracker controls and its tool
// dock.

#include "control/ControlCenter.h"
#include "control/ControlState.h"
#include "lube/types/ObjectType.h"
#include "support/TestCollectionPlayer.h"
#include "support/TestTrack.h"
#include "tracks/ArtworkObject.h"
#include "tracks/TrackPropertyIds.h"
#include "vmod/CollectionComponent.h"
#include "vmod/CollectionRepositoryLookAndFeel.h"
#include "stuff/RepositoryLookAndFeel.h"
#include "vmod/DeckViews.h"

#include <gtest/gtest.h>

namespace
{

TEST (DeckAnimation, TheSixViewsAreNamedAndAnUnknownNameIsIdZero)
{
    const char* names[] { "fullArtwork", "fullArtworkNeedled", "fullArtworkNeedledPhased",
                          "staticDisk",  "staticDiskNeedled",  "staticDiskNeedlePhased" };

    const int ids[] { 30, 14, 6, 29, 13, 5 };

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (vmod::DeckComponent::getViewId (names[i]), ids[i]);
        EXPECT_EQ (vmod::DeckComponent::getViewName (ids[i]), names[i]);
    }
    EXPECT_EQ (vmod::DeckComponent::getViewName (0), "");

    EXPECT_EQ (vmod::DeckComponent::getViewId ("staticDiskNeedledPhased"), 0);
    EXPECT_EQ (vmod::DeckComponent::getViewId (""), 0);
}

TEST (DeckAnimation, ClicksStepTheViewAndTheNeedleViewsGoWithTheSignal)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::DeckComponent deck;
    deck.setBounds (0, 0, 60, 60);
    const auto click = [&] (bool right)
    {
        const juce::ModifierKeys mods (right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
        deck.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, mods, 0.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &deck, &deck, juce::Time::getCurrentTime(), {},
                                          juce::Time::getCurrentTime(), 1, false));
        return deck.viewId.getValue();
    };

    EXPECT_EQ (deck.viewId.getValue(), 30);
    EXPECT_EQ (click (false), 29) << "no needle without external control";
    EXPECT_EQ (click (false), 30);

    deck.externalControl.setValue (true);
    deck.runState.setValue (1);
    EXPECT_EQ (deck.viewId.getValue(), 30) << "the conditions alone change no view";
    EXPECT_EQ (click (false), 14);
    EXPECT_EQ (click (false), 6);
    EXPECT_EQ (click (true), 14);

    // The signal stops: the needle view goes back to its view without needle.
    deck.runState.setValue (0);
    EXPECT_EQ (deck.viewId.getValue(), 30);

    // A view chosen in the settings is the one the next click steps from.
    deck.runState.setValue (1);
    deck.viewId.setValue (29);
    EXPECT_EQ (click (false), 13);
}

TEST (DeckAnimation, TheNeedleTurnsWithTheRotationAndBrowsingShowsTheIndicator)
{
    juce::ScopedJuceInitialiser_GUI gui;
    juce::Component phaseMeter; // makes the needle layer 4, as the deck's owner does
    vmod::DeckComponent deck;
    deck.setPhaseMeterDisplay (&phaseMeter);
    deck.setBounds (0, 0, 60, 60);
    deck.colour.setValue (juce::Colours::white);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

    const auto drawnAt = [&] (float degrees, int x, int y)
    {
        deck.rotation.setValue (degrees);
        juce::Image picture (juce::Image::ARGB, 60, 60, true);
        juce::Graphics g (picture);
        deck.paintEntireComponent (g, false);
        return picture.getPixelAt (x, y).getAlpha() > 0;
    };

    // "fullArtwork" of a deck without artwork shows nothing; a view written from outside with
    // the needle shows it pointing up at rest, right after a quarter turn.
    EXPECT_FALSE (drawnAt (0.0f, 30, 8));
    deck.viewId.setValue (vmod::AnimationViews::fullArtworkNeedled);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20); // the stack lays out a shown layer
    EXPECT_TRUE (drawnAt (0.0f, 30, 8));
    EXPECT_FALSE (drawnAt (0.0f, 52, 30));
    EXPECT_TRUE (drawnAt (90.0f, 52, 30));
    EXPECT_FALSE (drawnAt (90.0f, 30, 8));

    // Browsing puts the indicator in the animation's place, at the view's size.
    EXPECT_TRUE (deck.getAnimation().isVisible());
    EXPECT_FALSE (deck.getBrowseIndicator().isVisible());
    deck.browse.setValue (true);
    EXPECT_FALSE (deck.getAnimation().isVisible());
    EXPECT_TRUE (deck.getBrowseIndicator().isVisible());
    deck.browseDirection.setValue (1.0f);
    EXPECT_EQ (deck.getBrowseIndicator().getSwitcher().image.getValue()->getImage().getWidth(), 60);
    deck.browse.setValue (false);
    EXPECT_TRUE (deck.getAnimation().isVisible());
    EXPECT_FALSE (deck.getBrowseIndicator().isVisible());
}

TEST (DeckArtwork, TheArtworkFollowsTheDecksTrack)
{
    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<zindo::test::TestCollectionPlayer> deck (new zindo::test::TestCollectionPlayer());
    vmod::PlayerTrackListener trackOfDeck;
    vmod::TrackArtworkListener artworkOfTrack;
    vmod::FullArtworkComponent picture;
    picture.setSize (100, 100);
    artworkOfTrack.track.connectTo (trackOfDeck.track, true);
    picture.artwork.connectTo (artworkOfTrack.artwork, true);
    const auto widthOf = [] (auto& port) { auto* object = port.getPointer(); return object != nullptr ? object->getWidth() : 0; };

    trackOfDeck.player.setValue (deck);
    EXPECT_EQ (trackOfDeck.track.getPointer(), nullptr);
    EXPECT_EQ (widthOf (picture.artwork), 0);

    juce::Image cover (juce::Image::RGB, 8, 8, true);
    core::Ref<zindo::test::TestTrack> track (new zindo::test::TestTrack (1));
    track->setValue (tracks::TrackPropertyIds::artwork,
                     lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                  core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (cover))));
    deck->loadTrack (nullptr, track, false, false);
    EXPECT_EQ (trackOfDeck.track.getPointer(), track.get());
    EXPECT_EQ (widthOf (picture.artwork), 8);
    // Shown fitted to the view, whatever its own size.
    EXPECT_EQ (widthOf (picture.image), 100);

    // Only the artwork and its status work the picture out again, without a reload.
    const int refreshes = artworkOfTrack.getRefreshCount();
    track->setValue (tracks::TrackPropertyIds::bpm, lube::Value (120.0));
    EXPECT_EQ (artworkOfTrack.getRefreshCount(), refreshes);
    juce::Image larger (juce::Image::RGB, 12, 12, true);
    track->setValue (tracks::TrackPropertyIds::artwork,
                     lube::Value (std::in_place_type<lube::ObjectRefType<tracks::ArtworkObject>>,
                                  core::Ref<tracks::ArtworkObject> (new tracks::ArtworkObject (larger))));
    EXPECT_EQ (artworkOfTrack.getRefreshCount(), refreshes + 1);
    EXPECT_EQ (widthOf (picture.artwork), 12);
    track->setValue (tracks::TrackPropertyIds::artworkStatus, lube::Value (2.0));
    EXPECT_EQ (artworkOfTrack.getRefreshCount(), refreshes + 2) << "a change of the artwork's status";

    // Under another default look the picture stays as it was once the track goes.
    deck->unloadTrack (nullptr);
    EXPECT_EQ (trackOfDeck.track.getPointer(), nullptr);
    EXPECT_EQ (widthOf (picture.artwork), 12);
    track->setValue (tracks::TrackPropertyIds::artwork, lube::Value());
    EXPECT_EQ (artworkOfTrack.getRefreshCount(), refreshes + 3) << "the unloaded track is no longer heard";
}

TEST (DeckArtwork, ANewPlayerIsBoundOnlyAfterTheOldOneLetGo)
{
    // A player that notes, when first asked for its track (the listener's first call after
    // binding it), how many listeners the player before it still has and whether it has one.
    struct WatchingPlayer : zindo::test::TestCollectionPlayer
    {
        const core::Ref<tracks::Track>& getLoadedTrack() const override
        {
            if (previous != nullptr && previousListenersWhenAsked < 0)
            {
                previousListenersWhenAsked = static_cast<int> (previous->getMainNotifier().getNumListeners());
                ownListenersWhenAsked = static_cast<int> (getMainNotifier().getNumListeners());
            }
            return item;
        }

        const vmod::Player* previous = nullptr;
        mutable int previousListenersWhenAsked = -1, ownListenersWhenAsked = -1;
    };

    juce::ScopedJuceInitialiser_GUI gui;
    core::Ref<WatchingPlayer> first (new WatchingPlayer()), second (new WatchingPlayer());
    second->previous = first.get();
    core::Ref<zindo::test::TestTrack> onFirst (new zindo::test::TestTrack (1)), onSecond (new zindo::test::TestTrack (2));
    first->loadTrack (nullptr, onFirst, false, false);
    second->loadTrack (nullptr, onSecond, false, false);

    vmod::PlayerTrackListener trackOfDeck;
    trackOfDeck.player.setValue (first);
    EXPECT_EQ (trackOfDeck.track.getPointer(), onFirst.get());
    ASSERT_EQ (first->getMainNotifier().getNumListeners(), 1u);

    trackOfDeck.player.setValue (second);
    EXPECT_EQ (second->previousListenersWhenAsked, 0) << "the old player was let go first";
    EXPECT_EQ (second->ownListenersWhenAsked, 1);
    EXPECT_EQ (trackOfDeck.track.getPointer(), onSecond.get());

    // The old player no longer reaches the feed; the new one does, and none once it goes.
    first->unloadTrack (nullptr);
    EXPECT_EQ (trackOfDeck.track.getPointer(), onSecond.get());
    second->unloadTrack (nullptr);
    EXPECT_EQ (trackOfDeck.track.getPointer(), nullptr);
    trackOfDeck.player.setValue (core::Ref<vmod::Player>());
    EXPECT_EQ (second->getMainNotifier().getNumListeners(), 0u);
}

TEST (DeckArtwork, UnderTheCollectionLookATrackWithoutArtworkShowsThePlaceholderCover)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::CollectionRepositoryLookAndFeel look;
    juce::LookAndFeel::setDefaultLookAndFeel (&look);
    {
        core::Ref<zindo::test::TestCollectionPlayer> deck (new zindo::test::TestCollectionPlayer());
        vmod::PlayerTrackListener trackOfDeck;
        vmod::TrackArtworkListener artworkOfTrack;
        artworkOfTrack.artwork.setValue ({});
        artworkOfTrack.track.connectTo (trackOfDeck.track, true);
        trackOfDeck.player.setValue (deck);

        core::Ref<zindo::test::TestTrack> track (new zindo::test::TestTrack (1));
        deck->loadTrack (nullptr, track, false, false);
        ASSERT_NE (artworkOfTrack.artwork.getPointer(), nullptr);
        const auto shown = artworkOfTrack.artwork.getPointer()->getImage();
        EXPECT_EQ (shown.getWidth(), 100);
        EXPECT_EQ (shown.getHeight(), 100);
        EXPECT_EQ (shown.getPixelAt (50, 50), vmod::getPlaceholderCover().getPixelAt (50, 50));

        deck->unloadTrack (nullptr);
        EXPECT_EQ (artworkOfTrack.artwork.getPointer()->getWidth(), 100) << "the placeholder follows the unload";
    }
    juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
}

struct Heard : control::StateChangeListener
{
    void controlStateChanged (const control::ControlState& state) override { states.push_back (state); }
    std::vector<control::ControlState> states;
};

TEST (CollectionPanel, ItsTrackerOutputsPassTheControlCentresPublishing)
{
    juce::ScopedJuceInitialiser_GUI gui;
    control::ControlCenter centre;
    vmod::CollectionComponent panel;
    EXPECT_EQ (panel.getComponentID(), "centerCollectionZone");
    centre.setHead (&panel);
    centre.registerControls (panel);
    Heard heard;
    centre.addStateChangeListener (&heard);

    centre.publishState (control::ControlState (control::ControlAddress (4, 1, 60), control::ControlValue::makeLogic (true)));
    centre.publishState (control::ControlState (control::ControlAddress (4, 1, 61), control::ControlValue::makeTrigger()));
    centre.publishState (control::ControlState (control::ControlAddress (4, 1, 62), control::ControlValue::makeTrigger()));
    ASSERT_EQ (heard.states.size(), 2u) << "an address nobody declares is not published";
    EXPECT_EQ (heard.states[0].getAddress().getControl(), 60);
    EXPECT_EQ (heard.states[1].getAddress().getControl(), 61);

    control::ControlDescription d;
    ASSERT_TRUE (panel.describe (control::ControlAddress (4, 1, 60), d));
    EXPECT_EQ (d.name, "ExpandCollapseCollection");
    EXPECT_EQ (d.direction, control::ControlDescription::inputOutput);

    centre.removeStateChangeListener (&heard);
    centre.setHead (nullptr);
}

// The program's default look: the browser's own drawing (tree labels, node dock, table header)
// in the dark scheme, every text readable on the ground it is drawn on, and a copy alike.
TEST (CollectionLookAndFeel, IsTheBrowsersLookWithReadableDarkColours)
{
    juce::ScopedJuceInitialiser_GUI gui;
    vmod::CollectionRepositoryLookAndFeel look;
    auto* browserLook = dynamic_cast<stuff::RepositoryLookAndFeel*> (&look);
    ASSERT_NE (browserLook, nullptr) << "the tree and the dock draw through the browser's look";

    const auto contrast = [] (juce::Colour a, juce::Colour b) {
        const auto lum = [] (juce::Colour c) {
            const auto channel = [] (float v) { return v <= 0.03928f ? v / 12.92f : std::pow ((v + 0.055f) / 1.055f, 2.4f); };
            return 0.2126f * channel (c.getFloatRed()) + 0.7152f * channel (c.getFloatGreen()) + 0.0722f * channel (c.getFloatBlue());
        };
        const auto hi = std::max (lum (a), lum (b)), lo = std::min (lum (a), lum (b));
        return (hi + 0.05f) / (lo + 0.05f);
    };

    using Catalog = stuff::RepositoryLookAndFeel::Catalog;
    const struct
    {
        int text, ground;
        const char* what;
    } pairs[] = {
        { Catalog::treeEditorTextColourId, juce::TreeView::backgroundColourId, "tree items" },
        { Catalog::tableEditorRowTextColourId, Catalog::tableEditorRowBackgroundColourId, "table rows" },
        { Catalog::tableEditorRowAlternateTextColourId, Catalog::tableEditorRowAlternateBackgroundColourId, "alternate rows" },
        { Catalog::nodeDockTextColourId, Catalog::nodeDockGradientStartColourId, "dock buttons" },
        { juce::PopupMenu::textColourId, juce::PopupMenu::backgroundColourId, "menus" },
        { vmod::CollectionRepositoryLookAndFeel::menuBarItemTextColourId,
          vmod::CollectionRepositoryLookAndFeel::menuBarGradientStartColourId, "menu bar" },
        { juce::ToggleButton::textColourId, juce::ResizableWindow::backgroundColourId, "tool buttons" },
    };

    const auto copy = look.clone();
    ASSERT_NE (dynamic_cast<vmod::CollectionRepositoryLookAndFeel*> (copy.get()), nullptr);

    for (const auto& p : pairs)
    {
        EXPECT_GE (contrast (look.findColour (p.text), look.findColour (p.ground)), 4.5f) << p.what;
        EXPECT_EQ (copy->findColour (p.text), look.findColour (p.text)) << p.what;
        EXPECT_EQ (copy->findColour (p.ground), look.findColour (p.ground)) << p.what;
    }
}

} // namespace
